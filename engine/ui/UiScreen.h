#pragma once
#include "engine/core/Math.h"

namespace eng {

// The window size in pixels that canvases lay out against. The window sets it when it opens
// and on every resize; headless runs keep the default.
class UiScreen {
 public:
  static Vec2 Size();
  static void Size(Vec2 pixels);
  static constexpr Vec2 kDefaultSize{1280, 720};
};

}  // namespace eng
