/*
 * Runs the life of a Box2D joint around the Make and Push of its subclasses. wanted_ says the
 * joint should exist and joint_ that it does; before each step SyncBeforeStep pushes settings into
 * an existing joint or tries again to make a wanted one. Disabling or destroying the component
 * removes the joint, and enabling it again makes a new one from the poses of that moment.
 */
#include "engine/physics/Joint2D.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/Box2D.h"

namespace eng {

void Joint2D::motor(JointMotor2D m) {
  motorSpeed_ = m.motorSpeed;
  // A negative torque becomes 0. Without a joint the values just wait for the Push that follows
  // making it.
  maxMotorTorque_ = std::max(0.f, m.maxMotorTorque);
  if (joint_) Push();
}

void Joint2D::SetMotor(float speedDegreesPerSecond, float maxTorque) {
  // Set before motor(), whose Push should already see the motor switched on.
  useMotor = true;
  motor({speedDegreesPerSecond, maxTorque});
}

Rigidbody2D* Joint2D::attachedRigidbody() const {
  return object() ? object()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

void Joint2D::Awake() {
  system_ = &PhysicsSystem::Current();
  system_->Add(this);
}

void Joint2D::Start() {
  wanted_ = true;
  TryMake();
}

void Joint2D::OnEnable() {
  // Before Start there is nothing to do, as Start sets wanted_ itself. Later, the joint is made at
  // the next sync.
  if (started()) wanted_ = true;
}

void Joint2D::OnDisable() {
  wanted_ = false;
  Unmake();
}

void Joint2D::OnDestroy() {
  wanted_ = false;
  // Must run while system_ is still set, because destroying the joint needs its world.
  Unmake();
  if (system_) system_->Remove(this);
  system_ = nullptr;
}

void Joint2D::Unmake() {
  if (joint_ && system_) system_->world().DestroyJoint(joint_);
  joint_ = nullptr;
}

void Joint2D::SyncBeforeStep() {
  if (!IsAlive()) {
    Unmake();
    return;
  }
  if (joint_)
    Push();
  else if (wanted_)
    TryMake();
}

void Joint2D::TryMake() {
  if (joint_ || !system_) return;
  Rigidbody2D* self = attachedRigidbody();
  Rigidbody2D* other = connectedBody.get();
  // An unset connectedBody means the world and is fine; one that was set but no longer resolves
  // ends the attempt without a warning.
  if (!self || (connectedBody.IsSet() && !other) || self == other) {
    // No body here, or the connected one is gone: this joint has nothing left to hold.
    if (!self || self == other)
      Console::Warn(object()->Path() + ": " + TypeName() +
                    (self ? " is connected to its own body" : " has no Rigidbody2D"));
    wanted_ = false;
    return;
  }
  // wanted_ stays true here, so each sync tries again.
  if (other && !other->object()->activeInHierarchy()) return;  // made once it is switched on
  Frames f;
  f.self = self->EnsureBody();
  f.other = other ? other->EnsureBody() : system_->GroundBody();
  // From the objects' poses, which the bodies take at the next step if code just moved them.
  Object* selfObject = self->object();
  Pose2D selfPose{selfObject->position().xy(), selfObject->rotation()};
  Pose2D otherPose;
  if (other) otherPose = {other->object()->position().xy(), other->object()->rotation()};
  Vec2 anchorWorld = object()->TransformPoint(anchor);
  // Overwrites connectedAnchor each time the joint is made.
  if (autoConfigureConnectedAnchor)
    connectedAnchor = other ? other->object()->InverseTransformPoint(anchorWorld) : anchorWorld;
  Vec2 otherAnchorWorld =
      other ? other->object()->TransformPoint(connectedAnchor) : connectedAnchor;
  // Anchors go through world space because bodies have no scale: a pose holds only position and
  // rotation. When pinned, otherPose keeps its default, so connectedAnchor is used as a world
  // point.
  f.selfAnchor = ToB2(selfPose.ToLocal(anchorWorld));
  f.otherAnchor = ToB2(otherPose.ToLocal(otherAnchorWorld));
  // The joint may sit on a child of the body's object: a child at 75 degrees on a body at 30 gives
  // 45.
  f.selfToBodyDegrees = object()->rotation() - selfPose.degrees;
  f.referenceRadians = ToRadians(selfPose.degrees - otherPose.degrees);
  joint_ = Make(system_->world(), f);
  if (joint_) {
    joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    // Has to follow the assignment of joint_, which Push works on.
    Push();
  }
}

void Joint2D::RegisterBase() {
  Registry::Get()
      .Base<Joint2D>()
      .field("connectedBody", &Joint2D::connectedBody)
      .field("anchor", &Joint2D::anchor)
      .field("connectedAnchor", &Joint2D::connectedAnchor)
      .field("autoConfigureConnectedAnchor", &Joint2D::autoConfigureConnectedAnchor)
      .field("enableCollision", &Joint2D::enableCollision)
      .field("useMotor", &Joint2D::useMotor)
      .field("motorSpeed", &Joint2D::motorSpeed_)
      .field("maxMotorTorque", &Joint2D::maxMotorTorque_);
}

}  // namespace eng
