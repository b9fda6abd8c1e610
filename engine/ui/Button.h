#pragma once
#include "engine/data/EventList.h"
#include "engine/ui/Selectable.h"

namespace eng {

// Runs onClick when a touch that began on it ends on it. Draws a rectangle in its state
// colour unless an image on its object shows it.
class Button : public Selectable {
 public:
  EventList onClick;

  // As a tap would: nothing happens while the button is switched off or not interactable.
  void Click();
  void OnPointerUp(const PointerEvent& e) override;
  void Draw(Painter& painter, const UiNode& node) override;
};

}  // namespace eng
