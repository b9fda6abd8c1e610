#pragma once
#include "engine/data/EventList.h"
#include "engine/ui/Selectable.h"

namespace eng {

// An on/off switch: a tap flips it. Draws a box at its left with a mark while on.
class Toggle : public Selectable {
 public:
  EventList onValueChanged;  // with the new state
  Color boxColor{1, 1, 1, 1};
  Color checkColor{0.2f, 0.2f, 0.2f, 1};

  bool isOn() const { return isOn_; }
  void isOn(bool value);
  void SetIsOn(bool value) { isOn(value); }
  void SetIsOnWithoutNotify(bool value) { isOn_ = value; }

  void OnPointerUp(const PointerEvent& e) override;
  void Draw(Painter& painter, const UiNode& node) override;

 private:
  friend void RegisterUi();
  bool isOn_ = false;
};

}  // namespace eng
