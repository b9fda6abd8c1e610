#pragma once
// A rigid body: the object (and its children without bodies of their own) moves as Box2D says.
// Colliders on the object or below it give the body its shapes and, by density, its mass.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class b2Body;
class b2Joint;

namespace eng {

class Collider2D;
class PhysicsSystem;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
 public:
  ~Rigidbody2D() override;
  static void Register();

  RigidbodyType2D bodyType() const { return bodyType_; }
  void bodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  // Kilograms: the override when one is set, else what the colliders' densities give.
  float mass() const;
  void mass(float kilograms);  // 0 goes back to the densities
  float gravityScale() const { return gravityScale_; }
  void gravityScale(float scale);
  float linearDamping() const { return linearDamping_; }
  void linearDamping(float damping);
  float angularDamping() const { return angularDamping_; }
  void angularDamping(float damping);
  bool freezePositionX() const { return freezePositionX_; }
  void freezePositionX(bool freeze);
  bool freezePositionY() const { return freezePositionY_; }
  void freezePositionY(bool freeze);
  bool freezeRotation() const { return freezeRotation_; }
  void freezeRotation(bool freeze);

  Vec2 velocity() const;  // metres per second
  void velocity(Vec2 v);
  float angularVelocity() const;  // degrees per second, counter-clockwise
  void angularVelocity(float degreesPerSecond);
  Vec2 position() const;  // the body's world pose
  float rotation() const;
  Vec2 worldCenterOfMass() const;
  Vec2 GetPointVelocity(Vec2 worldPoint) const;

  void AddForce(Vec2 force);  // newtons, at the centre of mass
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint);
  void AddImpulse(Vec2 impulse);  // newton-seconds
  void AddImpulseAtPosition(Vec2 impulse, Vec2 worldPoint);
  void AddTorque(float torque);  // newton-metres
  void AddAngularImpulse(float impulse);
  bool isAwake() const;
  void WakeUp();
  void Sleep();

  // For event lists.
  void AddImpulseX(float impulse) { AddImpulse({impulse, 0}); }
  void AddImpulseY(float impulse) { AddImpulse({0, impulse}); }
  void SetVelocityX(float vx) { velocity({vx, velocity().y}); }
  void SetVelocityY(float vy) { velocity({velocity().x, vy}); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Plumbing for colliders, joints and the system.
  friend class Collider2D;
  friend class Joint2D;
  friend class PhysicsSystem;
  b2Body* body() const { return body_; }
  b2Body* EnsureBody();
  bool SyncBeforeStep();  // true when it was teleported
  void WriteBack();
  void AttachCollider(Collider2D* c);
  void DetachCollider(Collider2D* c);
  void RefreshMass();
  int depth() const;
  void DestroyBody();
  void RebuildFreezeJoint();

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 0;
  float gravityScale_ = 1;
  float linearDamping_ = 0;
  float angularDamping_ = 0.05f;
  bool freezePositionX_ = false;
  bool freezePositionY_ = false;
  bool freezeRotation_ = false;

  PhysicsSystem* system_ = nullptr;
  b2Body* body_ = nullptr;
  b2Joint* freezeJoint_ = nullptr;  // holds a frozen axis against the world
  uint64_t syncedEpoch_ = 0;
  bool dying_ = false;
  Vec2 pendingVelocity_;
  float pendingAngularVelocity_ = 0;
  std::vector<Collider2D*> colliders_;
};

}  // namespace eng
