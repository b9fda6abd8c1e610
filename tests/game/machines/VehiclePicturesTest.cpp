// Every vehicle drawn for real, alone on a plain background: what the player sees is what the
// physics feels, so each solid collider lies under something drawn; and every picture of a
// vehicle is drawn at its own proportions, in the parts of SVG that the picture reader draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/data/Host.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screenshot.h"
#include "support/DrawnOverProbes.h"

namespace {

namespace fs = std::filesystem;
using eng::Vec2;

std::vector<std::string> VehicleKinds() {
  std::vector<std::string> kinds;
  for (auto& e : fs::directory_iterator(TAVROLO_CONTENT_DIR "/templates/vehicles"))
    if (e.is_regular_file() && e.path().extension() == ".json")
      kinds.push_back(e.path().stem().string());
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

using probes::ColliderProbes;

TEST(VehiclePictures, EverySolidColliderLiesUnderSomethingDrawn) {
  eng::Audio::SetHeadless(true);
  auto kinds = VehicleKinds();
  ASSERT_GE(kinds.size(), 19u);
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind);
    eng::Host host;
    ASSERT_TRUE(host.LoadText(R"({"objects": [
      {"name": "Main", "components": [{"type": "Camera", "size": 5, "background": "#00ff00"}]},
      {"name": "Vehicle", "template": "vehicles/)" +
                              kind + R"(", "position": [0, 0]}]})"))
        << host.errors()[0];
    host.Step(1);
    auto probes = ColliderProbes(host.world());
    ASSERT_FALSE(probes.empty());
    probes::ExpectDrawnOver(host.world(), probes);
  }
}

// The picture reader (nanosvg) leaves out what it does not know without a word, and a sprite
// stretches its picture to its size: both would draw something other than what was made.
TEST(VehiclePictures, EveryPictureKeepsItsProportionsAndUsesOnlyWhatTheReaderDraws) {
  eng::Audio::SetHeadless(true);
  const std::regex widthAttr(R"(<svg[^>]*\swidth="([0-9.]+))"),
      heightAttr(R"(<svg[^>]*\sheight="([0-9.]+))");
  const char* unsupported[] = {"<text", "<filter", "<mask",  "<clipPath",
                               "<use",  "<style",  "<image", "class="};
  int pictures = 0;
  for (const auto& kind : VehicleKinds()) {
    SCOPED_TRACE(kind);
    eng::Host host;
    ASSERT_TRUE(host.LoadText(R"({"objects": [{"name": "Vehicle", "template": "vehicles/)" + kind +
                              R"("}]})"))
        << host.errors()[0];
    for (auto* sprite : host.world().FindObjectsOfType<eng::SpriteRenderer>(true)) {
      const std::string& path = sprite->image.path;
      if (path.size() < 4 || path.substr(path.size() - 4) != ".svg") continue;
      ++pictures;
      std::ifstream in(sprite->image.full);
      std::stringstream text;
      text << in.rdbuf();
      std::string svg = text.str();
      for (const char* tag : unsupported)
        EXPECT_EQ(svg.find(tag), std::string::npos) << path << " uses " << tag;
      std::smatch w, h;
      ASSERT_TRUE(std::regex_search(svg, w, widthAttr) && std::regex_search(svg, h, heightAttr))
          << path << " needs a width and a height";
      float pictureRatio = std::stof(w[1]) / std::stof(h[1]);
      float spriteRatio = sprite->size.x / sprite->size.y;
      EXPECT_NEAR(pictureRatio / spriteRatio, 1.f, 0.02f)
          << path << " on " << sprite->object()->name << " is drawn stretched";
    }
  }
  EXPECT_GT(pictures, 19);
}

}  // namespace
