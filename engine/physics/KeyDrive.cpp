/*
 * Reads the held keys every frame and sets the same motor speed and torque on each wheel joint
 * that still exists.
 */
#include "engine/physics/KeyDrive.h"

#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/physics/WheelJoint2D.h"

namespace eng {

void KeyDrive::Register() {
  Registry::Get()
      .Type<KeyDrive>("KeyDrive")
      .field("wheels", &KeyDrive::wheels)
      .field("speed", &KeyDrive::speed)
      .field("motorTorque", &KeyDrive::motorTorque)
      .field("brakeTorque", &KeyDrive::brakeTorque);
}

int KeyDrive::Direction() const {
  bool forward = Input::GetKey("Right") || Input::GetKey("D");
  bool backward = Input::GetKey("Left") || Input::GetKey("A");
  // Holding both directions cancels out and counts as braking.
  return forward == backward ? 0 : (forward ? 1 : -1);
}

void KeyDrive::Update() {
  int direction = Direction();
  // Rolling right is a clockwise wheel, which is a negative speed.
  float wheelSpeed = -float(direction) * speed;
  float torque = direction == 0 ? brakeTorque : motorTorque;
  // SetMotor also switches the motor on, so with no key held it works against rotation at speed 0.
  // Forward at 720 sends -720.
  for (auto& h : wheels)
    if (WheelJoint2D* w = h.get()) w->SetMotor(wheelSpeed, torque);
}

}  // namespace eng
