#pragma once
#include <cmath>
// The physics module's own view of Box2D: the conversions between the engine's values and
// Box2D's, and the parts of the components that hold Box2D objects. Only sources under
// engine/physics include this; everything outside sees the components alone, and game targets
// cannot include a Box2D header at all (the build refuses it).
#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"

namespace eng {

// Box2D asserts on a position or angle that is not finite. The loader keeps every number of a
// scene within kMaxSceneNumber, but products of nested scales can still overflow, so nothing
// reaches Box2D past these bounds.
inline constexpr float kMaxWorldCoordinate = 1e7f;
inline float ToWorldNumber(float v) {
  if (!(v == v)) return 0.f;  // NaN
  return v < -kMaxWorldCoordinate ? -kMaxWorldCoordinate
                                  : (v > kMaxWorldCoordinate ? kMaxWorldCoordinate : v);
}
inline b2Vec2 ToB2(Vec2 v) { return {ToWorldNumber(v.x), ToWorldNumber(v.y)}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline float ToRadians(float degrees) { return ToWorldNumber(degrees) * kDegToRad; }
inline float ToDegrees(float radians) { return radians * kRadToDeg; }

// A rigid pose (no scale), as Box2D bodies have.
struct Pose2D {
  Vec2 position;
  float degrees = 0;
  Vec2 ToWorld(Vec2 local) const { return position + local.Rotated(degrees); }
  Vec2 ToLocal(Vec2 world) const { return (world - position).Rotated(-degrees); }
};

// The collider a fixture belongs to (each fixture carries its collider as user data).
inline Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// Where a joint's two bodies are when it is made, handed to each kind's Make.
struct Joint2D::Frames {
  b2Body* self;
  b2Body* other;      // the connected body, or the world's ground
  b2Vec2 selfAnchor;  // in each body's frame
  b2Vec2 otherAnchor;
  float selfToBodyDegrees;  // this object's turn relative to its body
  float referenceRadians;   // self's angle minus other's at the start
};

}  // namespace eng
