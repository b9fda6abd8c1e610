/*
 * Checks polygon triangulation by its properties rather than by a fixed list of triangles, so any
 * valid way of cutting a shape passes. Each named shape runs through one parameterised test of
 * triangle count, index range, winding and total area. Plain tests cover input with no area and
 * the convexity check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Geometry.h"

namespace {

using eng::Vec2;

struct PolygonCase {
  const char* name;
  std::vector<Vec2> points;
};

class Triangulation : public ::testing::TestWithParam<PolygonCase> {};

// Triangles of one winding that add up to the polygon's area cover it without overlap
// (for a simple polygon).
TEST_P(Triangulation, CoversThePolygonExactly) {
  const auto& pts = GetParam().points;
  auto tris = eng::Triangulate(pts);
  // A polygon of n corners gives n - 2 triangles, and corners on a straight edge count too: five
  // corners give three triangles.
  ASSERT_EQ(tris.size(), pts.size() - 2);
  float total = 0;
  // The polygon's own winding sets the expected sign, so clockwise and anticlockwise shapes share
  // the same check.
  float sign = eng::SignedArea2(pts) > 0 ? 1.f : -1.f;
  for (auto& t : tris) {
    // The indices are checked first because the next line uses them to read the corners.
    for (int i : t) ASSERT_TRUE(i >= 0 && i < int(pts.size()));
    float a = eng::SignedArea2({pts[t[0]], pts[t[1]], pts[t[2]]});
    // The small allowance accepts triangles of zero area, which corners in a line can produce, as
    // well as rounding.
    EXPECT_GE(a * sign, -1e-6f) << "a triangle is turned over";
    total += std::abs(a);
  }
  EXPECT_NEAR(total, std::abs(eng::SignedArea2(pts)), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Triangulation,
    ::testing::Values(
        PolygonCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        PolygonCase{"ClockwiseSquare", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
        PolygonCase{"LShape", {{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}}},
        PolygonCase{"ClockwiseL", {{0, 2}, {0.5f, 2}, {0.5f, 0.5f}, {2, 0.5f}, {2, 0}, {0, 0}}},
        PolygonCase{"Arrow", {{0, 0}, {3, 1}, {0, 2}, {1, 1}}},
        PolygonCase{"Comb",
                    {{0, 0},
                     {5, 0},
                     {5, 2},
                     {4, 2},
                     {4, 1},
                     {3, 1},
                     {3, 2},
                     {2, 2},
                     {2, 1},
                     {1, 1},
                     {1, 2},
                     {0, 2}}},
        PolygonCase{"CollinearPointOnAnEdge", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}},
        PolygonCase{"ConcaveWithCollinearRun", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Triangulation, NothingToFillGivesNoTriangles) {
  EXPECT_TRUE(eng::Triangulate({}).empty());
  EXPECT_TRUE(eng::Triangulate({{0, 0}, {1, 1}}).empty());
  EXPECT_TRUE(eng::Triangulate({{0, 0}, {1, 1}, {2, 2}}).empty());  // a line
  EXPECT_TRUE(eng::Triangulate({{1, 1}, {1, 1}, {1, 1}, {1, 1}}).empty());
}

// Both windings of the square must count as convex. The arrow fails because its corner at (1, 1)
// is a dent.
TEST(Triangulation, ConvexityIsToldApart) {
  EXPECT_TRUE(eng::IsConvex({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_TRUE(eng::IsConvex({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_FALSE(eng::IsConvex({{0, 0}, {3, 1}, {0, 2}, {1, 1}}));
}

}  // namespace
