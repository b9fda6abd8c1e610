#pragma once
#include "engine/core/Component.h"
#include "engine/render/Painter.h"

namespace eng {

// Where an interface object sits inside its parent, as a rect transform does. Anchors and
// pivot are fractions of the parent (0, 0 is its bottom-left); anchoredPosition moves the
// pivot from the anchors' reference point, in canvas units; sizeDelta is the size beyond
// the anchors' span (the whole size when both anchors are the same point). An object under
// a canvas without a UIRect fills its parent. A rect that fills the window (fillWindow) takes
// the whole window for its parent's rect, for backdrops and dimmers of a canvas that keeps
// to the safe area.
class UIRect : public Component {
 public:
  bool fillWindow = false;
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  Rect ScreenRect() const;  // window pixels for the current window size
  Rect ScreenRect(Vec2 screen) const;
};

}  // namespace eng
