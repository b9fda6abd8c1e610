#include "engine/ui/UIImage.h"

#include "engine/ui/Selectable.h"

namespace eng {

void UIImage::Draw(Painter& painter, const UiNode& node) {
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
