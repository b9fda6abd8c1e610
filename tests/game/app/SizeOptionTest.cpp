#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProgram.h"

namespace {

// A PNG's width and height, from its header chunk (big-endian, at bytes 16 and 20).
bool PngSize(const std::filesystem::path& file, uint32_t& w, uint32_t& h) {
  std::ifstream in(file, std::ios::binary);
  unsigned char b[24] = {};
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
  auto be = [&](int at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
           uint32_t(b[at + 3]);
  };
  w = be(16);
  h = be(20);
  return true;
}

// A headless run with --size lays itself out at that size, says so in its report and draws its
// screenshot at it: the smallest window, a wide one and a tall one.
TEST(SizeOption, AHeadlessRunDrawsItsScreenshotAtTheAskedSize) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tavrolo-size-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::filesystem::path dir = tmpl;
  struct Case {
    const char* size;
    uint32_t w, h;
  } cases[] = {{"480x270", 480, 270}, {"2560x1080", 2560, 1080}, {"720x1280", 720, 1280}};
  for (const Case& c : cases) {
    std::filesystem::path shot = dir / (std::string(c.size) + ".png");
    auto report = test::HeadlessReport(std::string("--frames 2 --size ") + c.size +
                                       " --screenshot " + shot.string());
    EXPECT_EQ(report["screen"]["width"], c.w) << c.size;
    EXPECT_EQ(report["screen"]["height"], c.h) << c.size;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(PngSize(shot, w, h)) << c.size;
    EXPECT_EQ(w, c.w) << c.size;
    EXPECT_EQ(h, c.h) << c.size;
  }
  std::filesystem::remove_all(dir);
}

// Without --size a headless run keeps the reference size.
TEST(SizeOption, WithoutItAHeadlessRunKeepsTheReferenceSize) {
  auto report = test::HeadlessReport("--frames 1");
  EXPECT_EQ(report["screen"]["width"], 1280);
  EXPECT_EQ(report["screen"]["height"], 720);
}

// A size that is not two whole numbers in range is refused before anything starts, naming it.
TEST(SizeOption, ASizeOutOfReasonIsRefusedWithTheValue) {
  for (const char* bad : {"1280", "1280x", "x720", "12a0x720", "100x720", "1280x99999", "-5x720"}) {
    auto [code, out] = test::Tavrolo(std::string("--headless --frames 1 --size=") + bad);
    EXPECT_EQ(code, 2) << bad;
    EXPECT_NE(out.find("--size needs a width and height"), std::string::npos) << bad << out;
    EXPECT_NE(out.find(std::string("'") + bad + "'"), std::string::npos) << bad << out;
  }
}

}  // namespace
