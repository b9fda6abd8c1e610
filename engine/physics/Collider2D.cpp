/*
 * Turns a collider's settings and its object's pose into Box2D fixtures and keeps them matching as
 * the object moves, changes layer or changes body. Attach picks a body, either that of a
 * Rigidbody2D found through the parents or a static one of its own, then ComputePlacement says
 * where the shape lies in that body's frame and BuildShapes fills it through ShapeBuilder. Setters
 * rebuild at once, while changes of pose, parent and layer wait for SyncBeforeStep. The fixtures_
 * list ties it together: whatever destroys fixtures must also empty it.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonPartition.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/Box2D.h"

namespace eng {

// Returns the complaint as text, or an empty string when the value passes; zero passes here but
// not in CheckPositive.
std::string CheckNotNegative(const float& v) { return v < 0 ? "must not be negative" : ""; }
std::string CheckPositive(const float& v) { return v > 0 ? "" : "must be greater than 0"; }

// The tolerances absorb rounding when a placement is recomputed, so a child carried along by its
// body keeps its fixtures. Angles are compared as plain numbers: 180 and -180 count as different,
// which costs only a rebuild.
bool ShapePlacement::Near(const ShapePlacement& o) const {
  auto close = [](float a, float b, float tol) { return std::abs(a - b) <= tol; };
  return close(position.x, o.position.x, 1e-5f) && close(position.y, o.position.y, 1e-5f) &&
         close(degrees, o.degrees, 1e-4f) && close(scale.x, o.scale.x, 1e-6f) &&
         close(scale.y, o.scale.y, 1e-6f);
}

// ShapeBuilder ---------------------------------------------------------------------------------

ShapeBuilder::ShapeBuilder(Collider2D& c, b2Body* body, const ShapePlacement& p)
    : collider_(c), body_(body), placement_(p) {}

// The order matters: offset first, so that it is scaled and turned with the shape, and position
// last. With offset (1,0), scale (2,1), no rotation and position (5,0), the point (1,0) becomes
// (2,0), then (4,0), then (9,0).
Vec2 ShapeBuilder::ToBody(Vec2 local) const {
  Vec2 l = local + collider_.offset_;
  Vec2 scaled{l.x * placement_.scale.x, l.y * placement_.scale.y};
  return placement_.position + scaled.Rotated(placement_.degrees);
}

// CreateFixture clones the shape, so callers may pass a local one. The user data leads from a
// fixture back to its collider.
void ShapeBuilder::Add(const b2Shape& shape) {
  const Collider2D& c = collider_;
  b2FixtureDef def;
  def.friction = c.friction_;
  def.restitution = c.bounciness_;
  def.isSensor = c.isTrigger_;
  // A trigger is a region, not matter: it adds nothing to its body's mass.
  def.density = c.isTrigger_ ? 0.f : c.density_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&collider_);
  def.shape = &shape;
  collider_.fixtures_.push_back(body_->CreateFixture(&def));
}

void ShapeBuilder::AddConvex(const std::vector<Vec2>& local) {
  std::vector<Vec2> pts;
  for (Vec2 p : local) pts.push_back(ToBody(p));
  // Box2D welds points closer than half a slop and needs an area left over.
  const float weld = 0.5f * b2_linearSlop;
  // Measured after scaling, since a fair-sized polygon can shrink to nothing. The area is taken
  // without its sign because a mirroring scale flips the winding, and Set builds its own hull
  // whatever the order.
  bool usable = pts.size() >= 3 && pts.size() <= size_t(b2_maxPolygonVertices) &&
                std::abs(polygon::SignedArea2(pts)) > 4 * b2_linearSlop * b2_linearSlop;
  for (size_t i = 0; usable && i < pts.size(); ++i)
    for (size_t j = i + 1; j < pts.size(); ++j)
      if ((pts[i] - pts[j]).Length() < weld) usable = false;
  if (!usable) {
    if (!collider_.warned_)
      Console::Warn(collider_.object()->Path() + ": " + collider_.TypeName() +
                    " is too small to collide at its scale");
    collider_.warned_ = true;
    return;
  }
  std::vector<b2Vec2> v;
  for (Vec2 p : pts) v.push_back(ToB2(p));
  b2PolygonShape shape;
  shape.Set(v.data(), int32(v.size()));
  Add(shape);
}

void ShapeBuilder::AddCircle(Vec2 localCenter, float radius) {
  // A Box2D circle cannot become an ellipse, so the larger axis wins: radius 0.5 at scale (2,-3)
  // gives 1.5.
  float r = radius * std::max(std::abs(placement_.scale.x), std::abs(placement_.scale.y));
  if (r < 0.5f * b2_linearSlop) return;
  b2CircleShape shape;
  shape.m_p = ToB2(ToBody(localCenter));
  shape.m_radius = r;
  Add(shape);
}

void ShapeBuilder::AddChain(const std::vector<Vec2>& local, bool loop) {
  std::vector<b2Vec2> v;
  for (Vec2 p : local) {
    b2Vec2 q = ToB2(ToBody(p));
    // Compares squares, so the limit is two slops. Each point is measured against the last one
    // kept, not its neighbour in the input, so a run of tiny steps still advances.
    if (v.empty() || b2DistanceSquared(v.back(), q) > 4 * b2_linearSlop * b2_linearSlop)
      v.push_back(q);
  }
  // CreateLoop joins the last point to the first itself; a repeated closing point would make an
  // edge of almost no length.
  if (loop && v.size() > 1 &&
      b2DistanceSquared(v.front(), v.back()) <= 4 * b2_linearSlop * b2_linearSlop)
    v.pop_back();
  if (v.size() < (loop ? 3u : 2u)) return;
  // Box2D's chains stop things on their right; ours on the left, unless a mirroring scale has
  // already turned the chain round.
  if (placement_.scale.x * placement_.scale.y > 0) std::reverse(v.begin(), v.end());
  b2ChainShape shape;
  if (loop) {
    shape.CreateLoop(v.data(), int32(v.size()));
  } else {
    size_t n = v.size();
    // The neighbours beyond the ends continue the end edges straight on: for (0,0), (1,0) they are
    // (-1,0) and (2,0).
    b2Vec2 before = v[0] + (v[0] - v[1]);
    b2Vec2 after = v[n - 1] + (v[n - 1] - v[n - 2]);
    shape.CreateChain(v.data(), int32(n), before, after);
  }
  Add(shape);
}

// Collider2D -----------------------------------------------------------------------------------

Collider2D::~Collider2D() = default;

void Collider2D::isTrigger(bool trigger) {
  isTrigger_ = trigger;
  Rebuild();
}
// Before the collider is attached this only stores the value, as Rebuild returns early; Attach
// then builds with it.
void Collider2D::friction(float f) {
  friction_ = std::max(0.f, f);
  Rebuild();
}
void Collider2D::bounciness(float b) {
  bounciness_ = std::max(0.f, b);
  Rebuild();
}
void Collider2D::density(float d) {
  density_ = std::max(0.f, d);
  Rebuild();
}
void Collider2D::offset(Vec2 o) {
  offset_ = o;
  Rebuild();
}

// Chain shapes have no inside in Box2D, so they never contain a point.
bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(ToB2(worldPoint))) return true;
  return false;
}

// Without fixtures this is a box of no size at the object's position.
Collider2D::Bounds Collider2D::bounds() const {
  Vec2 p = object() ? object()->position().xy() : Vec2{};
  Bounds b{p, p};
  bool first = true;
  for (b2Fixture* f : fixtures_)
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2AABB box;  // from the shape: a switched-off body has no broad-phase boxes
      f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), i);
      Vec2 lo = FromB2(box.lowerBound), hi = FromB2(box.upperBound);
      // The first box replaces the starting point instead of growing it: a shape spanning 2 to 3
      // on an object at 0 must not report 0 to 3.
      if (first) {
        b = {lo, hi};
        first = false;
      } else {
        b.min = {std::min(b.min.x, lo.x), std::min(b.min.y, lo.y)};
        b.max = {std::max(b.max.x, hi.x), std::max(b.max.y, hi.y)};
      }
    }
  return b;
}

void Collider2D::Rebuild() {
  if (!attached_) return;
  DestroyFixtures();
  placement_ = ComputePlacement();
  syncedEpoch_ = object()->HierarchyPoseEpoch();
  CreateFixtures();
}

void Collider2D::Awake() {
  system_ = &PhysicsSystem::Current();
  system_->Add(this);
}
void Collider2D::OnEnable() { Attach(); }
void Collider2D::OnDisable() { Detach(); }
void Collider2D::OnDestroy() {
  // Must come before system_ is cleared, because Detach needs the world to destroy the collider's
  // own body.
  Detach();
  if (system_) system_->Remove(this);
  system_ = nullptr;
}

Object* Collider2D::frameObject() const {
  return attachedBody_ ? attachedBody_->object() : object();
}

// The frame is rigid, so scale stays with the shape and distances are in world units: a body at x
// 10 and a collider at x 12, both unrotated, give position (2,0) whatever the body's scale.
ShapePlacement Collider2D::ComputePlacement() const {
  Object* self = object();
  Object* frame = frameObject();
  Vec3 s = self->lossyScale();
  if (frame == self) return {{0, 0}, 0, {s.x, s.y}};
  Pose2D f{frame->position().xy(), frame->rotation()};
  return {f.ToLocal(self->position().xy()), self->rotation() - frame->rotation(), {s.x, s.y}};
}

void Collider2D::Attach() {
  if (attached_ || !system_) return;
  if (Rigidbody2D* rb = object()->GetComponentInParent<Rigidbody2D>()) {
    body_ = rb->EnsureBody();
    attachedBody_ = rb;
    rb->AttachCollider(this);
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(object()->position().xy());
    def.angle = ToRadians(object()->rotation());
    ownBody_ = system_->world().CreateBody(&def);
    body_ = ownBody_;
  }
  attached_ = true;
  needsAttach_ = false;
  layer_ = object()->layer;
  syncedEpoch_ = object()->HierarchyPoseEpoch();
  // Needs attachedBody_ already set, as frameObject chooses the frame by it.
  placement_ = ComputePlacement();
  CreateFixtures();
}

void Collider2D::Detach() {
  if (!attached_) return;
  // Fixtures go before the body: DestroyBody would free them itself and leave fixtures_ holding
  // dead pointers.
  DestroyFixtures();
  if (ownBody_) system_->world().DestroyBody(ownBody_);
  ownBody_ = nullptr;
  if (Rigidbody2D* rb = attachedBody_) {
    attachedBody_ = nullptr;
    rb->DetachCollider(this);
    rb->RefreshMass();
  }
  body_ = nullptr;
  attached_ = false;
}

// Drops the pointers without any call into Box2D, and unlike Detach asks for a new attachment,
// which SyncBeforeStep makes if the collider is still active and enabled.
void Collider2D::ForgetBody() {
  fixtures_.clear();
  body_ = nullptr;
  attachedBody_ = nullptr;
  attached_ = false;
  needsAttach_ = true;
}

// Expects fixtures_ to be empty, since Add only appends.
void Collider2D::CreateFixtures() {
  if (!body_) return;
  ShapeBuilder builder(*this, body_, placement_);
  BuildShapes(builder);
  if (attachedBody_) attachedBody_->RefreshMass();
  // A shape moved or grown in code must meet what it now overlaps, even on a sleeping body.
  if (body_->GetType() != b2_staticBody) body_->SetAwake(true);
}

void Collider2D::DestroyFixtures() {
  for (b2Fixture* f : fixtures_) body_->DestroyFixture(f);
  fixtures_.clear();
}

// Box2D keeps its earlier verdict on existing contacts until told to filter them again.
void Collider2D::Refilter() {
  for (b2Fixture* f : fixtures_) f->Refilter();
}

void Collider2D::SyncBeforeStep(bool attachmentsChanged) {
  if (!IsAlive()) {
    Detach();  // its destruction was asked for: it leaves the simulation now
    return;
  }
  if (!attached_) {
    if (needsAttach_ && isActiveAndEnabled()) Attach();
    return;
  }
  if (object()->layer != layer_) {
    layer_ = object()->layer;
    Refilter();
  }
  uint64_t epoch = object()->HierarchyPoseEpoch();
  bool moved = epoch != syncedEpoch_;
  // A body came or went, or code moved it under another parent: it may belong elsewhere now.
  if ((attachmentsChanged || moved) &&
      object()->GetComponentInParent<Rigidbody2D>() != attachedBody_) {
    // Attach takes the new pose, layer and placement afresh, so nothing is left to sync
    // afterwards.
    Detach();
    Attach();
    return;
  }
  if (!moved) return;
  syncedEpoch_ = epoch;
  if (ownBody_)
    ownBody_->SetTransform(ToB2(object()->position().xy()), ToRadians(object()->rotation()));
  // For a collider on its own body, position and angle here are always zero, so moving it only
  // shifts the body and just a change of scale rebuilds the shape.
  ShapePlacement p = ComputePlacement();
  if (!p.Near(placement_)) {
    placement_ = p;
    DestroyFixtures();
    CreateFixtures();
  }
}

void Collider2D::RegisterBase() {
  using F = std::function<std::string(const float&)>;
  // These name the data members, not the setters, so neither the clamping nor the Rebuild of the
  // setters is involved; the lower limits are passed along as checks.
  Registry::Get()
      .Base<Collider2D>()
      .field("isTrigger", &Collider2D::isTrigger_)
      .field("friction", &Collider2D::friction_, F(CheckNotNegative))
      .field("bounciness", &Collider2D::bounciness_, F(CheckNotNegative))
      .field("density", &Collider2D::density_, F(CheckNotNegative))
      .field("offset", &Collider2D::offset_);
}

}  // namespace eng
