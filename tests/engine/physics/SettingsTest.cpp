/*
 * Feeds JSON to PhysicsSettings::Parse and checks what it accepts, how it words each refusal, and
 * which layer pairs it then lets collide. The parameterised cases run through a single test body
 * that splits on whether an error is expected. A last test starts a Host and reads layers and
 * gravity back through its world and the static Physics2D calls.
 */
#include <nlohmann/json.hpp>

#include "PhysicsTestSupport.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsSystem.h"

namespace physics_test {
namespace {

struct SettingsCase {
  const char* name;
  const char* text;
  const char* error;  // nullptr when it is good
};

class PhysicsSettingsText : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(PhysicsSettingsText, IsReadOrRefusedWithWhereAndWhy) {
  const SettingsCase& c = GetParam();
  eng::PhysicsSettings s;
  std::string error;
  // nlohmann's parse throws on malformed text, so each case must be valid JSON; only the settings'
  // content may be wrong.
  bool ok = s.Parse(nlohmann::json::parse(c.text), "physics.json", error);
  if (!c.error) {
    EXPECT_TRUE(ok) << error;
    return;
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find(c.error), std::string::npos) << error;
  // A refused Parse must leave the object as constructed, with the single layer "Default", even if
  // the bad entry follows good ones.
  EXPECT_EQ(s.layers, std::vector<std::string>{"Default"});  // unchanged
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSettingsText,
    ::testing::Values(
        SettingsCase{"Good",
                     R"({"gravity": [0, -5], "layers": ["A", "B"], "ignore": [["A", "*"]]})",
                     nullptr},
        SettingsCase{"UnknownLayerInAPair", R"({"layers": ["A"], "ignore": [["A", "B"]]})",
                     "ignore[0]: unknown layer \"B\""},
        SettingsCase{"LayerTwice", R"({"layers": ["A", "A"]})", "layers: layer \"A\" twice"},
        SettingsCase{"BadGravity", R"({"gravity": 9.8})", "gravity: expected [x, y]"},
        SettingsCase{"UnknownKey", R"({"gravityy": [0, 1]})", "gravityy: unknown setting"},
        SettingsCase{"TooManyLayers",
                     R"({"layers": ["0","1","2","3","4","5","6","7","8","9","10","11","12","13",
                        "14","15","16","17","18","19","20","21","22","23","24","25","26","27",
                        "28","29","30","31","32"]})",
                     "at most 32 layers"}),
    [](const auto& info) { return std::string(info.param.name); });

// A, B and C get indices 0, 1 and 2 by their place in the list. The one pair A, B has to block
// both (0, 1) and (1, 0), and the wildcard blocks C against itself too, while A still meets A.
TEST(PhysicsSettingsMatrix, IgnoresPairsBothWaysAndWildcards) {
  eng::PhysicsSettings s;
  std::string error;
  ASSERT_TRUE(s.Parse(
      nlohmann::json::parse(R"({"layers": ["A", "B", "C"], "ignore": [["A", "B"], ["C", "*"]]})"),
      "t", error));
  EXPECT_FALSE(s.Collide(0, 1));
  EXPECT_FALSE(s.Collide(1, 0));
  EXPECT_TRUE(s.Collide(0, 0));
  EXPECT_FALSE(s.Collide(2, 2));
  EXPECT_FALSE(s.Collide(0, 2));
}

TEST(ShippedPhysicsSettings, NameTheWorldsLayersAndGravity) {
  eng::Host host;
  // Only a non-negative index is asked for, so layers can be reordered without breaking this test.
  EXPECT_GE(host.world().LayerIndex("Ground"), 0);
  EXPECT_GE(host.world().LayerIndex("Moveable"), 0);
  EXPECT_GE(host.world().LayerIndex("Trigger"), 0);
  EXPECT_NEAR(eng::Physics2D::gravity().y, -9.81f, 1e-4f);
  EXPECT_TRUE(eng::Physics2D::GetIgnoreLayerCollision(host.world().LayerIndex("UI"),
                                                      host.world().LayerIndex("Default")));
}

}  // namespace
}  // namespace physics_test
