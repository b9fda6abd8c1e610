/*
 * Plain float vectors, a colour and small numeric helpers, passed by value and with no shared
 * state. Vec2 does the work in the plane, rotation included; Vec3 adds z and converts to and from
 * Vec2. Angles are taken in degrees and turned into radians only where cos and sin need them.
 */
#pragma once
// Small value types shared by every engine module.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.f;
constexpr float kRadToDeg = 180.f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Exact comparison of both floats, with no tolerance.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  float Dot(Vec2 o) const { return x * o.x + y * o.y; }
  // Counter-clockwise with y up: {1, 0} turned by 90 gives about {0, 1}.
  Vec2 Rotated(float degrees) const {
    float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {x * c - y * s, x * s + y * c};
  }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed where a Vec3 is wanted; z is then 0.
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  // t is not clamped: outside 0..1 the channels run past p or q.
  static constexpr Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
  }
};

// If lo is above hi, the result is hi.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float cur, float target, float maxDelta) {
  // Returns the target itself on the last step, so repeated calls arrive exactly and do not swing
  // around it: from 3 to 10 by 4 gives 7, then 10.
  if (std::abs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}

// Counters and balances stop at their type's ends instead of wrapping: a coin total, a session
// count or a timestamp that overflowed would turn into a huge loss or a time in the past.
template <typename T>
constexpr T SaturatingAdd(T a, T b) {
  T sum{};
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum can only overflow when both operands have the same sign, so the sign of b tells which
  // end was passed.
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}
template <typename T>
constexpr T SaturatingSub(T a, T b) {
  T difference{};
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  // Taking away a negative overflows upwards, anything else downwards. For unsigned types b < 0 is
  // false, so 3 - 5 gives 0.
  return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace eng
