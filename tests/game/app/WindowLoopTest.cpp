#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// The window's own count: "window: <frames> frames, <presents> presented".
std::pair<long, long> Counts(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(window: (\d+) frames, (\d+) presented)")))
    return {-1, -1};
  return {std::stol(m[1]), std::stol(m[2])};
}

// A windowed run (on SDL's dummy video driver, as the suite runs) of the home scene: once the
// loading overlay has gone, nothing on screen changes, and the window stops presenting.
TEST(WindowLoop, AnIdleHomeScreenIsNotPaintedAgain) {
  fs::path dir = fs::temp_directory_path() / ("tavrolo-window-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // 300 frames at the home screen's 30 frames a second: 10 s; the overlay needs under 7.
  auto [code, out] = test::Tavrolo("--scene 0 --frames 300 --verbose --data-dir " + dir.string());
  fs::remove_all(dir);
  ASSERT_EQ(code, 0) << out;
  auto [frames, presents] = Counts(out);
  ASSERT_EQ(frames, 300) << out;
  EXPECT_GE(presents, 2);  // the overlay's bar moves
  EXPECT_LT(presents, 300 - 100) << out;
}

// A scripted level run keeps presenting while its vehicle drives. A window's frames follow the
// clock, so a slow build (the sanitizers on a busy machine) plays the same drive in fewer, longer
// frames and part of the run is the level standing still: a third of the frames painted is still
// far from an idle screen, which paints almost none.
TEST(WindowLoop, AMovingLevelIsPaintedEveryFrameItChanges) {
  fs::path dir = fs::temp_directory_path() / ("tavrolo-window-l-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  auto [code, out] =
      test::Tavrolo("--scene 1 --frames 200 --verbose --data-dir " + dir.string() + " --input " +
                    std::string(TAVROLO_CONTENT_DIR) + "/solutions/S1L1.input.json");
  fs::remove_all(dir);
  ASSERT_EQ(code, 0) << out;
  auto [frames, presents] = Counts(out);
  ASSERT_EQ(frames, 200) << out;
  EXPECT_GT(presents, frames / 3) << out;
}

// Fullscreen is remembered: a run started with --fullscreen leaves the next start fullscreen,
// at the size the window had.
TEST(WindowLoop, TheNextStartOpensTheWindowAsTheLastOneWasLeft) {
  fs::path dir = fs::temp_directory_path() / ("tavrolo-window-m-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  auto first = test::Tavrolo("--scene 0 --frames 3 --verbose --data-dir " + dir.string());
  ASSERT_EQ(first.code, 0) << first.out;
  EXPECT_NE(first.out.find("window: 1280x720\n"), std::string::npos) << first.out;
  auto full =
      test::Tavrolo("--scene 0 --frames 3 --fullscreen --verbose --data-dir " + dir.string());
  ASSERT_EQ(full.code, 0) << full.out;
  auto again = test::Tavrolo("--scene 0 --frames 3 --verbose --data-dir " + dir.string());
  fs::remove_all(dir);
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_NE(again.out.find("window: 1280x720, fullscreen"), std::string::npos) << again.out;
}

}  // namespace
