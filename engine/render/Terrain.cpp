#include "engine/render/Terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Geometry.h"

namespace eng {
namespace {

// A triangle clipped by a rectangle has at most seven corners.
struct Poly {
  Vec2 p[8];
  int n = 0;
};

// Keeps the part of in on the side of the line where keep(point) >= 0; at(a, b) is where the
// edge a..b crosses it.
template <class Keep, class At>
void ClipBy(const Poly& in, Poly& out, Keep keep, At at) {
  out.n = 0;
  for (int i = 0; i < in.n; ++i) {
    Vec2 a = in.p[i], b = in.p[(i + 1) % in.n];
    bool ka = keep(a) >= 0, kb = keep(b) >= 0;
    if (ka) out.p[out.n++] = a;
    if (ka != kb && out.n < 8) out.p[out.n++] = at(a, b);
  }
}

Vec2 AtX(Vec2 a, Vec2 b, float x) {
  float t = (x - a.x) / (b.x - a.x);
  return {x, a.y + (b.y - a.y) * t};
}
Vec2 AtY(Vec2 a, Vec2 b, float y) {
  float t = (y - a.y) / (b.y - a.y);
  return {a.x + (b.x - a.x) * t, y};
}

// Drops corners that add nothing (a corner clipped onto a cell line twice, or one in the middle
// of a straight side), so the fan makes no zero-area triangles.
void Tidy(Poly& poly) {
  bool changed = true;
  while (changed && poly.n >= 3) {
    changed = false;
    for (int i = 0; i < poly.n; ++i) {
      Vec2 a = poly.p[(i + poly.n - 1) % poly.n], b = poly.p[i], c = poly.p[(i + 1) % poly.n];
      float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      float scale = std::max({std::abs(c.x - a.x), std::abs(c.y - a.y), 1e-6f});
      if (std::abs(cross) <= 1e-6f * scale * scale) {
        for (int k = i; k + 1 < poly.n; ++k) poly.p[k] = poly.p[k + 1];
        --poly.n;
        changed = true;
        break;
      }
    }
  }
}

// More cells than this means a tile far too small for its ground; drawing nothing beats
// stalling the frame (the content check refuses such sizes before they ship).
constexpr double kMaxCells = 1 << 18;

}  // namespace

void TileOutline(const std::vector<Vec2>& outline, Vec2 tileSize, TiledMesh& out, float overlap) {
  out.clear();
  if (!(tileSize.x > 0 && tileSize.y > 0)) return;
  std::vector<int> tris, ring;
  Triangulate(outline, tris, ring);
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    Poly tri;
    tri.n = 3;
    for (int k = 0; k < 3; ++k) tri.p[k] = outline[size_t(tris[t + size_t(k)])];
    Vec2 lo = tri.p[0], hi = tri.p[0];
    for (int k = 1; k < 3; ++k) {
      lo = {std::min(lo.x, tri.p[k].x), std::min(lo.y, tri.p[k].y)};
      hi = {std::max(hi.x, tri.p[k].x), std::max(hi.y, tri.p[k].y)};
    }
    int x0 = int(std::floor(lo.x / tileSize.x)), x1 = int(std::ceil(hi.x / tileSize.x));
    int y0 = int(std::floor(lo.y / tileSize.y)), y1 = int(std::ceil(hi.y / tileSize.y));
    if (double(x1 - x0) * double(y1 - y0) > kMaxCells) {
      out.clear();
      return;
    }
    for (int cy = y0; cy < y1; ++cy) {
      for (int cx = x0; cx < x1; ++cx) {
        float cellLeft = float(cx) * tileSize.x, cellBottom = float(cy) * tileSize.y;
        float left = cellLeft - overlap, right = cellLeft + tileSize.x + overlap;
        float bottom = cellBottom - overlap, top = cellBottom + tileSize.y + overlap;
        Poly a, b;
        ClipBy(
            tri, a, [&](Vec2 p) { return p.x - left; },
            [&](Vec2 p, Vec2 q) { return AtX(p, q, left); });
        ClipBy(
            a, b, [&](Vec2 p) { return right - p.x; },
            [&](Vec2 p, Vec2 q) { return AtX(p, q, right); });
        ClipBy(
            b, a, [&](Vec2 p) { return p.y - bottom; },
            [&](Vec2 p, Vec2 q) { return AtY(p, q, bottom); });
        ClipBy(
            a, b, [&](Vec2 p) { return top - p.y; },
            [&](Vec2 p, Vec2 q) { return AtY(p, q, top); });
        Tidy(b);
        if (b.n < 3) continue;
        float area = 0;
        for (int k = 0; k < b.n; ++k) {
          Vec2 p = b.p[k], q = b.p[(k + 1) % b.n];
          area += p.x * q.y - q.x * p.y;
        }
        if (std::abs(area) < 1e-9f) continue;  // a sliver along a cell line
        int base = int(out.points.size());
        for (int k = 0; k < b.n; ++k) {
          Vec2 p = b.p[k];
          out.points.push_back(p);
          // Renderers refuse uvs past 0..1: a corner in the overlap takes the picture's edge, which
          // stretches the piece's picture by the overlap's share of a tile.
          out.uvs.push_back({Clamp((p.x - cellLeft) / tileSize.x, 0.f, 1.f),
                             Clamp(1 - (p.y - cellBottom) / tileSize.y, 0.f, 1.f)});
        }
        // The clipped piece of a triangle is convex: a fan covers it, wound as the triangle.
        for (int k = 1; k + 1 < b.n; ++k)
          out.indices.insert(out.indices.end(), {base, base + k, base + k + 1});
      }
    }
  }
}

void TopEdges(const std::vector<Vec2>& outline, float maxSlopeDegrees, std::vector<int>& out) {
  out.clear();
  size_t n = outline.size();
  if (n < 3) return;
  float area = SignedArea2(outline);
  if (area == 0) return;
  float minUp = std::cos(maxSlopeDegrees * kPi / 180);
  for (size_t i = 0; i < n; ++i) {
    Vec2 d = outline[(i + 1) % n] - outline[i];
    float len = d.Length();
    if (len <= 0) continue;
    // The outward side is to the right of a counter-clockwise outline (y up), to the left of a
    // clockwise one.
    float up = (area > 0 ? -d.x : d.x) / len;
    if (up >= minUp - 1e-6f) out.push_back(int(i));
  }
}

}  // namespace eng
