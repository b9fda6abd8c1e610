#pragma once
// The common part of every collider: material, trigger flag, offset, and the Box2D fixtures it
// keeps on its body. A collider belongs to the nearest Rigidbody2D on its object or above it;
// without one it gets a static body of its own that follows the object when code moves it.
// Its shapes are placed in the body's frame through the transforms in between, scale
// included, and are rebuilt when that placement or a field changes.
// As in Box2D, touching needs a dynamic body on at least one side: kinematic and static bodies
// (colliders without a body included) neither collide with nor overlap each other.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/Registry.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace eng {

class PhysicsSystem;
class Rigidbody2D;
class Collider2D;

// Where a collider's own frame sits in its body's frame.
struct ShapePlacement {
  Vec2 position;
  float degrees = 0;
  Vec2 scale{1, 1};
  bool Near(const ShapePlacement& o) const;
};

// Handed to a collider's BuildShapes: maps points of the collider's own frame (before the
// offset) into the body's frame and adds the fixtures.
class ShapeBuilder {
 public:
  Vec2 ToBody(Vec2 local) const;
  // A convex outline of at most 8 points in any winding; degenerate ones (a scale of 0) are
  // skipped.
  void AddConvex(const std::vector<Vec2>& local);
  void AddCircle(Vec2 localCenter, float radius);
  // Solid on the left of the direction of travel: points from left to right make ground.
  void AddChain(const std::vector<Vec2>& local, bool loop);

 private:
  friend class Collider2D;
  ShapeBuilder(Collider2D& c, b2Body* body, const ShapePlacement& p);
  void Add(const b2Shape& shape);
  Collider2D& collider_;
  b2Body* body_;
  ShapePlacement placement_;
};

class Collider2D : public Component {
 public:
  static void RegisterBase();  // the fields every kind shares, registered once
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void isTrigger(bool trigger);
  float friction() const { return friction_; }
  void friction(float f);
  float bounciness() const { return bounciness_; }
  void bounciness(float b);
  float density() const { return density_; }
  void density(float d);
  Vec2 offset() const { return offset_; }
  void offset(Vec2 o);

  Rigidbody2D* attachedRigidbody() const { return attachedBody_; }
  size_t shapeCount() const { return fixtures_.size(); }  // pieces it gave its body
  int layer() const { return layer_; }
  bool OverlapPoint(Vec2 worldPoint) const;
  // World-space bounds of its shapes (empty bounds when it has none).
  struct Bounds {
    Vec2 min, max;
    Vec2 center() const { return (min + max) * 0.5f; }
  };
  Bounds bounds() const;
  // Puts the shapes back from the current fields (setters do this by themselves).
  void Rebuild();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Adds the collider's shapes, in its own frame, through the builder.
  virtual void BuildShapes(ShapeBuilder& out) const = 0;

 private:
  // Plumbing for bodies, effectors and the system.
  friend class ShapeBuilder;
  friend class Rigidbody2D;
  friend class PhysicsSystem;
  friend class PointEffector2D;
  b2Body* body() const { return body_; }
  void SyncBeforeStep(bool attachmentsChanged);
  void ForgetBody();  // its body is about to be destroyed with the fixtures
  void Refilter();
  void Attach();
  void Detach();
  void CreateFixtures();
  void DestroyFixtures();
  Object* frameObject() const;  // the object whose pose the body has
  ShapePlacement ComputePlacement() const;

  bool isTrigger_ = false;
  float friction_ = 0.4f;
  float bounciness_ = 0;
  float density_ = 1;
  Vec2 offset_;

  PhysicsSystem* system_ = nullptr;
  Rigidbody2D* attachedBody_ = nullptr;
  b2Body* body_ = nullptr;
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
  std::vector<b2Fixture*> fixtures_;
  ShapePlacement placement_;
  uint64_t syncedEpoch_ = 0;
  int layer_ = 0;
  bool needsAttach_ = false;
  bool attached_ = false;
  bool warned_ = false;
};

std::string CheckNotNegative(const float& v);
std::string CheckPositive(const float& v);

}  // namespace eng
