/*
 * Checks a polygon outline and cuts it into convex pieces with a limited number of corners.
 * ConvexPieces asks Problem whether the outline is usable, cleans it, makes it counter-clockwise,
 * clips it into triangles and then merges neighbours while the result stays convex. Problem and
 * ConvexPieces derive the same tolerance and the same cleaned points, so what was checked is what
 * gets cut. Triangles and pieces hold indices into the cleaned points, not into the caller's
 * outline.
 */
#include "engine/physics/PolygonPartition.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace eng::polygon {
namespace {

// Positive when b lies to the left of a: (1, 0) and (0, 1) give 1. The winding and side tests
// below rest on this sign.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Tolerances follow the outline's size, so the same shape drawn in millimetres or kilometres
// gets the same answer.
struct Tolerance {
  float length;  // points closer than this are the same point
  float sine;    // corners flatter than this are straight
};

Tolerance ToleranceFor(const std::vector<Vec2>& pts) {
  float extent = 0;
  if (!pts.empty()) {
    Vec2 lo = pts[0], hi = pts[0];
    for (Vec2 p : pts) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    extent = std::max(hi.x - lo.x, hi.y - lo.y);
  }
  // The floor under extent keeps the length tolerance above zero when all points coincide. An
  // outline 10 across gets 1e-4.
  return {1e-5f * std::max(extent, 1e-3f), 1e-5f};
}

// The corner at b is straight on (or folds back when dot < 0).
bool Flat(Vec2 a, Vec2 b, Vec2 c, const Tolerance& tol) {
  Vec2 u = b - a, v = c - b;
  float lu = u.Length(), lv = v.Length();
  // An edge this short has no dependable direction, so its corner counts as flat.
  if (lu <= tol.length || lv <= tol.length) return true;
  // The cross product equals lu * lv times the sine of the turn, so this compares the sine without
  // dividing.
  return std::abs(Cross(u, v)) <= tol.sine * lu * lv;
}

// Repeated points removed, and points where the outline runs straight on.
std::vector<Vec2> Clean(const std::vector<Vec2>& in, const Tolerance& tol) {
  std::vector<Vec2> out;
  // Only neighbouring repeats are removed; a point the outline comes back to later stays for the
  // crossing test to find.
  for (Vec2 p : in)
    if (out.empty() || (p - out.back()).Length() > tol.length) out.push_back(p);
  while (out.size() > 1 && (out.front() - out.back()).Length() <= tol.length) out.pop_back();
  bool changed = true;
  while (changed && out.size() > 3) {
    changed = false;
    for (size_t i = 0; i < out.size() && out.size() > 3; ++i) {
      size_t n = out.size();
      Vec2 a = out[(i + n - 1) % n], b = out[i], c = out[(i + 1) % n];
      // The dot product spares corners that fold back, so Problem can report them. Each removal
      // gives the neighbours new corners, hence the repeated passes, and three points are always
      // left.
      if (Flat(a, b, c, tol) && (b - a).Dot(c - b) > 0) {
        out.erase(out.begin() + long(i));
        changed = true;
      }
    }
  }
  return out;
}

// Tells on which side of the line from a to b the point c lies: 1 for left, -1 for right, 0 for on
// it within tolerance. Scaling by both lengths makes the threshold an angle, independent of size.
int Orientation(Vec2 a, Vec2 b, Vec2 c, const Tolerance& tol) {
  float d = Cross(b - a, c - a);
  float scale = (b - a).Length() * (c - a).Length();
  if (std::abs(d) <= tol.sine * scale) return 0;
  return d > 0 ? 1 : -1;
}

// Tests only the bounding box, so it is meaningful just for a p already found in line with a and
// b, as SegmentsMeet ensures.
bool OnSegment(Vec2 a, Vec2 b, Vec2 p, const Tolerance& tol) {
  return std::min(a.x, b.x) - tol.length <= p.x && p.x <= std::max(a.x, b.x) + tol.length &&
         std::min(a.y, b.y) - tol.length <= p.y && p.y <= std::max(a.y, b.y) + tol.length;
}

// Closed segments meet, touching included.
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Tolerance& tol) {
  int o1 = Orientation(a, b, c, tol), o2 = Orientation(a, b, d, tol);
  int o3 = Orientation(c, d, a, tol), o4 = Orientation(c, d, b, tol);
  // Each segment's ends must lie on different sides of the other's line, or one of them on it. For
  // (0,0)-(2,2) and (0,2)-(2,0) the four values are 1, -1, -1, 1, so they cross.
  if (o1 != o2 && o3 != o4 && o1 * o2 <= 0 && o3 * o4 <= 0) {
    if (o1 != 0 || o2 != 0) return true;
  }
  // An end in line with the other segment counts only within its extent: (0,0)-(1,0) and
  // (2,0)-(3,0) are in line but do not meet.
  if (o1 == 0 && OnSegment(a, b, c, tol)) return true;
  if (o2 == 0 && OnSegment(a, b, d, tol)) return true;
  if (o3 == 0 && OnSegment(c, d, a, tol)) return true;
  if (o4 == 0 && OnSegment(c, d, b, tol)) return true;
  return false;
}

// The border counts as inside, so a corner lying on a would-be diagonal also stops the ear.
bool InsideOrOnTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // a, b, c counter-clockwise.
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Repeatedly cuts off a convex corner whose triangle holds no other remaining corner. Needs at
// least three points in counter-clockwise order; n points give n - 2 triangles, each listed in
// outline order.
std::vector<std::array<int, 3>> EarClip(const std::vector<Vec2>& p, const Tolerance& tol) {
  std::vector<int> idx(p.size());
  for (size_t i = 0; i < p.size(); ++i) idx[i] = int(i);
  std::vector<std::array<int, 3>> tris;
  while (idx.size() > 3) {
    size_t m = idx.size();
    long best = -1;
    for (size_t k = 0; k < m && best < 0; ++k) {
      int i0 = idx[(k + m - 1) % m], i1 = idx[k], i2 = idx[(k + 1) % m];
      if (Orientation(p[i0], p[i1], p[i2], tol) <= 0) continue;  // reflex or flat corner
      bool ear = true;
      for (int o : idx) {
        if (o == i0 || o == i1 || o == i2) continue;
        if (InsideOrOnTriangle(p[o], p[i0], p[i1], p[i2])) {
          ear = false;
          break;
        }
      }
      if (ear) best = long(k);
    }
    if (best < 0) {
      // Only rounding can leave a simple polygon without an ear: take the sharpest convex corner.
      float most = -1e30f;
      for (size_t k = 0; k < m; ++k) {
        Vec2 a = p[idx[(k + m - 1) % m]], b = p[idx[k]], c = p[idx[(k + 1) % m]];
        float turn = Cross(b - a, c - b);
        if (turn > most) {
          most = turn;
          best = long(k);
        }
      }
    }
    size_t k = size_t(best);
    // Recorded before the erase, which shifts the positions read here.
    tris.push_back({idx[(k + m - 1) % m], idx[k], idx[(k + 1) % m]});
    idx.erase(idx.begin() + best);
  }
  tris.push_back({idx[0], idx[1], idx[2]});
  return tris;
}

// Corners of a counter-clockwise outline that actually turn.
std::vector<Vec2> Corners(const std::vector<Vec2>& pts, const Tolerance& tol) {
  std::vector<Vec2> out;
  size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
    if (!Flat(a, b, c, tol)) out.push_back(b);
  }
  return out;
}

// Expects counter-clockwise points, where a right turn means a dent. Flat corners pass, since
// merging can leave points in the middle of a side.
bool Convex(const std::vector<Vec2>& pts, const Tolerance& tol) {
  size_t n = pts.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
    if (!Flat(a, b, c, tol) && Cross(b - a, c - b) < 0) return false;
  }
  return true;
}

}  // namespace

float SignedArea2(const std::vector<Vec2>& pts) {
  float a = 0;
  // The shoelace sum gives twice the area, positive for counter-clockwise: the unit square (0,0),
  // (1,0), (1,1), (0,1) adds up to 0 + 1 + 1 + 0 = 2.
  for (size_t i = 0, n = pts.size(); i < n; ++i) a += Cross(pts[i], pts[(i + 1) % n]);
  return a;
}

std::string Problem(const std::vector<Vec2>& outline) {
  // The checks and the partition grow with the square (and worse) of the count.
  if (outline.size() > kMaxOutlinePoints)
    return "a polygon has at most " + std::to_string(kMaxOutlinePoints) + " points, got " +
           std::to_string(outline.size());
  Tolerance tol = ToleranceFor(outline);
  std::vector<Vec2> p = Clean(outline, tol);
  if (p.size() < 3)
    return "a polygon needs at least 3 distinct points, got " + std::to_string(p.size());
  // Gets the outline's larger side back from the tolerance, with the same floor of 1e-3.
  float extent = tol.length / 1e-5f;
  // All on one line (a figure-of-eight has no net area either, but it crosses itself).
  size_t far = 0;
  for (size_t i = 1; i < p.size(); ++i)
    if ((p[i] - p[0]).Length() > (p[far] - p[0]).Length()) far = i;
  float spread = 0;
  // Twice the area of the largest triangle on the line from p[0] to its farthest point. It is near
  // zero only when the points are in line, and the limit grows with the extent squared, as areas
  // do.
  for (Vec2 q : p) spread = std::max(spread, std::abs(Cross(q - p[0], p[far] - p[0])));
  if (spread <= 1e-6f * extent * extent)
    return "the polygon has no area: its points lie on one line";
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
    if (Flat(a, b, c, tol) && (b - a).Dot(c - b) < 0) return "the polygon folds back on itself";
  }
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      // The first and last edges are neighbours too, as they share p[0]; without these exceptions
      // every polygon would seem to cross itself.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
      if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n], tol))
        return "the polygon crosses itself";
    }
  if (std::abs(SignedArea2(p)) <= 1e-6f * extent * extent) return "the polygon has no area";
  return {};
}

std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline, size_t maxVertices) {
  // An empty result means the outline is unusable or the limit is below a triangle's three
  // corners.
  if (!Problem(outline).empty() || maxVertices < 3) return {};
  Tolerance tol = ToleranceFor(outline);
  std::vector<Vec2> p = Clean(outline, tol);
  // Ear clipping and the convexity test read a left turn as convex, so a clockwise outline is
  // reversed first.
  if (SignedArea2(p) < 0) std::reverse(p.begin(), p.end());

  std::vector<std::vector<int>> pieces;
  for (auto& t : EarClip(p, tol)) pieces.push_back({t[0], t[1], t[2]});

  auto points = [&](const std::vector<int>& piece) {
    std::vector<Vec2> out;
    for (int i : piece) out.push_back(p[i]);
    return out;
  };
  // Hertel–Mehlhorn: drop a diagonal whenever the two pieces beside it make one convex piece.
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t a = 0; a < pieces.size() && !merged; ++a) {
      const auto& pa = pieces[a];
      for (size_t e = 0; e < pa.size() && !merged; ++e) {
        // Both pieces run counter-clockwise, so a shared diagonal goes from u to v in one and from
        // v to u in the other; f finds that reversed edge in b.
        int u = pa[e], v = pa[(e + 1) % pa.size()];
        for (size_t b = 0; b < pieces.size() && !merged; ++b) {
          if (b == a) continue;
          const auto& pb = pieces[b];
          size_t f = 0;
          while (f < pb.size() && !(pb[f] == v && pb[(f + 1) % pb.size()] == u)) ++f;
          if (f == pb.size()) continue;
          // a from v round to u, then b's corners strictly between u and v.
          std::vector<int> joined;
          // Pieces {0, 1, 2} and {0, 2, 3} share the edge between 2 and 0. Starting at v = 0, a
          // gives 0, 1, 2 and b adds 3, so the result is {0, 1, 2, 3}.
          for (size_t k = 0; k < pa.size(); ++k) joined.push_back(pa[(e + 1 + k) % pa.size()]);
          for (size_t k = 2; k < pb.size(); ++k) joined.push_back(pb[(f + k) % pb.size()]);
          auto pts = points(joined);
          // Only corners that turn count toward the limit; flat points stay in the piece without
          // using it up.
          if (Convex(pts, tol) && Corners(pts, tol).size() <= maxVertices) {
            pieces[a] = std::move(joined);
            pieces.erase(pieces.begin() + long(b));
            // Ends all the searches at once, because pa and pb refer into the vector just changed.
            // Each merge leaves one piece fewer, so the outer loop ends.
            merged = true;
          }
        }
      }
    }
  }
  std::vector<std::vector<Vec2>> out;
  // Flat points are dropped only now; during merging they had to stay so that neighbouring pieces
  // still shared the same edges.
  for (auto& piece : pieces) out.push_back(Corners(points(piece), tol));
  return out;
}

}  // namespace eng::polygon
