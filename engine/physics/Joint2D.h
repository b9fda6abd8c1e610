#pragma once
// What the joints share: the connected body, the anchors, the motor, and the Box2D joint's life.
// The joint is made once both bodies exist (at Start, or as soon as the connected body's object
// is switched on) and is gone for good once either body is destroyed.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/Registry.h"
#include "engine/physics/Rigidbody2D.h"

class b2Joint;
class b2World;

namespace eng {

class PhysicsSystem;

struct JointMotor2D {
  float motorSpeed = 0;          // degrees per second
  float maxMotorTorque = 10000;  // newton-metres
};

class Joint2D : public Component {
 public:
  static void RegisterBase();  // the fields every kind shares, registered once
  // Read when the joint is made.
  Handle<Rigidbody2D> connectedBody;  // none: pinned to the world
  Vec2 anchor;                        // in this object's frame
  Vec2 connectedAnchor;  // in the connected body's frame (in the world when pinned to it)
  bool autoConfigureConnectedAnchor = true;  // connectedAnchor = where anchor is at the start
  bool enableCollision = false;              // the two bodies may still touch each other
  // Read every step.
  bool useMotor = false;

  float motorSpeed() const { return motorSpeed_; }
  float maxMotorTorque() const { return maxMotorTorque_; }
  JointMotor2D motor() const { return {motorSpeed_, maxMotorTorque_}; }
  void motor(JointMotor2D m);
  // Sets the motor and switches it on.
  void SetMotor(float speedDegreesPerSecond, float maxTorque);

  // True while the Box2D joint exists: both bodies are there and neither has gone.
  bool isMade() const { return joint_ != nullptr; }
  Rigidbody2D* attachedRigidbody() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  struct Frames;  // where the bodies are when the joint is made (see internal/Box2D.h)
  virtual b2Joint* Make(b2World& world, const Frames& f) = 0;
  virtual void Push() = 0;  // motor, limits, spring: cheap, as Box2D ignores unchanged values
  b2Joint* joint_ = nullptr;
  float motorSpeed_ = 0;
  float maxMotorTorque_ = 10000;

 private:
  // Plumbing for the system.
  friend class PhysicsSystem;
  void SyncBeforeStep();
  void JointGone() { joint_ = nullptr; }
  void TryMake();
  void Unmake();
  PhysicsSystem* system_ = nullptr;
  bool wanted_ = false;
};

}  // namespace eng
