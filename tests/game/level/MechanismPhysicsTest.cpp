#include <gtest/gtest.h>

#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/data/Host.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/PuzzleMechanisms.h"

namespace {

// The mechanisms from their shipped templates, driven by the physics rather than by hand-made
// contacts: what a player sees happen in a level.
struct MechanismPhysics : ::testing::Test {
  eng::Host host;
  void SetUp() override {
    eng::Audio::SetHeadless(true);
    eng::Report::Clear();
    eng::Console::Clear();
  }
  void Load(const std::string& objects) {
    const std::string ground = R"({"name": "Ground", "layer": "Ground", "components": [
        {"type": "EdgeCollider2D", "friction": 1, "points": [[-20, 0], [20, 0]]}]},)";
    ASSERT_TRUE(host.LoadText(R"({"objects": [)" + ground + objects + "]}")) << host.errors()[0];
    host.Step(1);
  }
  eng::Object* Obj(const std::string& path) { return host.world().Find(path); }
  eng::Rigidbody2D* Body(const std::string& path) {
    return Obj(path)->GetComponent<eng::Rigidbody2D>();
  }
  // Runs until the predicate holds or the seconds are up; false when they ran out.
  template <class F>
  bool StepUntil(float seconds, F done) {
    for (int i = 0; i < int(seconds / host.frameTime); ++i) {
      if (done()) return true;
      host.Step(1);
    }
    return done();
  }
};

// A hammer tagged Destructer thrown down onto the crate at 2 m/s, with no gravity so the speed is
// exactly what hits. Each hit costs 2 x 2.5 = 5 of the crate's 10: the first leaves half, the
// second breaks it and runs its low event once.
TEST_F(MechanismPhysics, ACrateOfHealthTenBreaksOnTheSecondHitAtSpeedTwo) {
  Load(R"({"id": "log", "name": "Log", "components": [{"type": "ConsoleMessage"}]},
          {"template": "mechanisms/breakable-crate", "name": "Crate", "position": [0, 0.5],
           "overrides": [{"path": "", "component": "DestructObject", "fields": {"onLow": [
             {"target": "#log", "operation": "Say", "argument": "crate broke"}]}}]},
          {"name": "Hammer", "tag": "Destructer", "position": [0, 1.4], "components": [
             {"type": "Rigidbody2D", "gravityScale": 0},
             {"type": "BoxCollider2D", "size": [0.5, 0.5], "density": 1}]})");
  for (size_t hit = 1; hit <= 2; ++hit) {
    Obj("Hammer")->position({0, 1.4f, 0});
    Body("Hammer")->velocity({0, -2});
    ASSERT_TRUE(StepUntil(1, [&] { return eng::Report::Data()["destructHealth"].size() == hit; }))
        << "hit " << hit;
    EXPECT_NEAR(eng::Report::Data()["destructHealth"].back().get<float>(), 10.f - 5.f * float(hit),
                0.3f);
    if (hit == 1) {
      EXPECT_NE(Obj("Crate"), nullptr);
    }
    host.Step(10);
  }
  EXPECT_EQ(Obj("Crate"), nullptr);
  EXPECT_EQ(eng::Report::Data()["destructLow"].size(), 1u);
  int said = 0;
  for (auto& l : eng::Console::Lines()) said += l == "crate broke";
  EXPECT_EQ(said, 1);
}

// A crate tagged for the spring drops onto it and is thrown up; one tagged otherwise lands and
// stays.
TEST_F(MechanismPhysics, TheSpringThrowsUpOnlyTheBodiesItIsFor) {
  for (const char* tag : {"DetectableObject", "Untagged"}) {
    SCOPED_TRACE(tag);
    eng::Report::Clear();
    Load(
        std::string(R"({"template": "mechanisms/spring-trap", "name": "Spring", "position": [0, 0]},
            {"name": "Crate", "tag": ")") +
        tag + R"(", "position": [0, 1.2], "components": [
               {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [0.6, 0.6], "density": 2}]})");
    float highest = 0, plateHighest = 0;
    for (int i = 0; i < 90; ++i) {
      host.Step(1);
      highest = std::max(highest, Obj("Crate")->position().y);
      plateHighest = std::max(plateHighest, Obj("Spring/Plate")->localPosition().y);
    }
    if (std::string(tag) == "DetectableObject") {
      EXPECT_EQ(eng::Report::Data()["springPushes"].size(), 1u);
      EXPECT_GT(highest, 3) << "thrown well above where it fell from";
      EXPECT_GT(plateHighest, 0.2f) << "the plate jumps out on its coil";
    } else {
      EXPECT_FALSE(eng::Report::Data().contains("springPushes"));
      EXPECT_LT(highest, 1.25f);
      EXPECT_FLOAT_EQ(plateHighest, 0.16f);
    }
  }
}

// The spout fills the tank (made wide enough for the truck to stand on); once full it is solid and
// a truck set down on it rests on its top, where before it would have sunk through to the ground.
TEST_F(MechanismPhysics, AFullTankTurnsSolidAndCarriesTheTruck) {
  Load(R"({"id": "tank", "template": "mechanisms/cement-tank", "name": "Tank", "position": [0, 0],
           "overrides": [{"path": "", "component": "BoxCollider2D", "fields": {"size": [5, 1]}}]},
          {"id": "spout", "template": "mechanisms/cement-spout", "name": "Spout", "position": [0, 5],
           "overrides": [{"path": "", "component": "CementGenerator", "fields": {"collector": "#tank"}}]},
          {"template": "vehicles/truck", "name": "Truck", "position": [-12, 1.1]},
          {"name": "Start", "components": [{"type": "StartEvents", "onStart": [
             {"target": "#spout", "component": "CementGenerator", "operation": "StartCement"}]}]})");
  auto* tank = Obj("Tank")->GetComponent<CementCollector>();
  host.Step(60);
  const float onGround =
      Obj("Truck/Body")->position().y;  // resting on its wheels, far from the tank
  ASSERT_TRUE(StepUntil(20, [&] { return eng::Report::Data().value("cementTankSolid", false); }));
  EXPECT_EQ(tank->CurrentDrops(), 10);
  host.Step(120);  // the tank grows to its full height
  const float top = Obj("Tank")->position().y + Obj("Tank")->localScale().y;
  Obj("Truck")->position({-0.5f, top + 1.2f, 0});  // both wheels over the tank
  host.Step(180);
  eng::Object* body = Obj("Truck/Body");
  ASSERT_NE(body, nullptr);
  // Carried: as high above the tank's top as it stood above the ground.
  EXPECT_NEAR(body->position().y, onGround + top, 0.1f);
  EXPECT_LT(std::abs(Body("Truck/Body")->velocity().y), 0.2f);
}

}  // namespace
