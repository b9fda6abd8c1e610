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

namespace {

namespace fs = std::filesystem;
using eng::Vec2;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::vector<std::string> VehicleKinds() {
  std::vector<std::string> kinds;
  for (auto& e : fs::directory_iterator(TAVROLO_CONTENT_DIR "/templates/vehicles"))
    if (e.is_regular_file() && e.path().extension() == ".json")
      kinds.push_back(e.path().stem().string());
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

// How far inside a collider's edge the probes sit: within the 0.06 m outline drawn on it.
constexpr float kInset = 0.04f;

// Points just inside a polygon's corners, along the bisector of each corner (the polygon in
// either winding, convex or not).
std::vector<Vec2> InsideCorners(const std::vector<Vec2>& p) {
  float area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % p.size()];
    area += a.x * b.y - b.x * a.y;
  }
  float inward = area > 0 ? 1.f : -1.f;
  std::vector<Vec2> out;
  for (size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[(i + p.size() - 1) % p.size()], v = p[i], b = p[(i + 1) % p.size()];
    auto normal = [&](Vec2 from, Vec2 to) {
      Vec2 d = to - from;
      float len = std::sqrt(d.x * d.x + d.y * d.y);
      return len > 0 ? Vec2{-d.y / len * inward, d.x / len * inward} : Vec2{};
    };
    Vec2 n = normal(a, v) + normal(v, b);
    float len = std::sqrt(n.x * n.x + n.y * n.y);
    if (len > 1e-4f) out.push_back(v + n * (kInset / len));
  }
  return out;
}

struct Probe {
  std::string where;
  Vec2 world;
};

std::vector<Probe> ColliderProbes(eng::World& world) {
  std::vector<Probe> probes;
  auto add = [&](eng::Collider2D* c, const std::vector<Vec2>& local) {
    for (Vec2 p : local) probes.push_back({c->object()->name, c->object()->TransformPoint(p)});
  };
  for (auto* c : world.FindObjectsOfType<eng::Collider2D>()) {
    if (c->isTrigger()) continue;  // a zone, not a surface
    if (auto* box = dynamic_cast<eng::BoxCollider2D*>(c)) {
      Vec2 h = box->size() / 2, o = box->offset();
      float r = box->angle() * eng::kPi / 180, cs = std::cos(r), sn = std::sin(r);
      std::vector<Vec2> corners;
      for (Vec2 k : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        corners.push_back(o + Vec2{k.x * cs - k.y * sn, k.x * sn + k.y * cs});
      add(c, InsideCorners(corners));
    } else if (auto* poly = dynamic_cast<eng::PolygonCollider2D*>(c)) {
      std::vector<Vec2> pts;
      for (Vec2 p : poly->points()) pts.push_back(p + c->offset());
      add(c, InsideCorners(pts));
    } else if (auto* circle = dynamic_cast<eng::CircleCollider2D*>(c)) {
      eng::Vec3 s = c->object()->lossyScale();
      float k = std::min(std::abs(s.x), std::abs(s.y));
      float r = circle->radius() - kInset / (k > 0 ? k : 1);
      std::vector<Vec2> rim;
      for (int i = 0; i < 8; ++i) {
        float a = 2 * eng::kPi * float(i) / 8;
        rim.push_back(c->offset() + Vec2{std::cos(a), std::sin(a)} * r);
      }
      add(c, rim);
    }
  }
  return probes;
}

bool IsBackground(rendertest::Rgba p) {
  return p.r < 40 && p.g > 215 && p.b < 40;  // the pure green of the backdrop
}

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
    // Frame the whole vehicle, at no less than 60 pixels a metre.
    Vec2 lo = probes[0].world, hi = probes[0].world;
    for (auto& p : probes) {
      lo = {std::min(lo.x, p.world.x), std::min(lo.y, p.world.y)};
      hi = {std::max(hi.x, p.world.x), std::max(hi.y, p.world.y)};
    }
    auto* camera = host.world().FindObjectOfType<eng::Camera>();
    camera->size = std::max((hi.y - lo.y) / 2, (hi.x - lo.x) * 9 / 32) + 0.5f;
    camera->object()->position(eng::Vec3{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0});
    int height = std::max(720, int(std::ceil(camera->size * 2 * 60)));
    int width = height * 16 / 9;
    std::string error;
    Surface shot(eng::RenderOffscreen(host.world(), width, height, error));
    ASSERT_TRUE(shot) << error;
    eng::View v = eng::RenderSystem::Of(host.world()).view({float(width), float(height)});
    for (auto& p : probes) {
      Vec2 s = v.WorldToScreen(p.world);
      auto got = rendertest::PixelAt(shot.get(), int(s.x), int(s.y));
      EXPECT_FALSE(IsBackground(got)) << p.where << ": nothing drawn over its collider at ("
                                      << p.world.x << ", " << p.world.y << ")";
    }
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
