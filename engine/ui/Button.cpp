/*
 * Fires onClick after a touch, the back key or a direct call, all by way of Click and its check.
 */
#include "engine/ui/Button.h"

#include "engine/input/Input.h"
#include "engine/ui/UIImage.h"

namespace eng {

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Update() {
  // TakeBack is asked last, so a button that isn't live leaves the back press alone.
  if (backKey && IsInteractable() && Input::TakeBack()) Click();
}

void Button::OnPointerUp(const PointerEvent& e) {
  Selectable::OnPointerUp(e);
  if (e.inside) Click();
}

void Button::Draw(Painter& painter, const UiNode& node) {
  if (object()->GetComponent<UIImage>()) return;
  painter.FillRect(node.rect, StateTint());
}

}  // namespace eng
