#pragma once
#include "engine/ui/UiGraphic.h"

namespace eng {

class UiSystem;

struct PointerEvent {
  UiSystem& ui;
  int pointerId = 0;
  Vec2 position;        // window pixels
  UiNode node;          // the control as laid out now
  bool inside = false;  // the position lies on the control's rect
};

// A control that takes touches: a touch that lands on it, or on a graphic inside it, is
// captured by it until the touch ends. Tints its image by state.
class Selectable : public UiGraphic {
 public:
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  void SetInteractable(bool value) { interactable = value; }
  bool pressed() const { return pressed_ && pressedInside_; }
  // A touch is on it; switching it off ends that, so a hidden control never clicks.
  bool pointerDown() const { return pressed_; }
  Color StateTint() const;
  bool RaycastTarget() const override { return true; }

  // Returns false to refuse the touch (a stick already held by another finger).
  virtual bool OnPointerDown(const PointerEvent& e);
  virtual void OnDrag(const PointerEvent& e);
  virtual void OnPointerUp(const PointerEvent& e);
  void OnDisable() override;

 protected:
  bool pressed_ = false;
  bool pressedInside_ = false;
};

}  // namespace eng
