#pragma once
// A component: behaviour attached to an object, with the callbacks the world calls.
//
// Lifecycle, in the order the engine guarantees:
// - Awake once, when its object is first active in the hierarchy inside a world (even while the
//   component itself is disabled);
// - OnEnable whenever it becomes live (awake, enabled, object active); OnDisable when it stops;
// - Start once, before the first frame it is live in (at the start of the next frame or after
//   the fixed step it was made in);
// - each frame while live: FixedUpdate per fixed step, Update, LateUpdate; contact, overlap and
//   press callbacks after the physics step and input;
// - OnDestroy once, when it is torn down at the end of the frame it was destroyed in.
// Timers (Invoke) and sequences belong to the component and die with it. Handle<T> is the safe
// reference to a component from elsewhere: it reads as none once destruction is asked for.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"

namespace eng {

class Object;
class Component;
class World;

// A physics contact or trigger overlap, as delivered to every component of both objects
// after the physics step.
struct Contact {
  Handle<Object> other;             // the other object
  Handle<Component> otherBody;      // its rigid body (may be none for static ground)
  Handle<Component> otherCollider;  // the collider that touched us
  Handle<Component> collider;       // our own collider
  Vec2 relativeVelocity;            // other's velocity minus ours at the moment of contact
  Vec2 point;
  Vec2 normal;
};

// A press (touch or click) on the world that no interface control took, as delivered to the
// components of the collider under it and of that collider's ancestors.
struct Press {
  int touchId = 0;
  Vec2 screen;                 // window pixels, origin top-left
  Vec2 point;                  // the world point under it, through the main camera
  Handle<Object> object;       // the object of the collider pressed
  Handle<Component> collider;  // the collider pressed
};

class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override;

  Object* object() const { return object_; }
  bool enabled() const { return enabled_; }
  void enabled(bool value);
  bool isActiveAndEnabled() const { return live_; }
  bool started() const { return started_; }
  // The registered type name, for messages (falls back to the C++ name).
  std::string TypeName() const;

  // Callbacks, in the order the engine guarantees.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnContactBegin(const Contact&) {}
  virtual void OnContactEnd(const Contact&) {}
  virtual void OnOverlapBegin(const Contact&) {}
  virtual void OnOverlapEnd(const Contact&) {}
  virtual void OnPress(const Press&) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Deferred calls in game seconds; they die with the component.
  using TimerId = uint64_t;
  TimerId Invoke(std::function<void()> fn, float delaySeconds);
  void CancelInvoke(TimerId id);
  void CancelInvokes();
  bool IsInvoking() const;

  // Timed sequences (coroutines); they also stop when the object is switched off.
  uint64_t StartSequence(Sequence seq);
  void StopSequence(uint64_t id);
  void StopAllSequences();

  template <class T>
  T* GetComponent() const;

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool live_ = false;  // awake, enabled and on an active object: OnEnable has run
  bool destroying_ = false;
  int32_t updateIndex_ = -1;
};

}  // namespace eng
