/*
 * Supplies the revolute joint behind the shared joint logic: the base class decides when to call
 * Make, then calls Push to copy limits and motor settings into the result. Angles are degrees here
 * and radians in Box2D.
 */
#include "engine/physics/HingeJoint2D.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/internal/Box2D.h"

namespace eng {

void HingeJoint2D::Register() {
  auto t = Registry::Get().Type<HingeJoint2D>("HingeJoint2D");
  t.base<Joint2D>();
  t.field("useLimits", &HingeJoint2D::useLimits)
      .field("lowerAngle", &HingeJoint2D::lowerAngle)
      .field("upperAngle", &HingeJoint2D::upperAngle)
      .op("MotorSpeed", &HingeJoint2D::MotorSpeed);
}

float HingeJoint2D::jointAngle() const { return joint_ ? ToDegrees(hinge()->GetJointAngle()) : 0; }
float HingeJoint2D::jointSpeed() const { return joint_ ? ToDegrees(hinge()->GetJointSpeed()) : 0; }
float HingeJoint2D::motorTorque() const {
  float dt = Time().fixedDeltaTime;
  // Box2D divides the step's impulse by its length: 0.2 over 0.02 s is 10 newton-metres.
  return joint_ && dt > 0 ? hinge()->GetMotorTorque(1.f / dt) : 0;
}

b2RevoluteJoint* HingeJoint2D::hinge() const { return static_cast<b2RevoluteJoint*>(joint_); }

b2Joint* HingeJoint2D::Make(b2World& world, const Frames& f) {
  // Box2D turns body B relative to body A: this object is B.
  b2RevoluteJointDef def;
  def.bodyA = f.other;
  def.bodyB = f.self;
  def.localAnchorA = f.otherAnchor;
  def.localAnchorB = f.selfAnchor;
  // Makes the starting pose read as 0: with the other body at 10 degrees and this one at 40, the
  // reference is 30.
  def.referenceAngle = f.referenceRadians;
  def.collideConnected = enableCollision;
  return world.CreateJoint(&def);
}

// Needs joint_ to be set; the callers check that.
void HingeJoint2D::Push() {
  b2RevoluteJoint* h = hinge();
  h->EnableLimit(useLimits);
  // Box2D requires lower <= upper, so 30 and -10 become -10 to 30.
  float lo = std::min(lowerAngle, upperAngle), hi = std::max(lowerAngle, upperAngle);
  h->SetLimits(ToRadians(lo), ToRadians(hi));
  h->EnableMotor(useMotor);
  h->SetMotorSpeed(ToRadians(motorSpeed_));
  h->SetMaxMotorTorque(maxMotorTorque_);
}

}  // namespace eng
