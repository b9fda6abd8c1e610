/*
 * Runs the Box2D simulation of one world and keeps the lists of components that take part in it.
 * Components join and leave through the Add and Remove overloads; the lists hold plain pointers,
 * so a component has to be removed before it is destroyed. FixedStep drives syncing, stepping,
 * write-back and contact delivery in an order the later stages rely on. Changes to the layer
 * matrix go through settings_, which the contact filter reads directly.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactReports.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/Box2D.h"

namespace eng {

// Box2D's callbacks. They only record or filter: nothing here may change the Box2D world.
class PhysicsSystem::Callbacks final : public b2ContactListener,
                                       public b2ContactFilter,
                                       public b2DestructionListener {
 public:
  explicit Callbacks(PhysicsSystem& s) : system_(s) {}
  void BeginContact(b2Contact* c) override { system_.reports_->RecordBegin(c); }
  void EndContact(b2Contact* c) override { system_.reports_->RecordEnd(c); }
  // Takes the place of Box2D's own category and mask test. A fixture with no collider behind it
  // meets everything.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    Collider2D* ca = ColliderOf(a);
    Collider2D* cb = ColliderOf(b);
    return !ca || !cb || system_.settings_.Collide(ca->layer(), cb->layer());
  }
  // Box2D calls this when destroying a body takes its joints along, so the Joint2D learns that its
  // joint is going before the pointer dangles.
  void SayGoodbye(b2Joint* joint) override {
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->JointGone();
  }
  void SayGoodbye(b2Fixture*) override {}  // colliders were told by their body first

 private:
  PhysicsSystem& system_;
};

// Members are built in the order the header declares them: settings_ comes first because world_
// reads its gravity. Box2D keeps only pointers to the listeners, so callbacks_ has to outlive the
// world.
PhysicsSystem::PhysicsSystem()
    : reports_(std::make_unique<ContactReports>()),
      callbacks_(std::make_unique<Callbacks>(*this)),
      world_(std::make_unique<b2World>(ToB2(settings_.gravity))) {
  world_->SetContactListener(callbacks_.get());
  world_->SetContactFilter(callbacks_.get());
  world_->SetDestructionListener(callbacks_.get());
}

PhysicsSystem::~PhysicsSystem() {
  // The world goes first; nothing it still holds may call back into us.
  world_->SetContactListener(nullptr);
  world_->SetDestructionListener(nullptr);
  world_.reset();
}

PhysicsSystem& PhysicsSystem::Current() { return Of(World::Current()); }

PhysicsSystem& PhysicsSystem::Of(World& world) {
  if (auto* s = world.GetSystem<PhysicsSystem>()) return *s;
  auto* s = world.AddOwnedSystem(std::make_unique<PhysicsSystem>());
  // A system made on demand uses the world's layer names, lets them all meet, and keeps the
  // default gravity and iterations.
  s->Configure(PhysicsSettings::AllCollide(world.layers()));
  return *s;
}

void PhysicsSystem::Configure(const PhysicsSettings& settings) {
  settings_ = settings;
  world_->SetGravity(ToB2(settings_.gravity));
  // Box2D does not ask the filter again by itself for pairs it already tracks, so the colliders
  // are told to refilter after a matrix change.
  for (Collider2D* c : colliders_) c->Refilter();
}

void PhysicsSystem::gravity(Vec2 g) {
  settings_.gravity = g;
  world_->SetGravity(ToB2(g));
}

void PhysicsSystem::IgnoreLayerCollision(int a, int b, bool ignore) {
  settings_.SetCollide(a, b, !ignore);
  for (Collider2D* c : colliders_) c->Refilter();
}

uint32_t PhysicsSystem::LayerMask(const std::vector<std::string>& names) {
  uint32_t mask = 0;
  World& w = World::Current();
  for (auto& n : names) {
    int i = w.LayerIndex(n);
    // The limit keeps the shift inside 32 bits. Layers 0 and 2 give 0b101; a list with no known
    // name gives 0.
    if (i >= 0 && i < PhysicsSettings::kMaxLayers) mask |= 1u << i;
  }
  return mask;
}

b2Body* PhysicsSystem::GroundBody() {
  if (!ground_) {
    b2BodyDef def;
    // Created on first use and owned by world_, which frees it.
    ground_ = world_->CreateBody(&def);
  }
  return ground_;
}

void PhysicsSystem::Add(Rigidbody2D* b) {
  bodies_.push_back(b);
  // Only marks the list, so adding many bodies costs one sort at the next step.
  bodiesUnsorted_ = true;
}
// Erasing keeps the order of the others, so no new sort is needed.
void PhysicsSystem::Remove(Rigidbody2D* b) { std::erase(bodies_, b); }
void PhysicsSystem::Add(Collider2D* c) { colliders_.push_back(c); }
void PhysicsSystem::Remove(Collider2D* c) { std::erase(colliders_, c); }
void PhysicsSystem::Add(Joint2D* j) { joints_.push_back(j); }
void PhysicsSystem::Remove(Joint2D* j) { std::erase(joints_, j); }
void PhysicsSystem::Add(PointEffector2D* e) { effectors_.push_back(e); }
void PhysicsSystem::Remove(PointEffector2D* e) { std::erase(effectors_, e); }

void PhysicsSystem::SortBodies() {
  // Children write their poses after their parents, which they are relative to.
  std::vector<std::pair<int, Rigidbody2D*>> byDepth;
  byDepth.reserve(bodies_.size());
  for (Rigidbody2D* b : bodies_) byDepth.push_back({b->depth(), b});
  // Bodies of equal depth keep their order: depths 2, 0, 1, 0 become 0, 0, 1, 2 with the two zeros
  // as they were.
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [](auto& a, auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i] = byDepth[i].second;
  bodiesUnsorted_ = false;
}

void PhysicsSystem::FixedStep(float dt) {
  // The flag is taken and cleared before anything syncs, so a change raised during the sync is
  // kept for the next step.
  bool reattach = attachmentsDirty_;
  attachmentsDirty_ = false;
  bool teleported = false;
  // The |= makes the call for every body; a short-circuiting || would skip the rest after the
  // first teleport.
  for (size_t i = 0; i < bodies_.size(); ++i) teleported |= bodies_[i]->SyncBeforeStep();
  for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->SyncBeforeStep(reattach);
  for (size_t i = 0; i < joints_.size(); ++i) joints_[i]->SyncBeforeStep();
  for (size_t i = 0; i < effectors_.size(); ++i) effectors_[i]->Apply(dt);
  if (teleported || bodiesUnsorted_) SortBodies();

  world_->Step(dt, settings_.velocityIterations, settings_.positionIterations);
  ++steps_;

  for (Rigidbody2D* b : bodies_) b->WriteBack();
  // Step has returned and the poses are written, so handlers see this step's positions and Box2D
  // is no longer locked.
  reports_->Deliver();
}

}  // namespace eng
