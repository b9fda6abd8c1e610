/*
 * Sends box casts, rays and point tests at two boxes on different layers and checks which one
 * answers. The fixture loads the scene and runs one step before each test; Far has no gravity, so
 * it is still at x = 6. Expected distances follow from the near faces, at 2.5 and 5.5, less half
 * the moving box's width when a box is cast.
 */
#include "PhysicsTestSupport.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"

namespace physics_test {
namespace {

using eng::Vec2;

// Along the x axis: a Default box at x = 3 and a Moveable box at x = 6, both 1 m wide.
class Queries : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Near", "position": [3, 0], "components": [{"type": "BoxCollider2D"}]},
      {"name": "Far", "layer": "Moveable", "position": [6, 0], "components": [
        {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"}]}]})"));
    host.Step(1);
  }
};

struct CastCase {
  const char* name;
  const char* layer;
  Vec2 origin;
  float distance;
  const char* hits;  // nullptr: nothing
  float at;          // expected distance travelled
};

class BoxCast : public Queries, public ::testing::WithParamInterface<CastCase> {};

TEST_P(BoxCast, SeesOnlyItsLayer) {
  const CastCase& c = GetParam();
  eng::RaycastHit2D hit =
      eng::Physics2D::BoxCast(c.origin, {0.5f, 0.5f}, 0, {1, 0}, c.distance, c.layer);
  if (!c.hits) {
    EXPECT_FALSE(hit);
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.object->name, c.hits);
  EXPECT_NEAR(hit.distance, c.at, 0.02f);
  // The fraction is distance over cast length, 2.25 / 10 = 0.225; a cast of zero length is
  // expected to give 0.
  EXPECT_NEAR(hit.fraction, c.distance > 0 ? c.at / c.distance : 0, 0.01f);
  // A cast that starts in an overlap meets no face on its way, so its normal and point go
  // unchecked.
  if (c.at > 0) {
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);  // facing back at the cast
    EXPECT_NEAR(hit.point.x, Find(host, c.hits)->position().x - 0.5f, 0.02f);
  }
}

// TooShort ends with its leading face at 4.25, short of 5.5. The box of ZeroDistanceTestsWhereItIs
// is centred at 5.8 and overlaps Far, which begins at 5.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxCast,
    ::testing::Values(
        // The box's leading face starts at 0.25 and meets a face at 2.5 or 5.5.
        CastCase{"DefaultStopsAtTheNearBox", "Default", {0, 0}, 10, "Near", 2.25f},
        CastCase{"MoveableLooksPastIt", "Moveable", {0, 0}, 10, "Far", 5.25f},
        CastCase{"TooShort", "Moveable", {0, 0}, 4, nullptr, 0},
        CastCase{"OtherLayersSeeNothing", "Ground", {0, 0}, 10, nullptr, 0},
        CastCase{"UnknownLayerSeesNothing", "NoSuchLayer", {0, 0}, 10, nullptr, 0},
        CastCase{"ZeroDistanceTestsWhereItIs", "Moveable", {5.8f, 0.3f}, 0, "Far", 0},
        CastCase{"StartingInsideHitsAtOnce", "Default", {3, 0}, 10, "Near", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queries, RaycastAndOverlapPointHonourTheMask) {
  uint32_t moveable = eng::Physics2D::GetMask({"Moveable"});
  eng::RaycastHit2D ray = eng::Physics2D::Raycast({0, 0}, {1, 0}, 10, moveable);
  ASSERT_TRUE(ray);
  EXPECT_EQ(ray.object->name, "Far");
  // A ray has no width, so it goes the full 5.5 where the box stopped at 5.25.
  EXPECT_NEAR(ray.distance, 5.5f, 0.01f);
  EXPECT_TRUE(ray.rigidbody == Find(host, "Far")->GetComponent<eng::Rigidbody2D>());
  EXPECT_EQ(eng::Physics2D::Raycast({0, 0}, {1, 0}, 10).object->name, "Near");

  EXPECT_EQ(eng::Physics2D::OverlapPoint({3.2f, 0.2f})->object()->name, "Near");
  EXPECT_EQ(eng::Physics2D::OverlapPoint({3.2f, 0.2f}, moveable), nullptr);
  // 4.5 lies in the gap between Near, which ends at 3.5, and Far.
  EXPECT_EQ(eng::Physics2D::OverlapPoint({4.5f, 0}), nullptr);
}

}  // namespace
}  // namespace physics_test
