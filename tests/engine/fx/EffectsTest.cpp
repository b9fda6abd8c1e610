// Particles, sparks, splashes, squash and the drawn suspension: what a player sees of a hit, a
// landing or a spinning wheel, and that none of it reaches the bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/data/Host.h"
#include "engine/fx/BurstOnHit.h"
#include "engine/fx/FxSystem.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/SuspensionStrut.h"
#include "engine/fx/WheelDust.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Renderers.h"

namespace {

class Effects : public ::testing::Test {
 protected:
  eng::Host host{TAVROLO_CONTENT_DIR};
  bool Load(const std::string& text) {
    bool ok = host.LoadText(text);
    if (!ok && !host.errors().empty()) ADD_FAILURE() << host.errors()[0];
    return ok;
  }
  eng::Object* Find(const std::string& name) { return host.world().Find(name); }
  eng::FxSystem& fx() { return eng::FxSystem::Of(host.world()); }
};

// A box of the given name and density let go `height` metres above the ground (its bottom).
std::string DropScene(const std::string& name, float density, float height,
                      const std::string& extra = "") {
  return R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera", "size": 5}]},
    {"name": "Ground", "position": [0, -3], "components": [
      {"type": "BoxCollider2D", "size": [20, 1]},
      {"type": "ShapeRenderer", "size": [20, 1], "color": "#8a5a3b"}]},
    {"name": ")" +
         name + R"(", "position": [0, )" + std::to_string(-2.0f + height) + R"(], "components": [
      {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [1, 1], "density": )" +
         std::to_string(density) + R"(},
      {"type": "ShapeRenderer", "size": [1, 1], "color": "#2f6fb5"})" +
         extra + R"(]}]})";
}

TEST_F(Effects, AnEmitterNeverHoldsMoreThanItsCapNorTakesMoreStorage) {
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Puff", "components": [
      {"type": "ParticleEmitter", "capacity": 20, "burstCount": 15, "lifetime": 1,
       "lifetimeJitter": 0, "rate": 600}]}]})"));
  auto* e = Find("Puff")->GetComponent<eng::ParticleEmitter>();
  host.Step(30);  // a stream of 300 into room for 20
  EXPECT_EQ(e->alive(), 20);
  EXPECT_EQ(e->storage(), 20u);
  EXPECT_GT(e->dropped(), 250);
  EXPECT_EQ(e->Burst({0, 0}, {1, 0}, 3), 0);  // full: a burst adds nothing

  e->emitting = false;
  host.Step(61);  // every particle has lived its second
  EXPECT_EQ(e->alive(), 0);
  EXPECT_EQ(e->Burst({0, 0}, {1, 0}, 1), 15);
  EXPECT_EQ(e->Burst({0, 0}, {1, 0}, 1), 5);  // only the room that is left
  EXPECT_EQ(e->alive(), 20);
  EXPECT_EQ(e->storage(), 20u);
}

struct HitCase {
  const char* name;
  const char* object;
  float density, height;
  const char* kind;  // the effect expected, or "" for none
};

class HardHits : public Effects, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HardHits, ThrowSparksOrChipsAboveTheImpulseThresholdAndNothingBelow) {
  const HitCase& c = GetParam();
  ASSERT_TRUE(Load(DropScene(c.object, c.density, c.height)));
  host.Step(150);
  long sparks = fx().count("sparks"), chips = fx().count("wood-chips");
  if (std::string(c.kind) == "sparks") {
    EXPECT_GE(sparks, 1);
    EXPECT_EQ(chips, 0);
  } else if (std::string(c.kind) == "wood-chips") {
    EXPECT_GE(chips, 1);
    EXPECT_EQ(sparks, 0);
  } else {
    EXPECT_EQ(sparks + chips, 0);
  }
}

// 20 kg from 3 m meets the ground at 7.7 m/s (about 150 N s); from 0.2 m at 2 m/s, too slow;
// 1 kg from 3 m is fast but light (about 8 N s).
INSTANTIATE_TEST_SUITE_P(Cases, HardHits,
                         ::testing::Values(HitCase{"HeavyAndFast", "Box", 20, 3, "sparks"},
                                           HitCase{"HeavyAndSlow", "Box", 20, 0.2f, ""},
                                           HitCase{"LightAndFast", "Box", 1, 3, ""},
                                           HitCase{"WoodenCrate", "Crate", 20, 3, "wood-chips"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Effects, AHardLandingSquashesTheDrawingOnlyAndEasesBackToItsShape) {
  ASSERT_TRUE(Load(DropScene("Box", 20, 3)));
  eng::Object* box = Find("Box");
  auto* shape = box->GetComponent<eng::ShapeRenderer>();
  auto* collider = box->GetComponent<eng::BoxCollider2D>();
  for (int i = 0; i < 120 && fx().count("squash") == 0; ++i) host.Step(1);
  ASSERT_EQ(fx().count("squash"), 1);

  // Flatter and wider on screen, about the point it landed on.
  EXPECT_LT(shape->drawScale.y, 0.95f);
  EXPECT_GT(shape->drawScale.x, 1.f);
  EXPECT_NEAR(shape->drawPivot.y, -2.5f, 0.1f);
  rendertest::RecordingPainter painter;
  eng::RenderSystem::Of(host.world()).Draw(painter);
  auto polygons = painter.Of("polygon");
  ASSERT_EQ(polygons.size(), 2u);  // the ground, then the box
  auto [lo, hi] = std::minmax_element(polygons[1].points.begin(), polygons[1].points.end(),
                                      [](auto a, auto b) { return a.y < b.y; });
  float ppu = 720.f / 10.f;
  EXPECT_LT(hi->y - lo->y, 0.95f * ppu);
  // The body and its collider are as they were.
  EXPECT_EQ(box->localScale(), (eng::Vec3{1, 1, 1}));
  EXPECT_EQ(collider->size(), (eng::Vec2{1, 1}));

  host.Step(10);  // 0.17 s: past the squash's 0.15 s
  EXPECT_EQ(shape->drawScale, (eng::Vec2{1, 1}));
  EXPECT_EQ(fx().squashing(), 0);
}

TEST_F(Effects, ASplashFiresOnceWhereADropLandsFastEnough) {
  for (float height : {0.02f, 2.f}) {
    SCOPED_TRACE(height);
    ASSERT_TRUE(Load(DropScene("Drop", 1, height,
                               R"(, {"type": "BurstOnHit", "kind": "cement-splash",
                                     "minSpeed": 1.5})")));
    host.Step(150);  // lands, bounces, settles
    auto* splash = Find("Drop")->GetComponent<eng::BurstOnHit>();
    int expected = height > 1 ? 1 : 0;
    EXPECT_EQ(splash->fired(), expected);
    EXPECT_EQ(fx().count("cement-splash"), expected);
  }
}

// A chassis on two sprung wheels let go above the ground, its rear motor ready to spin.
std::string CarScene(float height, float wheelDensity = 2) {
  std::string wheel = R"({"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.4,
      "friction": 1, "density": )" +
                      std::to_string(wheelDensity) +
                      R"(}, {"type": "ShapeRenderer", "shape": "Circle", "radius": 0.4})";
  std::string y = std::to_string(-2.1f + height);
  return R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera", "size": 5}]},
    {"name": "Ground", "position": [0, -3], "components": [
      {"type": "BoxCollider2D", "size": [40, 1], "friction": 1},
      {"type": "ShapeRenderer", "size": [40, 1], "color": "#6cc04a"}]},
    {"id": "rear", "name": "Rear", "position": [-0.8, )" +
         y + R"(], "components": [)" + wheel + R"(]},
    {"id": "front", "name": "Front", "position": [0.8, )" +
         y + R"(], "components": [)" + wheel + R"(]},
    {"id": "car", "name": "Car", "position": [0, )" +
         std::to_string(-1.6f + height) + R"(], "components": [
      {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [2, 0.5], "density": 2},
      {"type": "ShapeRenderer", "size": [2, 0.5]}],
     "children": [
      {"name": "RearAxle", "position": [-0.8, -0.5], "components": [
        {"type": "WheelJoint2D", "connectedBody": "#rear", "frequency": 4, "dampingRatio": 0.3}]},
      {"name": "FrontAxle", "position": [0.8, -0.5], "components": [
        {"type": "WheelJoint2D", "connectedBody": "#front", "frequency": 4,
         "dampingRatio": 0.3}]}]}]})";
}

TEST_F(Effects, EachStrutFollowsItsWheelAsTheSpringWorks) {
  ASSERT_TRUE(Load(CarScene(1.5f)));
  host.Step(2);
  auto* joint = Find("Car/RearAxle")->GetComponent<eng::WheelJoint2D>();
  auto struts = Find("Car/RearAxle")->GetComponents<eng::SuspensionStrut>();
  ASSERT_EQ(struts.size(), 1u);
  eng::SuspensionStrut* strut = struts[0];
  float reach = 0.4f * 1.1f;  // the wheel's radius and a tenth
  float shortest = 1e9f, longest = 0;
  for (int i = 0; i < 120; ++i) {
    host.Step(1);
    float length = strut->length();
    // The mount rides on the chassis and the foot on the wheel: the length is the travel's.
    ASSERT_NEAR(length, reach - joint->jointTranslation(), 0.01f) << "frame " << i;
    shortest = std::min(shortest, length);
    longest = std::max(longest, length);
  }
  EXPECT_GT(longest - shortest, 0.03f);  // the landing pressed the spring and it came back
  // Dressed once: no second strut or dust as frames go by.
  EXPECT_EQ(Find("Car/RearAxle")->GetComponents<eng::SuspensionStrut>().size(), 1u);
  EXPECT_EQ(Find("Rear")->GetComponents<eng::WheelDust>().size(), 1u);
}

TEST_F(Effects, ASpinningWheelThrowsDustOnlyWhileItTouchesTheGround) {
  ASSERT_TRUE(Load(CarScene(3)));
  auto* joint = Find("Car/RearAxle")->GetComponent<eng::WheelJoint2D>();
  joint->SetMotor(-1500, 40);
  host.Step(12);  // still falling, wheel spinning
  EXPECT_EQ(fx().count("dust"), 0);
  host.Step(120);
  auto* dust = Find("Rear")->GetComponent<eng::WheelDust>();
  EXPECT_TRUE(dust->touching());
  EXPECT_GT(dust->slip(), 0.5f);
  EXPECT_GT(fx().count("dust"), 20);
  ASSERT_NE(dust->emitter(), nullptr);
  EXPECT_GT(dust->emitter()->alive(), 0);
  // Green ground gives greenish dust.
  EXPECT_GT(dust->emitter()->color.g, dust->emitter()->color.r - 0.05f);
}

TEST_F(Effects, HeavyWheelsLandingHardPuffDirtAndSquashTheChassisNotThemselves) {
  ASSERT_TRUE(Load(CarScene(3, 40)));  // 20 kg wheels meeting the ground at about 7 m/s
  auto* chassis = Find("Car")->GetComponent<eng::ShapeRenderer>();
  auto* tyre = Find("Rear")->GetComponent<eng::ShapeRenderer>();
  bool squashed = false, tyreSquashed = false;
  for (int i = 0; i < 90; ++i) {
    host.Step(1);
    squashed |= chassis->drawScale.y < 1;
    tyreSquashed |= !(tyre->drawScale == eng::Vec2{1, 1});
  }
  EXPECT_GE(fx().count("landing-dust"), 2);  // both tyres
  EXPECT_EQ(fx().count("sparks"), 0);        // rubber does not spark
  EXPECT_TRUE(squashed);
  EXPECT_FALSE(tyreSquashed);
  EXPECT_EQ(chassis->drawScale, (eng::Vec2{1, 1}));
}

}  // namespace
