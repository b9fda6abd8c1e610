/*
 * Tracks whether a touch is down and still inside, and picks the state colour from that; being
 * disabled outranks being pressed.
 */
#include "engine/ui/Selectable.h"

namespace eng {

Color Selectable::StateTint() const {
  if (!IsInteractable()) return disabledColor;
  return pressed() ? pressedColor : normalColor;
}

bool Selectable::OnPointerDown(const PointerEvent& e) {
  pressed_ = true;
  pressedInside_ = e.inside;
  return true;
}

// Sliding off drops the pressed look and sliding back restores it, as pressed_ stays set.
void Selectable::OnDrag(const PointerEvent& e) { pressedInside_ = e.inside; }

void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = pressedInside_ = false; }

void Selectable::OnDisable() { pressed_ = pressedInside_ = false; }

}  // namespace eng
