#pragma once
#include "engine/data/EventList.h"
#include "engine/ui/Selectable.h"

namespace eng {

// Runs onClick when a touch that began on it ends on it. Draws a rectangle in its state
// colour unless an image on its object shows it. A button marked `backKey` is also clicked by
// the back key (Escape, the phone's back key, the pad's Back) while it is live: the way out of
// a screen that has one obvious way out.
class Button : public Selectable {
 public:
  EventList onClick;
  bool backKey = false;

  // As a tap would: nothing happens while the button is switched off or not interactable.
  void Click();
  void Update() override;
  void OnPointerUp(const PointerEvent& e) override;
  void Draw(Painter& painter, const UiNode& node) override;
};

}  // namespace eng
