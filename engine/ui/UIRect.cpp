/*
 * Recomputes the layout frame on each call; without an object the result is a default Rect.
 */
#include "engine/ui/UIRect.h"

#include "engine/ui/UiLayout.h"
#include "engine/ui/UiScreen.h"

namespace eng {

Rect UIRect::ScreenRect() const { return ScreenRect(UiScreen::Size()); }

Rect UIRect::ScreenRect(Vec2 screen) const {
  return object() ? FrameOf(*object(), screen).Pixels() : Rect{};
}

}  // namespace eng
