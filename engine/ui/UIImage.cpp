/*
 * Draws either a themed face with an optional icon, or a plain picture or rectangle. Both paths
 * look for a control on the same object and let its state alter the look.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>

#include "engine/ui/Selectable.h"

namespace eng {

void UIImage::Draw(Painter& painter, const UiNode& node) {
  if (role != UiRole::None) {
    auto* control = object()->GetComponent<Selectable>();
    // A control component that is switched off counts as absent, so the face keeps its own role
    // and does not turn to the disabled look.
    bool live = control && control->enabled();
    bool pressed = live && control->pressed();
    UiRole shown = live && !control->IsInteractable() ? UiRole::Disabled : role;
    float k = node.frame.PixelsPerUnit();
    UiTheme::DrawFace(painter, node.rect, shown, k, pressed, color.a);
    if (!image.empty() && color.a > 0) {
      // The icon sits inside the outline, with a little air.
      float inset = (UiTheme::kOutline + 4) * k;
      const Rect& r = node.rect;
      // On a rect smaller than both insets the size stops at zero instead of going negative.
      Rect icon{r.x + inset, r.y + inset, std::max(0.f, r.w - 2 * inset),
                std::max(0.f, r.h - 2 * inset)};
      Color tint{1, 1, 1, color.a};
      if (shown == UiRole::Disabled) tint = {0.8f, 0.8f, 0.8f, color.a * 0.7f};
      painter.Image(image.path, icon, -object()->rotation(), tint);
    }
    return;
  }
  Color c = color;
  if (auto* control = object()->GetComponent<Selectable>())
    if (control->enabled()) c = Multiply(c, control->StateTint());
  if (c.a <= 0) return;
  if (image.empty()) {
    painter.FillRect(node.rect, c);
    return;
  }
  // Object angles turn counter-clockwise with y up; on screen that is clockwise negative.
  painter.Image(image.path, node.rect, -object()->rotation(), c);
}

}  // namespace eng
