#pragma once
// The physics of one world: owns the Box2D world, keeps bodies and transforms in step and hands
// contact reports to the components after each fixed step.
//
// Every fixed step:
//   1. bodies and shapes whose objects were moved, scaled or re-layered in code catch up;
//      components whose destruction was asked for leave the simulation;
//   2. joints waiting for their bodies are made; effectors push;
//   3. Box2D steps (its callbacks only record);
//   4. moving bodies write their poses back to their objects, parents before children;
//   5. the recorded contacts and overlaps are delivered (see ContactReports).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsSettings.h"

class b2World;
class b2Body;

namespace eng {

class Rigidbody2D;
class Collider2D;
class Joint2D;
class PointEffector2D;
class ContactReports;

class PhysicsSystem final : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The current world's physics; a world set up without it gets one on first use.
  static PhysicsSystem& Current();
  static PhysicsSystem& Of(World& world);

  // Gravity, iterations and the layer matrix. The layer names are the world's (see
  // RegisterPhysics).
  void Configure(const PhysicsSettings& settings);
  const PhysicsSettings& settings() const { return settings_; }
  Vec2 gravity() const { return settings_.gravity; }
  void gravity(Vec2 g);
  bool LayersCollide(int a, int b) const { return settings_.Collide(a, b); }
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  // Bits of the named layers of the current world; unknown names are left out.
  static uint32_t LayerMask(const std::vector<std::string>& names);

  long stepCount() const { return steps_; }
  size_t bodyCount() const { return bodies_.size(); }

  void FixedStep(float dt) override;

  // Plumbing for the physics components.
  void Add(Rigidbody2D* b);
  void Remove(Rigidbody2D* b);
  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  void Add(Joint2D* j);
  void Remove(Joint2D* j);
  void Add(PointEffector2D* e);
  void Remove(PointEffector2D* e);
  // A rigid body came or went: colliders look again for the body they belong to.
  void AttachmentsChanged() { attachmentsDirty_ = true; }
  ContactReports& reports() { return *reports_; }

 private:
  // The Box2D world, for the physics components and queries only.
  friend class Rigidbody2D;
  friend class Collider2D;
  friend class Joint2D;
  friend class Physics2D;
  friend class PointEffector2D;
  b2World& world() { return *world_; }
  b2Body* GroundBody();  // a static body at the origin, for joints pinned to the world

  class Callbacks;
  void SortBodies();

  PhysicsSettings settings_;
  std::unique_ptr<ContactReports> reports_;
  std::unique_ptr<Callbacks> callbacks_;
  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;
  std::vector<Rigidbody2D*> bodies_;  // parents before children once sorted
  std::vector<Collider2D*> colliders_;
  std::vector<Joint2D*> joints_;
  std::vector<PointEffector2D*> effectors_;
  bool bodiesUnsorted_ = false;
  bool attachmentsDirty_ = false;
  long steps_ = 0;
};

}  // namespace eng
