#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// A screen-space layer of controls. Its units are those of the reference resolution, scaled
// to the window like a canvas scaler: matchWidthOrHeight 0 follows the window's width, 1 its
// height, values between blend the two in log space. Canvases draw by sortingOrder (higher
// on top); a canvas inside another canvas is an ordinary part of its parent.
//
// A canvas that keeps to the safe area (safeArea) lays its children out in the window's safe
// area instead (see UiTheme.h), at the scale that fits the whole reference into it, whatever
// matchWidthOrHeight says: on any window shape its controls stay on screen, away from the
// edges, and do not overlap. Its backdrops reach the whole window through UIRect.fillWindow.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0;
  int sortingOrder = 0;
  bool safeArea = false;

  float ScaleFactor(Vec2 screen) const;
  float ScaleFactor() const;  // for the current window size
};

}  // namespace eng
