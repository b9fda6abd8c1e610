#pragma once
// Conversions between the engine's values and Box2D's. Only physics sources include this.
#include <box2d/box2d.h>

#include "engine/core/Math.h"

namespace eng {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline float ToRadians(float degrees) { return degrees * kDegToRad; }
inline float ToDegrees(float radians) { return radians * kRadToDeg; }

// A rigid pose (no scale), as Box2D bodies have.
struct Pose2D {
  Vec2 position;
  float degrees = 0;
  Vec2 ToWorld(Vec2 local) const { return position + local.Rotated(degrees); }
  Vec2 ToLocal(Vec2 world) const { return (world - position).Rotated(-degrees); }
};

}  // namespace eng
