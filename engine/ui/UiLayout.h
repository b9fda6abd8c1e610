#pragma once
// Layout of interface objects. Inside a canvas, positions and sizes are canvas units with y
// up and (0, 0) at the bottom-left, as in the reference resolution; a frame maps them to
// window pixels (origin top-left, y down), which is what drawing and touches use.
#include "engine/core/Object.h"
#include "engine/render/Painter.h"

namespace eng {

class Canvas;

struct UiFrame {
  Rect local;           // this object's rect in its parent's units, x/y at the bottom-left
  Vec2 origin;          // pixel = origin + scale * unit, per axis
  Vec2 scale{1, -1};    // y is negative: canvas units go up, pixels go down
  Vec2 screen;          // the window, in pixels
  Rect Pixels() const;  // the local rect in window pixels
  float PixelsPerUnit() const { return std::abs(scale.y); }
  Vec2 ToPixels(Vec2 unit) const {
    return {origin.x + scale.x * unit.x, origin.y + scale.y * unit.y};
  }
};

// One object of a canvas, as laid out this frame.
struct UiNode {
  Object* object = nullptr;
  UiFrame frame;
  Rect rect;  // window pixels
  Vec2 screen;
};

// The whole window for a top-level canvas, in units of its reference resolution.
UiFrame CanvasFrame(const Canvas* canvas, Vec2 screen);
// A child's frame inside its parent's: its rect (from its UIRect, or the whole parent when it
// has none; anchored to the whole window when it fills the window), offset by its local
// position and scaled about its pivot by its local scale.
UiFrame ChildFrame(const UiFrame& parent, const Object& child);
// The frame of any object, walking up to its outermost canvas (the window at scale 1 when
// there is none).
UiFrame FrameOf(const Object& o, Vec2 screen);
// The outermost canvas above or at o, or null.
Canvas* RootCanvasOf(const Object& o);

}  // namespace eng
