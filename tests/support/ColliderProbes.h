#pragma once
// Points just inside every solid collider of a world, for tests that check that what the player
// sees covers what the physics feels.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Colliders.h"

namespace probes {

using eng::Vec2;

// How far inside a collider's edge the probes sit: within the 0.06 m outline drawn on it.
constexpr float kInset = 0.04f;

// Points just inside a polygon's corners, along the bisector of each corner (the polygon in
// either winding, convex or not).
inline std::vector<Vec2> InsideCorners(const std::vector<Vec2>& p) {
  float area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % p.size()];
    area += a.x * b.y - b.x * a.y;
  }
  float inward = area > 0 ? 1.f : -1.f;
  std::vector<Vec2> out;
  for (size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[(i + p.size() - 1) % p.size()], v = p[i], b = p[(i + 1) % p.size()];
    auto normal = [&](Vec2 from, Vec2 to) {
      Vec2 d = to - from;
      float len = std::sqrt(d.x * d.x + d.y * d.y);
      return len > 0 ? Vec2{-d.y / len * inward, d.x / len * inward} : Vec2{};
    };
    Vec2 n = normal(a, v) + normal(v, b);
    float len = std::sqrt(n.x * n.x + n.y * n.y);
    if (len > 1e-4f) out.push_back(v + n * (kInset / len));
  }
  return out;
}

struct Probe {
  std::string where;
  Vec2 world;
};

// Probes of every collider for which `wanted` holds (by default the solid ones: a trigger is a
// zone, not a surface).
template <class Wanted>
std::vector<Probe> ColliderProbes(eng::World& world, Wanted wanted) {
  std::vector<Probe> out;
  auto add = [&](eng::Collider2D* c, const std::vector<Vec2>& local) {
    for (Vec2 p : local) out.push_back({c->object()->name, c->object()->TransformPoint(p)});
  };
  for (auto* c : world.FindObjectsOfType<eng::Collider2D>()) {
    if (!wanted(*c)) continue;
    if (auto* box = dynamic_cast<eng::BoxCollider2D*>(c)) {
      Vec2 h = box->size() / 2, o = box->offset();
      float r = box->angle() * eng::kPi / 180, cs = std::cos(r), sn = std::sin(r);
      std::vector<Vec2> corners;
      for (Vec2 k : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        corners.push_back(o + Vec2{k.x * cs - k.y * sn, k.x * sn + k.y * cs});
      add(c, InsideCorners(corners));
    } else if (auto* poly = dynamic_cast<eng::PolygonCollider2D*>(c)) {
      std::vector<Vec2> pts;
      for (Vec2 p : poly->points()) pts.push_back(p + c->offset());
      add(c, InsideCorners(pts));
    } else if (auto* circle = dynamic_cast<eng::CircleCollider2D*>(c)) {
      eng::Vec3 s = c->object()->lossyScale();
      float k = std::min(std::abs(s.x), std::abs(s.y));
      float r = circle->radius() - kInset / (k > 0 ? k : 1);
      std::vector<Vec2> rim;
      for (int i = 0; i < 8; ++i) {
        float a = 2 * eng::kPi * float(i) / 8;
        rim.push_back(c->offset() + Vec2{std::cos(a), std::sin(a)} * r);
      }
      add(c, rim);
    }
  }
  return out;
}

inline std::vector<Probe> ColliderProbes(eng::World& world) {
  return ColliderProbes(world, [](const eng::Collider2D& c) { return !c.isTrigger(); });
}

}  // namespace probes
