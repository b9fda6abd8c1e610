#pragma once
// Drives wheel joints from the keyboard, for the sandbox and quick tests: Right or D forward
// (to the right), Left or A backward, nothing held brakes (speed 0 at the brake torque).
#include <vector>

#include "engine/core/Component.h"

namespace eng {

class WheelJoint2D;

class KeyDrive : public Component {
 public:
  static void Register();
  std::vector<Handle<WheelJoint2D>> wheels;
  float speed = 720;          // wheel spin, degrees per second
  float motorTorque = 10000;  // newton-metres while driving
  float brakeTorque = 10000;  // while holding still

  // -1 backward, 0 braking, 1 forward, from the keys held this frame.
  int Direction() const;
  void Update() override;
};

}  // namespace eng
