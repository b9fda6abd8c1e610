/*
 * Computes where interface objects land in the window. CanvasFrame sets up the mapping from units
 * to pixels, and ChildFrame derives each child's rect and mapping from its parent's. FrameOf
 * chains these from the outermost canvas down to one object.
 */
#include "engine/ui/UiLayout.h"

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UiTheme.h"

namespace eng {

// The negative y scale swaps top and bottom, so the corners are sorted again to give a positive
// size.
Rect UiFrame::Pixels() const {
  Vec2 a = ToPixels({local.x, local.y});
  Vec2 b = ToPixels({local.x + local.w, local.y + local.h});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// For a 1280x720 window at k = 2 without a safe area, local is 640x360 and origin is (0, 720):
// unit (0, 0) maps to the bottom-left pixel corner and (640, 360) to (1280, 0).
UiFrame CanvasFrame(const Canvas* canvas, Vec2 screen) {
  float k = canvas ? canvas->ScaleFactor(screen) : 1.f;
  Rect area{0, 0, screen.x, screen.y};
  if (canvas && canvas->safeArea) area = UiTheme::SafeArea(screen);
  UiFrame f;
  f.local = {0, 0, area.w / k, area.h / k};
  f.origin = {area.x, area.y + area.h};
  f.scale = {k, -k};
  f.screen = screen;
  return f;
}

UiFrame ChildFrame(const UiFrame& parent, const Object& child) {
  Rect p = parent.local;
  const UIRect* t = child.GetComponent<UIRect>();
  // A parent scaled to zero cannot be inverted, so the child then falls back to the parent's rect.
  if (t && t->fillWindow && parent.scale.x != 0 && parent.scale.y != 0) {
    // The window's corners in the parent's units (pixel = origin + scale * unit).
    float x0 = -parent.origin.x / parent.scale.x;
    float x1 = (parent.screen.x - parent.origin.x) / parent.scale.x;
    float y0 = (parent.screen.y - parent.origin.y) / parent.scale.y;
    float y1 = -parent.origin.y / parent.scale.y;
    p = {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
  }
  Rect r = p;
  Vec2 pivotAt = p.Center();
  // In a parent 640 wide, anchors 0 and 1 with sizeDelta -20 and pivot 0.5 give a width of 620, a
  // pivot at 320 and x = 10.
  if (t) {
    float ax0 = p.x + t->anchorMin.x * p.w, ax1 = p.x + t->anchorMax.x * p.w;
    float ay0 = p.y + t->anchorMin.y * p.h, ay1 = p.y + t->anchorMax.y * p.h;
    r.w = ax1 - ax0 + t->sizeDelta.x;
    r.h = ay1 - ay0 + t->sizeDelta.y;
    pivotAt = {Lerp(ax0, ax1, t->pivot.x) + t->anchoredPosition.x,
               Lerp(ay0, ay1, t->pivot.y) + t->anchoredPosition.y};
    r.x = pivotAt.x - r.w * t->pivot.x;
    r.y = pivotAt.y - r.h * t->pivot.y;
  }
  // The transform still counts, so tweens of position and scale move and grow controls.
  Vec3 offset = child.localPosition();
  r.x += offset.x;
  r.y += offset.y;
  pivotAt += offset.xy();
  Vec3 s = child.localScale();
  UiFrame f;
  f.local = r;
  f.screen = parent.screen;
  f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
  // Shifts the origin so that scaling leaves the pivot's pixel in place. With parent origin 0 and
  // scale 2, a pivot at 50 and s = 2, the origin becomes -100, and -100 + 4 * 50 is still 100.
  f.origin = {parent.origin.x + parent.scale.x * pivotAt.x * (1 - s.x),
              parent.origin.y + parent.scale.y * pivotAt.y * (1 - s.y)};
  return f;
}

Canvas* RootCanvasOf(const Object& o) {
  Canvas* found = nullptr;
  // The walk goes on past the first match, so a nested canvas does not count as the root.
  for (const Object* p = &o; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>()) found = c;
  return found;
}

UiFrame FrameOf(const Object& o, Vec2 screen) {
  Canvas* canvas = RootCanvasOf(o);
  const Object* top = canvas ? canvas->object() : nullptr;
  std::vector<const Object*> chain;
  // Collected from the object upwards and applied in reverse, as each frame needs its parent's.
  // The canvas object itself is left out because CanvasFrame covers it.
  for (const Object* p = &o; p && p != top; p = p->parent()) chain.push_back(p);
  UiFrame f = CanvasFrame(canvas, screen);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = ChildFrame(f, **it);
  return f;
}

}  // namespace eng
