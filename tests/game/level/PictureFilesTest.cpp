// Every picture file under content/pictures/, whatever draws it: a gradient is laid out in the
// picture's own units (userSpaceOnUse). The picture reader (nanosvg) lays out a gradient in the
// default units against the wrong box, squeezing it into a sliver at the top of the shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The opening tags of the gradients in `svg` that are not laid out in the picture's own units.
std::vector<std::string> GradientsOutsideUserSpace(const std::string& svg) {
  static const std::regex gradient(R"(<(linear|radial)Gradient\b[^>]*>)"),
      userSpace(R"(\sgradientUnits\s*=\s*["']userSpaceOnUse["'])");
  std::vector<std::string> out;
  for (std::sregex_iterator it(svg.begin(), svg.end(), gradient), end; it != end; ++it)
    if (!std::regex_search(it->str(), userSpace)) out.push_back(it->str());
  return out;
}

TEST(PictureFiles, TheGradientRuleFindsEachGradientInDefaultUnits) {
  struct Case {
    const char* svg;
    size_t outside;
  };
  const Case cases[] = {
      {R"(<svg><rect fill="#fff"/></svg>)", 0},
      {R"(<linearGradient id="a" x1="0" y1="0" x2="0" y2="1">)", 1},
      {R"(<linearGradient id="a" gradientUnits="objectBoundingBox">)", 1},
      {R"(<linearGradient id="a" gradientUnits="userSpaceOnUse" y2="160">)", 0},
      {R"(<radialGradient id="a" cx="5" r="3"/><radialGradient gradientUnits='userSpaceOnUse'>)",
       1},
      {"<linearGradient\n  id=\"a\"\n  gradientUnits=\"userSpaceOnUse\">"
       "<linearGradient id=\"b\">",
       1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GradientsOutsideUserSpace(c.svg).size(), c.outside) << c.svg;
}

TEST(PictureFiles, EveryGradientIsLaidOutInThePicturesOwnUnits) {
  int pictures = 0, withGradient = 0;
  for (auto& e : fs::recursive_directory_iterator(TAVROLO_CONTENT_DIR "/pictures")) {
    if (!e.is_regular_file() || e.path().extension() != ".svg") continue;
    ++pictures;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string svg = text.str();
    if (svg.find("Gradient") != std::string::npos) ++withGradient;
    for (const auto& tag : GradientsOutsideUserSpace(svg))
      ADD_FAILURE()
          << fs::relative(e.path(), TAVROLO_CONTENT_DIR).string() << ": " << tag
          << " needs gradientUnits=\"userSpaceOnUse\", its ends given in the picture's units";
  }
  EXPECT_GT(pictures, 100);
  EXPECT_GT(withGradient, 0);
}

}  // namespace
