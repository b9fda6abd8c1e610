/*
 * Answers casts and point tests against the current world's Box2D world. Area queries run in two
 * stages: a bounding-box query fills a Gather with candidate fixtures, then an exact shape test
 * decides among them. Rays go through Nearest, which shortens the ray as hits come in. Both
 * callbacks filter by layer mask and pass over colliders that are no longer alive. HitOn packs the
 * result of a cast, and an empty RaycastHit2D or a null pointer stands for no hit.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/b2_distance.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/Box2D.h"

namespace eng {
namespace {

bool InMask(const Collider2D* c, uint32_t mask) {
  int layer = c->layer();
  // The range test comes first because shifting a 32-bit mask by a negative count, or by 32 or
  // more, is undefined. Layer 3 passes mask 0b1000; layers -1 and 32 match nothing, not even
  // AllLayers.
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

RaycastHit2D HitOn(Collider2D* c, Vec2 point, Vec2 normal, float distance, float fraction) {
  RaycastHit2D hit;
  hit.object = c->object();
  hit.collider = c;
  hit.rigidbody = c->attachedRigidbody();
  hit.point = point;
  hit.normal = normal;
  hit.distance = distance;
  hit.fraction = fraction;
  return hit;
}

class Gather final : public b2QueryCallback {
 public:
  explicit Gather(uint32_t mask) : mask_(mask) {}
  bool ReportFixture(b2Fixture* f) override {
    Collider2D* c = ColliderOf(f);
    // Box2D reports a fixture once per child shape it finds, so a chain can come up several times;
    // the search keeps found free of repeats.
    if (c && c->IsAlive() && InMask(c, mask_) &&
        std::find(found.begin(), found.end(), f) == found.end())
      found.push_back(f);
    return true;
  }
  std::vector<b2Fixture*> found;

 private:
  uint32_t mask_;
};

class Nearest final : public b2RayCastCallback {
 public:
  explicit Nearest(uint32_t mask) : mask_(mask) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                      float fraction) override {
    Collider2D* c = ColliderOf(f);
    if (!c || !c->IsAlive() || !InMask(c, mask_)) return -1;  // look past it
    // Box2D reports fixtures in no fixed order, so each accepted hit overwrites the last. After
    // hits at 0.7 and 0.4, a fixture at 0.5 is no longer reported and 0.4 stands.
    hit = c;
    at = point;
    n = normal;
    this->fraction = fraction;
    return fraction;  // only nearer ones from now on
  }
  Collider2D* hit = nullptr;
  b2Vec2 at, n;
  float fraction = 1;

 private:
  uint32_t mask_;
};

}  // namespace

int Physics2D::NameToLayer(const std::string& name) { return World::Current().LayerIndex(name); }

uint32_t Physics2D::GetMask(const std::vector<std::string>& layerNames) {
  return PhysicsSystem::LayerMask(layerNames);
}

RaycastHit2D Physics2D::BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                                const std::string& layerName) {
  int layer = NameToLayer(layerName);
  // An unknown name gives no hit instead of falling back to all layers.
  if (layer < 0 || layer >= 32) return {};
  return BoxCast(origin, size, angle, direction, distance, 1u << layer);
}

RaycastHit2D Physics2D::BoxCast(Vec2 origin, Vec2 size, float angle, Vec2 direction, float distance,
                                uint32_t layerMask) {
  // Written as a negated test so that NaN sizes are turned away along with zero and negative ones.
  if (!(size.x > 0 && size.y > 0)) return {};
  b2World& world = PhysicsSystem::Current().world();
  float length = direction.Length();
  // A direction too short to normalise turns the cast into an overlap test at the origin.
  Vec2 dir = length > 1e-9f ? direction / length : Vec2{};
  float travel = length > 1e-9f ? std::max(0.f, distance) : 0.f;
  b2Vec2 move = ToB2(dir * travel);

  b2PolygonShape box;
  // SetAsBox takes half extents; the lower bound keeps a very thin box from collapsing into a
  // degenerate polygon.
  box.SetAsBox(std::max(size.x * 0.5f, b2_linearSlop), std::max(size.y * 0.5f, b2_linearSlop));
  b2Transform start(ToB2(origin), b2Rot(ToRadians(angle)));
  // The box slides without turning, so the union of its start and end bounds covers the whole
  // path. A 2 by 2 box at the origin moved 5 to the right needs x from about -1 to 6.
  b2AABB sweep;
  box.ComputeAABB(&sweep, start, 0);
  b2AABB end;
  end.lowerBound = sweep.lowerBound + move;
  end.upperBound = sweep.upperBound + move;
  sweep.Combine(end);

  Gather gather(layerMask);
  world.QueryAABB(&gather, sweep);

  RaycastHit2D best;
  float bestFraction = 2;
  b2DistanceProxy boxProxy;
  boxProxy.Set(&box, 0);
  for (b2Fixture* f : gather.found) {
    const b2Shape* shape = f->GetShape();
    const b2Transform& xf = f->GetBody()->GetTransform();
    for (int32 child = 0; child < shape->GetChildCount(); ++child) {
      // Gather collects whole fixtures, so children that lie off the path are dropped here.
      if (!b2TestOverlap(f->GetAABB(child), sweep)) continue;
      Collider2D* c = ColliderOf(f);
      if (b2TestOverlap(shape, child, &box, 0, xf, start)) {
        // The first overlap found settles the result: both comparisons with bestFraction are
        // strict, so nothing later can replace a fraction of 0.
        if (bestFraction > 0) {
          best = HitOn(c, origin, -dir, 0, 0);
          bestFraction = 0;
        }
        continue;
      }
      if (travel <= 0) continue;
      // The obstacle is proxy A and stays put while the box, proxy B, moves, so the normal points
      // from the obstacle toward the box.
      b2ShapeCastInput in;
      in.proxyA.Set(shape, child);
      in.proxyB = boxProxy;
      in.transformA = xf;
      in.transformB = start;
      in.translationB = move;
      b2ShapeCastOutput out;
      // Lambda is the share of the path covered before contact: 0.25 of a travel of 8 gives a
      // distance of 2.
      if (b2ShapeCast(&out, &in) && out.lambda < bestFraction) {
        bestFraction = out.lambda;
        best = HitOn(c, FromB2(out.point), FromB2(out.normal), out.lambda * travel, out.lambda);
      }
    }
  }
  return best;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
  float length = direction.Length();
  if (length <= 1e-9f || distance <= 0) return {};
  // Direction may have any length: (3, 4) with a distance of 10 ends (6, 8) away from the origin.
  // The check above also keeps out zero-length rays, which Box2D asserts against.
  Vec2 to = origin + direction * (distance / length);
  Nearest nearest(layerMask);
  PhysicsSystem::Current().world().RayCast(&nearest, ToB2(origin), ToB2(to));
  if (!nearest.hit) return {};
  return HitOn(nearest.hit, FromB2(nearest.at), FromB2(nearest.n), nearest.fraction * distance,
               nearest.fraction);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
  b2AABB box;
  box.lowerBound = ToB2(point) - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = ToB2(point) + b2Vec2(b2_linearSlop, b2_linearSlop);
  Gather gather(layerMask);
  PhysicsSystem::Current().world().QueryAABB(&gather, box);
  // The slop-sized box only finds candidates; TestPoint decides. Edge and chain shapes have no
  // inside, so they never match. When several colliders hold the point, the first one gathered is
  // returned.
  for (b2Fixture* f : gather.found)
    if (f->TestPoint(ToB2(point))) return ColliderOf(f);
  return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, uint32_t layerMask) {
  b2AABB box;
  box.lowerBound = ToB2(point) - b2Vec2(b2_linearSlop, b2_linearSlop);
  box.upperBound = ToB2(point) + b2Vec2(b2_linearSlop, b2_linearSlop);
  Gather gather(layerMask);
  PhysicsSystem::Current().world().QueryAABB(&gather, box);
  std::vector<Collider2D*> out;
  // One collider can have several fixtures over the point, so colliders are checked for repeats as
  // well.
  for (b2Fixture* f : gather.found)
    if (f->TestPoint(ToB2(point)))
      if (Collider2D* c = ColliderOf(f); c && std::find(out.begin(), out.end(), c) == out.end())
        out.push_back(c);
  return out;
}

Vec2 Physics2D::gravity() { return PhysicsSystem::Current().gravity(); }
void Physics2D::gravity(Vec2 g) { PhysicsSystem::Current().gravity(g); }
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  PhysicsSystem::Current().IgnoreLayerCollision(a, b, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
  // Indices outside the layer list count as colliding, so this reports them as not ignored.
  return !PhysicsSystem::Current().LayersCollide(a, b);
}

}  // namespace eng
