#include "engine/ui/UiScreen.h"

namespace eng {
namespace {
Vec2& Stored() {
  static Vec2 size = UiScreen::kDefaultSize;
  return size;
}
}  // namespace

Vec2 UiScreen::Size() { return Stored(); }
void UiScreen::Size(Vec2 pixels) {
  // A minimised window reports 0: keep laying out at one pixel instead of dividing by 0.
  Stored() = {std::max(pixels.x, 1.f), std::max(pixels.y, 1.f)};
}

}  // namespace eng
