/*
 * Holds an on/off state that taps and isOn(bool) change along one path, which notifies only on a
 * real change.
 */
#include "engine/ui/Toggle.h"

namespace eng {

void Toggle::isOn(bool value) {
  if (value == isOn_) return;
  isOn_ = value;
  onValueChanged.Invoke(Value{isOn_});
}

void Toggle::OnPointerUp(const PointerEvent& e) {
  Selectable::OnPointerUp(e);
  if (e.inside && IsInteractable()) isOn(!isOn_);
}

void Toggle::Draw(Painter& painter, const UiNode& node) {
  const Rect& r = node.rect;
  float side = std::min(r.w, r.h);
  Rect box{r.x, r.y + (r.h - side) / 2, side, side};
  Color tint = StateTint();
  painter.FillRect(box, Multiply(boxColor, tint));
  if (isOn_) {
    // A box of side 40 gets a mark of side 24, inset by 8.
    float inset = side * 0.2f;
    painter.FillRect({box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset},
                     Multiply(checkColor, tint));
  }
}

}  // namespace eng
