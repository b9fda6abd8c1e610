#pragma once
// Lets this object's body turn about the anchor relative to the connected body (or the world),
// optionally within angle limits and driven by a motor. Angles count from the pose at the start;
// positive means this object turned counter-clockwise relative to the connected body, and a
// positive motor speed turns it that way.
#include "engine/physics/Joint2D.h"

class b2RevoluteJoint;

namespace eng {

class HingeJoint2D : public Joint2D {
 public:
  static void Register();

  // Read every step.
  bool useLimits = false;
  float lowerAngle = 0;  // degrees
  float upperAngle = 0;

  float jointAngle() const;   // degrees
  float jointSpeed() const;   // degrees per second
  float motorTorque() const;  // newton-metres the motor applied in the last step
  // For event lists.
  void MotorSpeed(float degreesPerSecond) { SetMotor(degreesPerSecond, maxMotorTorque()); }

 protected:
  b2Joint* Make(b2World& world, const Frames& f) override;
  void Push() override;

 private:
  b2RevoluteJoint* hinge() const;
};

}  // namespace eng
