#pragma once
// Contacts and overlaps recorded during Box2D's callbacks and handed to components after the step.
//
// - Reports are counted per pair of objects, not per pair of shapes: begin fires when the first
//   shapes of two objects start touching, end when the last stop. Solid contacts and trigger
//   overlaps are counted apart. The objects are the ones carrying the colliders: a collider on
//   a child of a body reports to that child.
// - Counting runs over everything recorded since the last delivery, so a shape rebuilt in code
//   (its old fixture ends, its new one begins in the next step) tells the objects nothing.
// - Each report goes to every live component of both objects, with the other side's object, body
//   and collider as handles, so handlers may create and destroy objects freely. A begin is only
//   delivered while both objects are alive (a handler destroying one stops the rest of it), and
//   an end only to the sides that got the begin.
// - A contact's point is the middle of its manifold points and its normal points from the other
//   object toward the one told; an overlap's point is the middle of the two shapes' common
//   bounds, with no normal. Relative velocity is the other's minus ours at that point, taken
//   when Box2D reported it (for a begin: the approach, before the solver answered it).
// - Destroying or switching off a body ends its contacts: the survivor gets the end after the
//   next step, carrying the handles it got with the begin. For a destroyed object `other` then
//   reads none, yet still compares equal to the handle given at the begin.
// - Every solid begin is also told once per pair, after both sides heard it, to the subscribers
//   of `hits`, with an estimate of how hard the two met: for effects and sounds, not for rules.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class b2Contact;

namespace eng {

// How hard two objects met when they began to touch.
struct Hit {
  Handle<Object> a, b;
  Handle<Component> bodyA, bodyB;  // none for ground without a body
  Vec2 point;
  Vec2 normal;              // unit, from a toward b
  float approachSpeed = 0;  // metres per second along the normal; 0 when they were not closing
  // Newton-seconds: the approach times the pair's reduced mass, a static or kinematic side
  // counting as immovable (about what the solver spends stopping them, before any bounce).
  float impulse = 0;
};

class ContactReports {
 public:
  Event<const Hit&> hits;

  void Deliver();
  size_t pending() const { return pending_.size(); }
  size_t touchingPairs() const { return pairs_.size(); }

 private:
  friend class PhysicsSystem;  // its Box2D callbacks record here
  void RecordBegin(b2Contact* contact) { Record(contact, true); }
  void RecordEnd(b2Contact* contact) { Record(contact, false); }

  struct Side {
    uint64_t key = 0;  // the object's identity, still valid once it is gone
    Handle<Object> object;
    Handle<Component> body;
    Handle<Component> collider;
    Vec2 velocity;
  };
  struct Report {
    bool begin = true;
    bool trigger = false;
    Side side[2];  // side[0].key < side[1].key
    Vec2 point;
    Vec2 normal;  // from side 0 toward side 1
  };
  struct PairKey {
    uint64_t a = 0, b = 0;
    bool trigger = false;
    bool operator==(const PairKey&) const = default;
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const {
      return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ (k.b + (k.trigger ? 1 : 0)));
    }
  };
  struct Pair {
    int count = 0;  // touching shape pairs
    int heard = 0;  // bit s: side s got the begin, so it gets the end
    Report opened;  // the handles given with the begin
  };

  void Record(b2Contact* contact, bool begin);
  static PairKey KeyOf(const Report& r) { return {r.side[0].key, r.side[1].key, r.trigger}; }
  // Sends to the sides in `sides` (bits) and returns those that were reached.
  static int Send(const Report& r, bool begin, int sides = 3);
  void TellHit(const Report& r);

  std::vector<Report> pending_;
  std::unordered_map<PairKey, Pair, PairHash> pairs_;
};

}  // namespace eng
