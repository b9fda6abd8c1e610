/*
 * Builds a car suspension with a motor on Box2D's wheel joint. Make fixes the anchors and axis
 * when the joint is created, while Push sends the spring and motor settings to the existing joint,
 * so those can change as it runs. The getters give 0 while there is no joint.
 */
#include "engine/physics/WheelJoint2D.h"

#include "engine/core/World.h"
#include "engine/physics/internal/Box2D.h"

namespace eng {

void WheelJoint2D::Register() {
  auto t = Registry::Get().Type<WheelJoint2D>("WheelJoint2D");
  t.base<Joint2D>();
  t.field("axis", &WheelJoint2D::axis)
      .field("frequency", &WheelJoint2D::frequency)
      .field("dampingRatio", &WheelJoint2D::dampingRatio);
}

float WheelJoint2D::jointSpeed() const {
  return joint_ ? ToDegrees(wheel()->GetJointAngularSpeed()) : 0;
}
float WheelJoint2D::jointAngle() const { return joint_ ? ToDegrees(wheel()->GetJointAngle()) : 0; }
float WheelJoint2D::jointTranslation() const { return joint_ ? wheel()->GetJointTranslation() : 0; }
float WheelJoint2D::motorTorque() const {
  // GetMotorTorque takes the inverse of the time step, so a zero step must not reach the division.
  float dt = Time().fixedDeltaTime;
  return joint_ && dt > 0 ? wheel()->GetMotorTorque(1.f / dt) : 0;
}

b2WheelJoint* WheelJoint2D::wheel() const { return static_cast<b2WheelJoint*>(joint_); }

b2Joint* WheelJoint2D::Make(b2World& world, const Frames& f) {
  // Box2D's axis lives on body A and its motor turns body B: the chassis is A, the wheel B.
  b2WheelJointDef def;
  def.bodyA = f.self;
  def.bodyB = f.other;
  def.localAnchorA = f.selfAnchor;
  def.localAnchorB = f.otherAnchor;
  // An axis of (0, 2) becomes (0, 1), and a zero axis falls back to (0, 1). The next line turns it
  // from the object's frame into the body's.
  Vec2 a = axis.Length() > 0 ? axis / axis.Length() : Vec2{0, 1};
  def.localAxisA = ToB2(a.Rotated(f.selfToBodyDegrees));
  def.collideConnected = enableCollision;
  return world.CreateJoint(&def);
}

void WheelJoint2D::Push() {
  b2WheelJoint* w = wheel();
  if (frequency > 0) {
    float stiffness = 0, damping = 0;
    // Stiffness and damping depend on the masses of both bodies, so they are worked out anew on
    // each Push.
    b2LinearStiffness(stiffness, damping, frequency, dampingRatio, w->GetBodyA(), w->GetBodyB());
    w->SetStiffness(stiffness);
    w->SetDamping(damping);
    w->EnableLimit(false);
  } else {
    w->SetStiffness(0);
    w->SetDamping(0);
    // Equal limits at 0 leave no travel along the axis; the wheel can still turn.
    w->SetLimits(0, 0);
    w->EnableLimit(true);
  }
  w->EnableMotor(useMotor);
  w->SetMotorSpeed(ToRadians(motorSpeed_));
  w->SetMaxMotorTorque(maxMotorTorque_);
}

}  // namespace eng
