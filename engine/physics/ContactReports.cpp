/*
 * Box2D's callbacks end in Record, which copies what is needed out of the contact into a Report
 * and queues it in pending_, telling nobody yet. Deliver later takes the whole queue, replays it
 * on the shape counts that pairs_ keeps from one delivery to the next, and compares each pair's
 * count before and after. From that it decides whether Send tells the components of a begin, an
 * end, both or nothing, and whether TellHit follows a begin.
 */
#include "engine/physics/ContactReports.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/Box2D.h"

namespace eng {
namespace {

// Slot in the high half, generation in the low: slot 3, generation 2 gives 0x300000002, so a
// reused slot with a new generation counts as another object.
uint64_t Identity(const Object* o) { return (uint64_t(o->Slot()) << 32) | o->Generation(); }

// From the shapes, not the fixtures' broad-phase boxes: a body being switched off has lost those.
b2AABB BoundsOf(b2Fixture* f) {
  b2AABB box;
  f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
  return box;
}

Vec2 OverlapMiddle(b2Fixture* a, b2Fixture* b) {
  b2AABB p = BoundsOf(a), q = BoundsOf(b);
  // Shapes already apart still give a usable point: spans 0 to 2 and 3 to 5 give lo 3 and hi 2, so
  // the middle of the gap, 2.5.
  b2Vec2 lo = b2Max(p.lowerBound, q.lowerBound), hi = b2Min(p.upperBound, q.upperBound);
  return FromB2(0.5f * (lo + hi));
}

}  // namespace

void ContactReports::Record(b2Contact* contact, bool begin) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* ca = ColliderOf(fa);
  Collider2D* cb = ColliderOf(fb);
  if (!ca || !cb || !ca->object() || !cb->object()) return;
  Report r;
  r.begin = begin;
  r.trigger = fa->IsSensor() || fb->IsSensor();
  // Solid shapes that have separated have no manifold points left, so their end takes the bounds
  // branch and its normal stays unset.
  if (!r.trigger && contact->GetManifold()->pointCount > 0) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = contact->GetManifold()->pointCount;
    b2Vec2 sum(0, 0);
    for (int i = 0; i < n; ++i) sum += wm.points[i];
    r.point = FromB2((1.f / float(n)) * sum);
    r.normal = FromB2(wm.normal);
  } else {
    r.point = OverlapMiddle(fa, fb);
  }
  // Velocities are taken now: at a begin that is the approach, before the solver answers it.
  b2Vec2 at = ToB2(r.point);
  Collider2D* cs[2] = {ca, cb};
  b2Fixture* fs[2] = {fa, fb};
  for (int s = 0; s < 2; ++s) {
    Side& side = r.side[s];
    Object* o = cs[s]->object();
    side.key = Identity(o);
    side.object = o;
    side.body = Handle<Component>(cs[s]->attachedRigidbody());
    side.collider = Handle<Component>(cs[s]);
    side.velocity = FromB2(fs[s]->GetBody()->GetLinearVelocityFromWorldPoint(at));
  }
  // Two colliders of one object share a key; such a contact is dropped, which also keeps the order
  // of the sides strict.
  if (r.side[0].key == r.side[1].key) return;
  // Box2D may name the same two objects in either order. Sorting by key gives both orders one
  // PairKey, and the normal flips with the swap to keep pointing from side 0 to side 1.
  if (r.side[0].key > r.side[1].key) {
    std::swap(r.side[0], r.side[1]);
    r.normal = -r.normal;
  }
  pending_.push_back(std::move(r));
}

int ContactReports::Send(const Report& r, bool begin, int sides) {
  int reached = 0;
  std::vector<Handle<Component>> targets;
  for (int s = 0; s < 2; ++s) {
    if (!((sides >> s) & 1)) continue;
    Object* self = r.side[s].object.get();
    if (!self) continue;
    const Side& me = r.side[s];
    const Side& other = r.side[1 - s];
    Contact c;
    c.other = other.object;
    c.otherBody = other.body;
    c.otherCollider = other.collider;
    c.collider = me.collider;
    c.relativeVelocity = other.velocity - me.velocity;
    c.point = r.point;
    c.normal = s == 0 ? -r.normal : r.normal;  // from the other object toward this one
    // Handles are gathered first because a handler may change the component list; each is resolved
    // again just before its call.
    targets.clear();
    for (auto& comp : self->components()) targets.push_back(comp.get());
    for (auto& h : targets) {
      // Nothing begins with an object that a handler has just destroyed.
      if (begin && (!r.side[0].object || !r.side[1].object)) return reached;
      Component* comp = h.get();
      if (!comp || !comp->isActiveAndEnabled()) continue;
      reached |= 1 << s;
      if (r.trigger)
        begin ? comp->OnOverlapBegin(c) : comp->OnOverlapEnd(c);
      else
        begin ? comp->OnContactBegin(c) : comp->OnContactEnd(c);
    }
  }
  return reached;
}

void ContactReports::TellHit(const Report& r) {
  if (r.trigger || !hits.HasSubscribers()) return;
  auto massOf = [](const Side& side) {
    auto* body = dynamic_cast<Rigidbody2D*>(side.body.get());
    return body && body->bodyType() == RigidbodyType2D::Dynamic ? body->mass() : 0.f;
  };
  Hit hit;
  hit.a = r.side[0].object;
  hit.b = r.side[1].object;
  hit.bodyA = r.side[0].body;
  hit.bodyB = r.side[1].body;
  hit.point = r.point;
  hit.normal = r.normal;
  // The normal runs from side 0 to side 1, so closing gives a negative dot product: side 0 moving
  // at 3 along it toward a resting side 1 gives 3.
  hit.approachSpeed = std::max(0.f, -(r.side[1].velocity - r.side[0].velocity).Dot(r.normal));
  float ma = massOf(r.side[0]), mb = massOf(r.side[1]);
  // Masses 2 and 6 give 12 / 8 = 1.5; against an immovable side, whose mass reads 0, the other's
  // full mass counts.
  float reduced = ma > 0 && mb > 0 ? ma * mb / (ma + mb) : std::max(ma, mb);
  hit.impulse = hit.approachSpeed * reduced;
  hits(hit);
}

void ContactReports::Deliver() {
  if (pending_.empty()) return;
  std::vector<Report> batch;
  batch.swap(pending_);  // handlers may record more (destroying bodies): those wait a step

  // How each pair's count moves over the batch, in the order pairs first appear.
  struct Net {
    PairKey key;
    int before = 0;
    long lastEnd = -1;
    bool begun = false;
  };
  std::vector<Net> nets;
  std::unordered_map<PairKey, size_t, PairHash> netOf;
  for (size_t i = 0; i < batch.size(); ++i) {
    const Report& r = batch[i];
    PairKey key = KeyOf(r);
    Pair& pair = pairs_[key];
    auto [it, fresh] = netOf.try_emplace(key, nets.size());
    if (fresh) nets.push_back({key, pair.count});
    Net& net = nets[it->second];
    if (r.begin) {
      // The opening report is kept just for a pair that was apart before the batch. A rebuilt
      // shape takes the count 1, 0, 1 and leaves the earlier one in place.
      if (pair.count++ == 0 && net.before == 0 && !net.begun) {
        pair.opened = r;
        net.begun = true;
      }
    } else {
      if (pair.count > 0) --pair.count;
      net.lastEnd = long(i);
    }
  }

  for (const Net& net : nets) {
    auto it = pairs_.find(net.key);
    if (it == pairs_.end()) continue;
    Pair& pair = it->second;
    int after = pair.count;
    Report opened = pair.opened;
    // The end keeps the objects, bodies and normal of the begin, and takes its point and
    // velocities from the last end recorded in the batch.
    auto ending = [&] {
      Report end = opened;
      end.begin = false;
      if (net.lastEnd >= 0) {
        const Report& last = batch[size_t(net.lastEnd)];
        end.point = last.point;
        for (int s = 0; s < 2; ++s) {
          end.side[s].velocity = last.side[s].velocity;
          if (last.side[s].collider) end.side[s].collider = last.side[s].collider;
        }
      }
      return end;
    };
    if (net.before == 0 && after > 0) {
      pair.heard = Send(opened, true);
      if (pair.heard) TellHit(opened);
    } else if (net.before > 0 && after == 0) {
      int heard = pair.heard;
      Report end = ending();
      pairs_.erase(it);
      if (heard) Send(end, false, heard);
      continue;
    } else if (net.before == 0 && after == 0 && net.begun) {
      // Touched and parted within one batch: the begin is still told, then the end to the sides it
      // reached.
      Report end = ending();
      pairs_.erase(it);
      if (int heard = Send(opened, true)) {
        TellHit(opened);
        Send(end, false, heard);
      }
      continue;
    }
    // An end without a counted begin leaves an empty entry, made by the lookup above; it is
    // removed so touchingPairs stays right.
    if (after == 0) pairs_.erase(net.key);
  }
}

}  // namespace eng
