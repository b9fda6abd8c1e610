// Drawing cost against what the camera sees: a 1280x720 frame showing 50 outlined boxes, drawn
// off-screen, alone and with 5,000 more boxes far outside the view, in the same run. Goal: the
// off-screen boxes add at most 5 % (ratio <= 1.05). Also prints the painter calls of each.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/Host.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlPainter.h"
#include "game/Modules.h"

namespace {

using nlohmann::json;

std::string SceneText(int visible, int hidden) {
  json objects = json::array();
  objects.push_back({{"name", "Camera"},
                     {"position", {0, 0, -10}},
                     {"components", {{{"type", "Camera"}, {"size", 5}}}}});
  auto box = [&](const std::string& name, float x, float y) {
    objects.push_back({{"name", name},
                       {"position", {x, y}},
                       {"components",
                        {{{"type", "ShapeRenderer"},
                          {"shape", "Box"},
                          {"size", {0.6, 0.6}},
                          {"color", {0.8, 0.5, 0.2, 1}},
                          {"outlineWidth", 0.05}}}}});
  };
  // A 10 x 5 grid inside the view (about 17.8 x 10 units at 1280x720).
  for (int i = 0; i < visible; ++i)
    box("Seen" + std::to_string(i), -7.f + float(i % 10) * 1.5f, -3.f + float(i / 10) * 1.5f);
  // Far to the right and below, as the rest of a long level would be.
  for (int i = 0; i < hidden; ++i)
    box("Hidden" + std::to_string(i), 40.f + float(i % 100) * 2.f, -60.f + float(i / 100) * 2.f);
  return json{{"objects", objects}}.dump();
}

// A painter that counts its calls and hands them to the software renderer's painter.
class CountingPainter : public eng::Painter {
 public:
  explicit CountingPainter(eng::Painter& inner) : inner_(inner) {}
  long calls = 0;
  eng::Vec2 Size() const override { return inner_.Size(); }
  void FillRect(const eng::Rect& r, eng::Color c) override {
    ++calls;
    inner_.FillRect(r, c);
  }
  void OutlineRect(const eng::Rect& r, eng::Color c, float t) override {
    ++calls;
    inner_.OutlineRect(r, c, t);
  }
  void FillCircle(eng::Vec2 p, float r, eng::Color c) override {
    ++calls;
    inner_.FillCircle(p, r, c);
  }
  void FillPolygon(const std::vector<eng::Vec2>& pts, eng::Color c) override {
    ++calls;
    inner_.FillPolygon(pts, c);
  }
  void Line(eng::Vec2 a, eng::Vec2 b, eng::Color c, float t) override {
    ++calls;
    inner_.Line(a, b, c, t);
  }
  void Image(const std::string& path, const eng::Rect& dst, float degrees,
             eng::Color tint) override {
    ++calls;
    inner_.Image(path, dst, degrees, tint);
  }
  void Text(const std::string& text, eng::Vec2 anchor, float px, eng::Color c,
            eng::TextAlign align) override {
    ++calls;
    inner_.Text(text, anchor, px, c, align);
  }
  eng::Vec2 MeasureText(const std::string& text, float px) override {
    return inner_.MeasureText(text, px);
  }

 private:
  eng::Painter& inner_;
};

struct Result {
  double usPerFrame = 0;
  long calls = 0;
};

Result DrawCost(const std::string& text, int frames) {
  eng::Host host;
  if (!host.LoadText(text)) {
    std::fprintf(stderr, "%s\n", host.errors()[0].c_str());
    std::exit(1);
  }
  host.Step(2);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  Result r;
  {
    eng::SdlPainter sdl(renderer);
    CountingPainter painter(sdl);
    auto& rs = eng::RenderSystem::Of(host.world());
    rs.Draw(painter);  // warm: textures and scratch space
    painter.calls = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      rs.Draw(painter);
      SDL_RenderFlush(renderer);
    }
    auto t1 = std::chrono::steady_clock::now();
    r.usPerFrame = std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
    r.calls = painter.calls / frames;
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return r;
}

}  // namespace

int main() {
  tavrolo::RegisterAllModules();
  const std::string shown = SceneText(50, 0), crowded = SceneText(50, 5000);
  const int kFrames = 200, kRounds = 5;
  Result best50{1e30, 0}, bestAll{1e30, 0};
  // Alternating rounds, best of each, so a noisy moment does not decide the ratio.
  for (int i = 0; i < kRounds; ++i) {
    Result a = DrawCost(shown, kFrames), b = DrawCost(crowded, kFrames);
    if (a.usPerFrame < best50.usPerFrame) best50 = a;
    if (b.usPerFrame < bestAll.usPerFrame) bestAll = b;
  }
  std::printf("drawing a 1280x720 frame that shows 50 boxes, off-screen software renderer:\n");
  std::printf("  50 boxes               %9.1f us per frame, %ld painter calls\n", best50.usPerFrame,
              best50.calls);
  std::printf("  50 + 5,000 off-screen  %9.1f us per frame, %ld painter calls\n",
              bestAll.usPerFrame, bestAll.calls);
  std::printf("  ratio %.3f (goal <= 1.05)\n", bestAll.usPerFrame / best50.usPerFrame);
  return 0;
}
