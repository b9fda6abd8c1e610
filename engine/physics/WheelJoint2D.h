#pragma once
// A wheel on a sprung axle. It sits on the chassis (this object's body); connectedBody is the
// wheel. The wheel turns freely, or by the motor, and slides along the axis against the
// suspension spring. A positive motor speed turns the wheel counter-clockwise relative to the
// chassis, which drives a car to the left.
#include "engine/physics/Joint2D.h"

class b2WheelJoint;

namespace eng {

class WheelJoint2D : public Joint2D {
 public:
  static void Register();

  Vec2 axis{0, 1};  // suspension direction in this object's frame, read when the joint is made
  // Read every step.
  float frequency = 2;  // suspension, hertz; 0 holds the wheel rigidly on its anchor
  float dampingRatio = 0.7f;

  float jointSpeed() const;        // the wheel's spin relative to the chassis, degrees per second
  float jointAngle() const;        // degrees
  float jointTranslation() const;  // metres along the axis
  float motorTorque() const;

 protected:
  b2Joint* Make(b2World& world, const Frames& f) override;
  void Push() override;

 private:
  b2WheelJoint* wheel() const;
};

}  // namespace eng
