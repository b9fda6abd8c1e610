/*
 * Loads a trigger circle carrying an effector and two gravity-free crates, runs 30 steps, and
 * checks which way the crate inside the circle went while the one outside stayed put. Each case
 * supplies the force, its falloff mode, the crates' layer and the effector's mask, which are
 * spliced into the scene text. A second test skips the scene and asks the effector directly for
 * its force at a distance.
 */
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/PointEffector2D.h"

namespace physics_test {
namespace {

struct FieldCase {
  const char* name;
  float magnitude;
  const char* mode;
  const char* crateLayer;
  // An empty array filters nothing out: the cases with [] still expect the crate to move.
  const char* mask;  // JSON array of layer names
  int pull;          // -1 toward the magnet, 0 left alone, 1 pushed away
};

class PointEffector : public PhysicsTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PointEffector, MovesOverlappingBodiesAlongTheLineToIt) {
  const FieldCase& c = GetParam();
  ASSERT_TRUE(Load(std::string(R"({"objects": [
    {"name": "Magnet", "components": [
      {"type": "CircleCollider2D", "radius": 5, "isTrigger": true},
      {"type": "PointEffector2D", "forceMagnitude": )") +
                   std::to_string(c.magnitude) + R"(, "forceMode": ")" + c.mode +
                   R"(", "colliderMask": )" + c.mask + R"(}]},
    {"name": "Crate", "layer": ")" +
                   c.crateLayer + R"(", "position": [3, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]},
    {"name": "Outside", "layer": ")" +
                   c.crateLayer + R"(", "position": [8, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]}]})"));
  // Half a second at 60 steps a second: a constant 2 N on 0.25 kg gives 8 m/s², so the crate
  // travels about 1 m, well past the 0.5 m margins below.
  host.Step(30);
  float x = Pos(host, "Crate").x;
  if (c.pull < 0) {
    EXPECT_LT(x, 2.5f);
  }
  if (c.pull == 0) {
    EXPECT_FLOAT_EQ(x, 3);
  }
  if (c.pull > 0) {
    EXPECT_GT(x, 3.5f);
  }
  EXPECT_NEAR(Pos(host, "Crate").y, 0, 1e-3f);  // straight along the line
  EXPECT_FLOAT_EQ(Pos(host, "Outside").x, 8);   // beyond the field
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointEffector,
    ::testing::Values(
        // The crate weighs 0.25 kg and starts 3 m from the magnet.
        FieldCase{"NegativePulls", -2, "Constant", "Magnetic", "[]", -1},
        FieldCase{"PositivePushes", 2, "Constant", "Magnetic", "[]", 1},
        FieldCase{"InverseSquaredPulls", -20, "InverseSquared", "Magnetic", "[]", -1},
        FieldCase{"MaskedLayerPulled", -6, "InverseLinear", "Magnetic", R"(["Magnetic"])", -1},
        FieldCase{"OtherLayerLeftAlone", -2, "Constant", "Pickable", R"(["Magnetic"])", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointEffectorForce, FallsOffWithScaledDistance) {
  eng::PointEffector2D e;
  e.forceMagnitude = -12;
  EXPECT_FLOAT_EQ(e.ForceAt(4), -12);
  e.forceMode = eng::EffectorForceMode2D::InverseLinear;
  EXPECT_FLOAT_EQ(e.ForceAt(4), -3);
  e.forceMode = eng::EffectorForceMode2D::InverseSquared;
  // Scales 4 m to 2, so the squared falloff gives -12 / 2² = -3.
  e.distanceScale = 0.5f;
  EXPECT_FLOAT_EQ(e.ForceAt(4), -3);
  EXPECT_TRUE(std::isfinite(e.ForceAt(0)));  // no blow-up at the centre
}

}  // namespace
}  // namespace physics_test
