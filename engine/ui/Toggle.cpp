/*
 * Flips a stored state when a touch is released on the control, and notifies through the isOn
 * setter when the state really changes.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/UiTheme.h"

namespace eng {

void Toggle::isOn(bool value) {
  if (value == isOn_) return;
  isOn_ = value;
  onValueChanged.Invoke(Value{isOn_});
}

void Toggle::OnPointerUp(const PointerEvent& e) {
  Selectable::OnPointerUp(e);
  // Interactability is tested again at release, since it may have been switched off during the
  // touch. Sliding off before lifting leaves the state alone.
  if (e.inside && IsInteractable()) isOn(!isOn_);
}

void Toggle::Draw(Painter& painter, const UiNode& node) {
  const Rect& r = node.rect;
  float side = std::min(r.w, r.h);
  Rect box{r.x, r.y + (r.h - side) / 2, side, side};
  Color tint = StateTint();
  float k = node.frame.PixelsPerUnit();
  UiTheme::DrawBox(painter, box, Multiply(boxColor, tint), k);
  if (isOn_) {
    float inset = side * 0.25f;
    painter.FillRoundedRect({box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset},
                            UiTheme::kCorner * k / 2, Multiply(checkColor, tint));
  }
}

}  // namespace eng
