#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/RunProgram.h"

namespace {

// Started from another folder with no content named, the game finds its content beside itself
// (the build tree's share/tavrolo, as an installed game's) and reaches the home screen.
TEST(ContentSearch, TheGameStartedFromAnotherFolderFindsItsOwnContent) {
  auto [code, out] = test::Run("cd / && env -u TAVROLO_CONTENT " + std::string(TAVROLO_BINARY) +
                               " --headless --frames 5");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find(R"("name": "Home")"), std::string::npos) << out;
}

// A content folder that is not one is refused with the reason, not half-loaded.
TEST(ContentSearch, AFolderWithoutTheGamesContentIsRefusedWithTheReason) {
  auto [code, out] = test::Tavrolo("--headless --frames 5 --content /nonexistent-tavrolo-content");
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("/nonexistent-tavrolo-content"), std::string::npos) << out;
}

// A normal start with nothing wrong says nothing on standard error; --verbose shows the
// console, the unconfigured remote settings among it.
TEST(QuietStart, ANormalStartPrintsNothingOnStandardError) {
  std::string run = std::string(TAVROLO_BINARY) + " --headless --frames 120";
  auto [code, err] = test::Run("(" + run + " 2>&1 1>/dev/null)");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(err, "");
  auto [verboseCode, verbose] = test::Run("(" + run + " --verbose 2>&1 1>/dev/null)");
  EXPECT_EQ(verboseCode, 0);
  EXPECT_NE(verbose.find("remote settings: no address or file configured"), std::string::npos)
      << verbose;
}

}  // namespace
