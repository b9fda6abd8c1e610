#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRect.h"

namespace eng {

// The on-screen stick. A finger that lands on it holds it until the finger lifts, wherever
// it wanders; the values are its offset from the centre in stick radii, kept inside the unit
// circle and 0 inside the dead zone. Several sticks take several fingers at once. On a
// desktop the keys named by `keys` and the pad stick named by `gamepadStick` drive it while
// it is live; a script can hold it at a value.
class Joystick : public Selectable {
 public:
  float handleRange = 1;     // how far the handle travels, in radii; the values do not change
  float deadZone = 0;        // values below this length read 0
  std::string keys;          // "arrows", "wasd", "ijkl", "arrows+wasd" or "" for none
  std::string gamepadStick;  // "left", "right" or "" for none
  Handle<UIRect> handle;     // moved to show the stick; without one the stick draws its own
  Color backgroundColor{1, 1, 1, 0.25f};
  Color handleColor{1, 1, 1, 0.7f};

  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }
  Vec2 Direction() const { return value_; }
  // Values back to 0 and the handle centred; a finger still on it must land again.
  void Reset();
  bool held() const { return captured_; }

  // Holds the stick at a value until another one, or lets go with (0, 0); a finger on the
  // stick takes precedence while it stays.
  void Hold(Vec2 v);
  // Keys, pad and holds, once per frame, for a stick no finger is on.
  void UpdateFromDevices(const UiNode* node);

  bool OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnDisable() override;
  void Draw(Painter& painter, const UiNode& node) override;

  // Valid values of the two text fields, for load-time checks.
  static bool KnownKeys(const std::string& k);
  static bool KnownStick(const std::string& s);

 private:
  void Apply(Vec2 raw, const UiNode* node);
  void PlaceHandle(const UiNode* node);
  Vec2 value_;
  bool captured_ = false;
  int pointer_ = 0;
  bool holding_ = false;
  Vec2 hold_;
};

}  // namespace eng
