#pragma once
// Whether something is drawn over every probe of a world: the world is framed round its probes
// (at no less than 60 pixels a metre), drawn off screen on the pure green of its camera's
// backdrop, and each probe's pixel must be something other than that green. For the pictures
// tests of vehicles and level objects: what the player sees covers what the physics feels.
// The world's camera must have the background #00ff00.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Screenshot.h"
#include "support/ColliderProbes.h"

namespace probes {

inline bool IsBackdrop(rendertest::Rgba p) { return p.r < 40 && p.g > 215 && p.b < 40; }

inline void ExpectDrawnOver(eng::World& world, const std::vector<Probe>& probes) {
  if (probes.empty()) return;
  Vec2 lo = probes[0].world, hi = probes[0].world;
  for (auto& p : probes) {
    lo = {std::min(lo.x, p.world.x), std::min(lo.y, p.world.y)};
    hi = {std::max(hi.x, p.world.x), std::max(hi.y, p.world.y)};
  }
  auto* camera = world.FindObjectOfType<eng::Camera>();
  ASSERT_NE(camera, nullptr);
  camera->size = std::max((hi.y - lo.y) / 2, (hi.x - lo.x) * 9 / 32) + 0.5f;
  camera->object()->position(eng::Vec3{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0});
  int height = std::max(720, int(std::ceil(camera->size * 2 * 60)));
  int width = height * 16 / 9;
  std::string error;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(
      eng::RenderOffscreen(world, width, height, error), SDL_FreeSurface);
  ASSERT_TRUE(shot) << error;
  eng::View v = eng::RenderSystem::Of(world).view({float(width), float(height)});
  for (auto& p : probes) {
    Vec2 s = v.WorldToScreen(p.world);
    EXPECT_FALSE(IsBackdrop(rendertest::PixelAt(shot.get(), int(s.x), int(s.y))))
        << p.where << ": nothing drawn over its collider at (" << p.world.x << ", " << p.world.y
        << ")";
  }
}

}  // namespace probes
