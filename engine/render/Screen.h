#pragma once
// The output's pixel size and the mapping between world units (y up) and its pixels (origin
// top-left, y down).
#include "engine/core/Math.h"

namespace eng {

// What a camera sees: its centre, its half height in world units and the output it fills.
struct View {
  Vec2 center;
  float size = 5;
  Vec2 pixels{1280, 720};

  float PixelsPerUnit() const { return size > 0 ? pixels.y / (2 * size) : 1.f; }
  Vec2 WorldToScreen(Vec2 world) const {
    float k = PixelsPerUnit();
    return {pixels.x / 2 + (world.x - center.x) * k, pixels.y / 2 - (world.y - center.y) * k};
  }
  Vec2 ScreenToWorld(Vec2 pixel) const {
    float k = PixelsPerUnit();
    return {center.x + (pixel.x - pixels.x / 2) / k, center.y - (pixel.y - pixels.y / 2) / k};
  }
  float HalfWidth() const { return size * (pixels.y > 0 ? pixels.x / pixels.y : 1.f); }

  // A camera's view of half-height `size` in a window of `pixels`: windows narrower than 4:3
  // (a phone held upright) see more above and below instead of less to the sides, so the
  // width a level was made for stays in view.
  static View Fitted(Vec2 center, float size, Vec2 pixels) {
    constexpr float kNarrowest = 4.f / 3.f;
    float aspect = pixels.y > 0 ? pixels.x / pixels.y : kNarrowest;
    if (aspect < kNarrowest && aspect > 0) size *= kNarrowest / aspect;
    return {center, size, pixels};
  }
};

class Screen {
 public:
  // The window's drawable size (headless runs and screenshots: 1280x720 unless told).
  static Vec2 Size();
  static void Size(Vec2 pixels);
  static int width() { return int(Size().x); }
  static int height() { return int(Size().y); }
  static constexpr Vec2 kDefaultSize{1280, 720};

  // Through the current world's camera, as it films now.
  static Vec2 WorldToScreen(Vec2 world);
  static Vec2 ScreenToWorld(Vec2 pixel);
};

}  // namespace eng
