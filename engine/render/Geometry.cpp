/*
 * Measures polygons, cuts them into triangles and widens lines into four corners. Triangulate
 * drops outlines without area, fans convex ones and clips ears off the rest, with Cross deciding
 * turns and containment. The ears are cut on a counter-clockwise ring of indices, and each
 * triangle is flipped back when the outline ran the other way.
 */
#include "engine/render/Geometry.h"

#include <cmath>

namespace eng {
namespace {

// Positive when b lies to the left of the line from o to a in a y-up frame, zero when the three
// are collinear.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Counter-clockwise triangle; points on an edge count as inside so that a collinear
  // vertex never lets a bad ear through.
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

float SignedArea2(const std::vector<Vec2>& pts) {
  float a = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    const Vec2& p = pts[i];
    const Vec2& q = pts[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

bool IsConvex(const std::vector<Vec2>& pts) {
  size_t n = pts.size();
  if (n < 3) return false;
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    float c = Cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
    // Straight corners have no say; if all are straight, sign stays 0 and the answer is false.
    if (std::abs(c) < 1e-9f) continue;
    int s = c > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
  }
  return sign != 0;
}

void Triangulate(const std::vector<Vec2>& pts, std::vector<int>& tris, std::vector<int>& ring) {
  tris.clear();
  int n = int(pts.size());
  if (n < 3) return;
  float area = SignedArea2(pts);
  if (std::abs(area) < 1e-12f) return;
  auto add = [&tris](int a, int b, int c) { tris.insert(tris.end(), {a, b, c}); };
  if (IsConvex(pts)) {
    for (int i = 1; i + 1 < n; ++i) add(0, i, i + 1);
    return;
  }
  // Ear clipping on a counter-clockwise copy of the index ring.
  ring.resize(size_t(n));
  for (int i = 0; i < n; ++i) ring[size_t(i)] = area > 0 ? i : n - 1 - i;
  size_t i = 0, sinceEar = 0;
  // Once a full round finds no ear, sinceEar ends a loop that would otherwise never stop.
  while (ring.size() > 3 && sinceEar <= ring.size()) {
    size_t m = ring.size();
    int ia = ring[(i + m - 1) % m], ib = ring[i % m], ic = ring[(i + 1) % m];
    Vec2 a = pts[ia], b = pts[ib], c = pts[ic];
    bool ear = Cross(a, b, c) > 0;
    for (size_t k = 0; ear && k < m; ++k) {
      int ik = ring[k];
      if (ik == ia || ik == ib || ik == ic) continue;
      if (InTriangle(pts[ik], a, b, c)) ear = false;
    }
    if (ear) {
      if (area > 0)
        add(ia, ib, ic);
      else
        add(ic, ib, ia);  // keep the outline's own winding
      ring.erase(ring.begin() + long(i % m));
      // i now names the cut corner's successor; cutting the last of 5 wraps it from 4 to 0.
      i = i % ring.size();
      sinceEar = 0;
    } else {
      i = (i + 1) % m;
      ++sinceEar;
    }
  }
  // A self-touching or partly collinear outline can leave no clean ear; fan the rest rather
  // than drop it.
  for (size_t k = 1; k + 1 < ring.size(); ++k) {
    if (area > 0)
      add(ring[0], ring[k], ring[k + 1]);
    else
      add(ring[k + 1], ring[k], ring[0]);
  }
}

std::vector<std::array<int, 3>> Triangulate(const std::vector<Vec2>& pts) {
  std::vector<int> flat, ring;
  Triangulate(pts, flat, ring);
  std::vector<std::array<int, 3>> tris;
  for (size_t i = 0; i + 2 < flat.size(); i += 3)
    tris.push_back({flat[i], flat[i + 1], flat[i + 2]});
  return tris;
}

std::vector<Vec2> ThickSegment(Vec2 a, Vec2 b, float thickness) {
  Vec2 d = b - a;
  float len = d.Length();
  if (len <= 0) return {};
  // From (0,0) to (10,0) with thickness 2, n is (0,1) and the corners are (0,1), (10,1), (10,-1),
  // (0,-1).
  Vec2 n = Vec2{-d.y, d.x} * (thickness / 2 / len);
  return {a + n, b + n, b - n, a - n};
}

}  // namespace eng
