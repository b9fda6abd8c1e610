/*
 * Pushes or pulls the dynamic bodies that touch the trigger colliders on the effector's object.
 * Awake puts the effector on the physics system's list, OnDestroy takes it off, and in between the
 * system calls Apply before each Box2D step. Apply reads the contacts left by the previous step,
 * so a body is affected only once a step has found it touching.
 */
#include "engine/physics/PointEffector2D.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/Box2D.h"

namespace eng {
namespace {
// Closer than this the fall-off stops growing, so a body at the centre is not flung away.
constexpr float kMinDistance = 0.1f;
}  // namespace

void PointEffector2D::Register() {
  auto& r = Registry::Get();
  // The names are listed in the enumerators' order with no values beside them, so both lists have
  // to change together.
  r.Enum<EffectorForceMode2D>("EffectorForceMode2D",
                              {"Constant", "InverseLinear", "InverseSquared"});
  r.Enum<EffectorSelection2D>("EffectorSelection2D", {"Rigidbody", "Collider"});
  r.Type<PointEffector2D>("PointEffector2D")
      .field("forceMagnitude", &PointEffector2D::forceMagnitude)
      .field("forceMode", &PointEffector2D::forceMode)
      .field("distanceScale", &PointEffector2D::distanceScale)
      .field("forceTarget", &PointEffector2D::forceTarget)
      .field("drag", &PointEffector2D::drag)
      .field("angularDrag", &PointEffector2D::angularDrag)
      .field("colliderMask", &PointEffector2D::colliderMask);
}

float PointEffector2D::ForceAt(float distance) const {
  // The scale is applied before the lower bound. With magnitude 10 and scale 1, distance 2 gives 5
  // for InverseLinear and 2.5 for InverseSquared; distance 0.05 counts as 0.1 and gives 100 and
  // 1000.
  float d = std::max(distance * distanceScale, kMinDistance);
  switch (forceMode) {
    case EffectorForceMode2D::InverseLinear:
      return forceMagnitude / d;
    case EffectorForceMode2D::InverseSquared:
      return forceMagnitude / (d * d);
    default:
      return forceMagnitude;
  }
}

void PointEffector2D::Awake() {
  system_ = &PhysicsSystem::Current();
  system_->Add(this);
}

void PointEffector2D::OnDestroy() {
  if (system_) system_->Remove(this);
  system_ = nullptr;
}

uint32_t PointEffector2D::Mask() {
  // Names are looked up again only when the list differs from the one last used. A list with only
  // unknown names gives 0 and acts on nothing, unlike an empty list.
  if (!maskResolved_ || colliderMask != maskNames_) {
    maskNames_ = colliderMask;
    mask_ = colliderMask.empty() ? ~0u : PhysicsSystem::LayerMask(colliderMask);
    maskResolved_ = true;
  }
  return mask_;
}

void PointEffector2D::Apply(float dt) {
  if (!IsAlive() || !isActiveAndEnabled()) return;
  uint32_t mask = Mask();
  Vec2 source = object()->position().xy();
  // This form stays above 0 and at most 1 however large the drag, so damping cannot reverse a
  // velocity. A dt of 0.02 with drag 5 keeps 1 / 1.1, about 0.91.
  float linearKeep = 1.f / (1.f + dt * std::max(0.f, drag));
  float angularKeep = 1.f / (1.f + dt * std::max(0.f, angularDrag));
  // A body touching several of our shapes, or with several shapes inside, is pushed once.
  std::vector<const void*> done;
  for (auto& comp : object()->components()) {
    auto* trigger = dynamic_cast<Collider2D*>(comp.get());
    if (!trigger || !trigger->IsAlive() || !trigger->isTrigger() || !trigger->body()) continue;
    for (b2ContactEdge* e = trigger->body()->GetContactList(); e; e = e->next) {
      b2Contact* contact = e->contact;
      if (!contact->IsTouching()) continue;
      b2Fixture* mine = contact->GetFixtureA();
      b2Fixture* theirs = contact->GetFixtureB();
      // The trigger can be either fixture of the contact. The second test drops contacts that
      // belong to other colliders on the same body, since the list covers the whole body.
      if (ColliderOf(mine) != trigger) std::swap(mine, theirs);
      if (ColliderOf(mine) != trigger) continue;
      Collider2D* other = ColliderOf(theirs);
      b2Body* body = theirs->GetBody();
      if (!other || body->GetType() != b2_dynamicBody || !((mask >> other->layer()) & 1u)) continue;
      bool atCollider = forceTarget == EffectorSelection2D::Collider;
      // The key decides what counts as one target: a body with two fixtures inside is pushed once
      // in Rigidbody mode and once per fixture in Collider mode.
      const void* key = atCollider ? static_cast<const void*>(theirs) : body;
      if (std::find(done.begin(), done.end(), key) != done.end()) continue;
      done.push_back(key);

      b2Vec2 target = atCollider ? theirs->GetAABB(0).GetCenter() : body->GetWorldCenter();
      Vec2 away = FromB2(target) - source;
      float distance = away.Length();
      // Dividing by distance makes away a unit vector. A target right on the source has no
      // direction and gets no force, but drag still applies.
      if (distance > 1e-6f && forceMagnitude != 0)
        body->ApplyForce(ToB2(away * (ForceAt(distance) / distance)), target, true);
      if (drag > 0) body->SetLinearVelocity(linearKeep * body->GetLinearVelocity());
      if (angularDrag > 0) body->SetAngularVelocity(angularKeep * body->GetAngularVelocity());
    }
  }
}

}  // namespace eng
