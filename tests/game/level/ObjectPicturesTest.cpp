// Every level object and mechanism drawn for real, alone on a plain background: each solid
// collider lies under something drawn, and so do the pick-ups the player drives into. Every
// picture they use keeps its proportions and only the parts of SVG the picture reader draws.
// The exit's glow pulses.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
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

// Templates that draw nothing of their own: the season backgrounds (drawn as layers, tested
// with the looks), and the invisible helpers (counters, spawners, zones, the swipe hint).
const std::set<std::string> kNotDrawn = {"level/chest-spawner",     "level/coin-collector",
                                         "level/gold-collector",    "level/zone",
                                         "level/swipe-panel",       "mechanisms/stone-counter",
                                         "level/background-summer", "level/background-autumn",
                                         "level/background-winter", "level/background-desert"};

// Triggers the player sees and drives into: their zone is the thing drawn.
const std::set<std::string> kShownTriggers = {"Coin", "SmallChest", "MediumChest", "LargeChest"};

std::vector<std::string> ObjectTemplates() {
  std::vector<std::string> out;
  for (const char* folder : {"level", "mechanisms"})
    for (auto& e : fs::directory_iterator(fs::path(TAVROLO_CONTENT_DIR) / "templates" / folder))
      if (e.is_regular_file() && e.path().extension() == ".json") {
        std::string name = std::string(folder) + "/" + e.path().stem().string();
        if (!kNotDrawn.count(name)) out.push_back(name);
      }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ObjectPictures, EverySolidColliderAndShownTriggerLiesUnderSomethingDrawn) {
  eng::Audio::SetHeadless(true);
  auto templates = ObjectTemplates();
  ASSERT_GE(templates.size(), 25u);
  for (const auto& name : templates) {
    SCOPED_TRACE(name);
    eng::Host host;
    ASSERT_TRUE(host.LoadText(R"({"objects": [
      {"name": "Main", "components": [{"type": "Camera", "size": 5, "background": "#00ff00"}]},
      {"name": "Object", "template": ")" +
                              name + R"(", "position": [0, 0]}]})"))
        << host.errors()[0];
    host.Step(1);
    auto probes = probes::ColliderProbes(host.world(), [](const eng::Collider2D& c) {
      if (!c.isTrigger()) return true;
      const eng::Object* o = c.object();
      while (o->parent()) o = o->parent();
      return kShownTriggers.count(o->name) > 0;
    });
    probes::ExpectDrawnOver(host.world(), probes);  // a zone only has none: nothing to cover
  }
}

// Checks one sprite's picture: only SVG the reader draws, drawn at its own proportions.
void CheckPicture(const eng::SpriteRenderer& sprite, std::set<std::string>& seen) {
  static const std::regex widthAttr(R"(<svg[^>]*\swidth="([0-9.]+))"),
      heightAttr(R"(<svg[^>]*\sheight="([0-9.]+))");
  static const char* unsupported[] = {"<text",  "<filter", "<mask",  "<clipPath", "<use",
                                      "<style", "<image",  "class=", "Gradient"};
  const std::string& path = sprite.image.path;
  if (path.size() < 4 || path.substr(path.size() - 4) != ".svg") return;
  SCOPED_TRACE(path + " on " + sprite.object()->Path());
  std::ifstream in(sprite.image.full);
  std::stringstream text;
  text << in.rdbuf();
  std::string svg = text.str();
  ASSERT_FALSE(svg.empty());
  seen.insert(path);
  for (const char* tag : unsupported) EXPECT_EQ(svg.find(tag), std::string::npos) << "uses " << tag;
  std::smatch w, h;
  ASSERT_TRUE(std::regex_search(svg, w, widthAttr) && std::regex_search(svg, h, heightAttr))
      << "needs a width and a height";
  float pictureRatio = std::stof(w[1]) / std::stof(h[1]);
  float spriteRatio = sprite.size.x / sprite.size.y;
  EXPECT_NEAR(pictureRatio / spriteRatio, 1.f, 0.02f) << "drawn stretched";
}

TEST(ObjectPictures, EveryPictureKeepsItsProportionsAndUsesOnlyWhatTheReaderDraws) {
  eng::Audio::SetHeadless(true);
  std::set<std::string> seen;
  for (const auto& name : ObjectTemplates()) {
    SCOPED_TRACE(name);
    eng::Host host;
    ASSERT_TRUE(
        host.LoadText(R"({"objects": [{"name": "Object", "template": ")" + name + R"("}]})"))
        << host.errors()[0];
    for (auto* sprite : host.world().FindObjectsOfType<eng::SpriteRenderer>(true))
      CheckPicture(*sprite, seen);
  }
  // The levels resize some objects and give them pictures made for that size.
  for (int level = 1; level <= 20; ++level) {
    fs::path file =
        fs::path(TAVROLO_CONTENT_DIR) / "scenes" / ("S1L" + std::to_string(level) + ".json");
    SCOPED_TRACE(file.filename().string());
    eng::Host host;
    ASSERT_TRUE(host.LoadFile(file)) << host.errors()[0];
    for (auto* sprite : host.world().FindObjectsOfType<eng::SpriteRenderer>(true))
      if (sprite->image.path.rfind("pictures/objects/", 0) == 0 ||
          sprite->image.path == "pictures/crate.svg")
        CheckPicture(*sprite, seen);
  }
  // Every object picture is used somewhere, and checked there.
  for (auto& e : fs::directory_iterator(fs::path(TAVROLO_CONTENT_DIR) / "pictures" / "objects"))
    EXPECT_TRUE(seen.count("pictures/objects/" + e.path().filename().string()))
        << e.path().filename() << " is not used by any level object";
}

// The exit is the goal: its halo swells and fades and a ring widens from it, over and over.
TEST(ObjectPictures, TheExitGlowPulses) {
  eng::Audio::SetHeadless(true);
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [{"name": "Exit", "template": "level/exit"}]})"))
      << host.errors()[0];
  auto* exit = host.world().Find("Exit");
  ASSERT_TRUE(exit);
  auto* glow = exit->FindChild("Glow")->GetComponent<eng::SpriteRenderer>();
  auto* ring = exit->FindChild("Ring")->GetComponent<eng::SpriteRenderer>();
  ASSERT_TRUE(glow && ring);
  float lowest = 1, highest = 0, smallest = 10, widest = 0;
  std::vector<float> alphas;
  int frames = int(std::round(2 * 1.6f / host.frameTime));  // two pulses
  for (int i = 0; i < frames; ++i) {
    host.Step(1);
    float a = glow->GetColor().a;
    alphas.push_back(a);
    lowest = std::min(lowest, a);
    highest = std::max(highest, a);
    float s = ring->object()->localScale().x;
    smallest = std::min(smallest, s);
    widest = std::max(widest, s);
  }
  EXPECT_GT(highest - lowest, 0.3f) << "the halo hardly changes";
  EXPECT_GT(widest, 2 * smallest) << "the ring does not widen";
  // It repeats: one pulse later the halo is as bright as it was.
  size_t pulse = alphas.size() / 2;
  for (size_t i = 0; i + pulse < alphas.size(); i += 7)
    EXPECT_NEAR(alphas[i], alphas[i + pulse], 0.05f) << "frame " << i;
}

}  // namespace
