/*
 * Tests how an outline is judged, cut into convex pieces and used by a polygon collider. Problem
 * gives an empty string for a usable outline and a reason otherwise; good outlines go on to
 * ConvexPieces, and bad ones through scene loading, where the same reason must turn up in the
 * error. The last tests work on a loaded collider, refusing a bad outline and catching a ball in a
 * notch.
 */
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PolygonPartition.h"

namespace physics_test {
namespace {

using eng::Vec2;
using Outline = std::vector<Vec2>;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

Outline Circle(int n, float r) {
  Outline o;
  for (int i = 0; i < n; ++i) o.push_back(Vec2{r, 0}.Rotated(360.f * float(i) / float(n)));
  return o;
}

struct ShapeCase {
  const char* name;
  Outline outline;
  size_t maxPieces;  // Hertel–Mehlhorn stays within a small factor of the best cut
};

class ConvexPieces : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ConvexPieces, CoverTheOutlineWithSmallConvexPieces) {
  const ShapeCase& c = GetParam();
  ASSERT_EQ(eng::polygon::Problem(c.outline), "");
  auto pieces = eng::polygon::ConvexPieces(c.outline, 8);
  ASSERT_FALSE(pieces.empty());
  EXPECT_LE(pieces.size(), c.maxPieces);
  float area = 0;
  for (auto& piece : pieces) {
    ASSERT_GE(piece.size(), 3u);
    ASSERT_LE(piece.size(), 8u);
    for (size_t i = 0; i < piece.size(); ++i) {
      // Three corners in a row, wrapping past the end. The cross product of their two edges is
      // positive only for a left turn: (0, 0), (1, 0), (1, 1) gives 1, while a straight run gives
      // 0 and fails.
      Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], d = piece[(i + 2) % piece.size()];
      EXPECT_GT(Cross(b - a, d - b), 0) << "piece not strictly convex and counter-clockwise";
    }
    area += eng::polygon::SignedArea2(piece);
  }
  // The pieces' areas must add up to the outline's, so a gap or an overlap shows. The absolute
  // value is for outlines listed clockwise, since the pieces are counter-clockwise either way.
  EXPECT_NEAR(area, std::abs(eng::polygon::SignedArea2(c.outline)), 1e-3f);
}

// SixteenSidedDisc is convex but has more than 8 corners. Each cut adds two corners in total, so k
// pieces hold 16 + 2(k - 1), which fits in 8k from k = 3. StraightRunsAreDropped needs (1, 0) and
// (1, 2) removed, or the strict turn test would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvexPieces,
    ::testing::Values(
        ShapeCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        ShapeCase{"ClockwiseSquare", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        ShapeCase{"StraightRunsAreDropped", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}}, 1},
        ShapeCase{"LShape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 2},
        ShapeCase{"UShape", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 3},
        ShapeCase{"SixteenSidedDisc", Circle(16, 2), 3},
        ShapeCase{"Star",
                  {{0, 3},
                   {-0.7f, 1},
                   {-3, 1},
                   {-1.1f, -0.4f},
                   {-1.8f, -2.6f},
                   {0, -1.2f},
                   {1.8f, -2.6f},
                   {1.1f, -0.4f},
                   {3, 1},
                   {0.7f, 1}},
                  6},
        ShapeCase{"Comb",
                  {{0, 0},
                   {7, 0},
                   {7, 3},
                   {6, 3},
                   {6, 1},
                   {5, 1},
                   {5, 3},
                   {4, 3},
                   {4, 1},
                   {3, 1},
                   {3, 3},
                   {2, 3},
                   {2, 1},
                   {1, 1},
                   {1, 3},
                   {0, 3}},
                  8}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  Outline outline;
  const char* says;
};

class DegeneratePolygon : public PhysicsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(DegeneratePolygon, IsALoadErrorNamingItsObject) {
  const BadCase& c = GetParam();
  EXPECT_NE(eng::polygon::Problem(c.outline).find(c.says), std::string::npos)
      << eng::polygon::Problem(c.outline);
  std::string points;
  for (Vec2 p : c.outline)
    points += (points.empty() ? "" : ", ") + std::string("[") + std::to_string(p.x) + ", " +
              std::to_string(p.y) + "]";
  EXPECT_FALSE(host.LoadText(R"({"objects": [{"name": "Level", "children": [
    {"name": "Rock", "components": [{"type": "PolygonCollider2D", "points": [)" +
                             points + "]}]}]}]}"));
  ASSERT_FALSE(host.errors().empty());
  const std::string& e = host.errors()[0];
  // Whoever edits the scene needs the object's path, the component, the field and the reason, so
  // the message must hold each of them.
  EXPECT_NE(e.find("Level/Rock"), std::string::npos) << e;
  EXPECT_NE(e.find("PolygonCollider2D"), std::string::npos) << e;
  EXPECT_NE(e.find("points"), std::string::npos) << e;
  EXPECT_NE(e.find(c.says), std::string::npos) << e;
}

// RepeatedPoints has four points but two distinct ones. FoldsBack climbs to (2, 2) and comes back
// down the same line. In TouchesItself the corner (2, 0) lies on the bottom edge, and that counts
// as crossing.
INSTANTIATE_TEST_SUITE_P(
    Cases, DegeneratePolygon,
    ::testing::Values(
        BadCase{"TwoPoints", {{0, 0}, {1, 0}}, "at least 3 distinct points"},
        BadCase{"RepeatedPoints", {{0, 0}, {1, 1}, {1, 1}, {0, 0}}, "at least 3 distinct points"},
        BadCase{"OnALine", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "no area"},
        BadCase{"BowTie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "crosses itself"},
        BadCase{"FoldsBack", {{0, 0}, {2, 0}, {2, 2}, {2, 1}, {0, 1}}, "folds back"},
        BadCase{"TouchesItself", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, "crosses itself"}),
    [](const auto& info) { return std::string(info.param.name); });

class Polygons : public PhysicsTest {};

TEST_F(Polygons, ADegenerateOutlineIsRefusedInCodeKeepingTheOldOne) {
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Rock", "components": [
    {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]}]}]})"));
  auto* rock = Find(host, "Rock")->GetComponent<eng::PolygonCollider2D>();
  // A refused outline returns false and leaves the three old points and their one shape in place.
  EXPECT_FALSE(rock->points({{0, 0}, {1, 1}}));
  EXPECT_EQ(rock->points().size(), 3u);
  EXPECT_EQ(rock->shapeCount(), 1u);
}

TEST_F(Polygons, AConcaveOneLoadsAndCollidesAsItsOutline) {
  // A cup: the ball must come to rest down in the notch, not on an imaginary lid.
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Cup", "components": [{"type": "PolygonCollider2D", "points":
      [[-3, 0], [3, 0], [3, 3], [1, 3], [1, 1], [-1, 1], [-1, 3], [-3, 3]]}]},
    {"name": "Ball", "position": [0, 6], "components": [
      {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.4}]}]})"));
  auto* cup = Find(host, "Cup")->GetComponent<eng::PolygonCollider2D>();
  // Two walls and a floor need at least three convex pieces, and each becomes a shape of its own.
  EXPECT_GE(cup->pieceCount(), 3u);
  EXPECT_EQ(cup->shapeCount(), cup->pieceCount());
  host.Step(180);
  EXPECT_NEAR(Pos(host, "Ball").x, 0, 0.05f);
  // The notch floor at 1 plus the radius 0.4; a ball on a lid would rest at 3.4.
  EXPECT_NEAR(Pos(host, "Ball").y, 1.4f, 0.05f);
}

}  // namespace
}  // namespace physics_test
