/*
 * Checks which begin and end reports objects hear when their colliders touch or overlap, and what
 * each report carries. Scenes hold probe components that write what they hear to a shared log,
 * which the tests read by label after stepping the simulation. Reports count pairs of objects
 * rather than pairs of shapes, and which side hears first is not fixed, so the tests sort the
 * lines or look at one side at a time. Handlers that destroy, switch off or create objects during
 * a report are covered, as are changes made between steps. The last cases check which layers
 * collide at all.
 */
#include <algorithm>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"

namespace physics_test {
namespace {

using Strings = std::vector<std::string>;

class Contacts : public PhysicsTest {};

// A static ground box with its top at y = 0, and a ball of radius 0.5 dropped from height.
std::string GroundAndBall(const std::string& ballOnBegin, float dropFrom = 5.5f) {
  // The ground is 1 high and centred at -0.5, which puts its top at 0. The ball touches it when
  // its centre is at 0.5, so from the default height it falls 5 units first. The handler's name is
  // pasted between quotes as it stands and must not hold any itself.
  return R"({"objects": [
    {"name": "Ground", "position": [0, -0.5], "components": [
      {"type": "BoxCollider2D", "size": [20, 1]}, {"type": "ContactProbe", "label": "ground"}]},
    {"name": "Ball", "position": [0, )" +
         std::to_string(dropFrom) + R"(], "components": [
      {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.5},
      {"type": "ContactProbe", "label": "ball", "onBegin": ")" +
         ballOnBegin + R"("}]}]})";
}

// The visitor's box and circle enter and leave the zone at different times: the circle comes in
// first, at x = -2.3, and leaves at 0.7, but the box stays until 1.5. Reports made for each shape
// would give two begins and two ends.
TEST_F(Contacts, ATriggerReportsOneBeginAndOneEndForAPassOfATwoShapeObject) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Zone", "components": [
      {"type": "BoxCollider2D", "size": [2, 4], "isTrigger": true},
      {"type": "ContactProbe", "label": "zone"}]},
    {"name": "Visitor", "position": [-5, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0},
      {"type": "BoxCollider2D", "size": [1, 1]},
      {"type": "CircleCollider2D", "radius": 0.5, "offset": [0.8, 0.2]},
      {"type": "ContactProbe", "label": "visitor"}]}]})"));
  Body(host, "Visitor")->velocity({5, 0});
  // Five units a second for two and a half seconds take the visitor from -5 to about 7.5.
  host.Step(150);
  ASSERT_GT(Pos(host, "Visitor").x, 5.f);  // it went all the way through
  EXPECT_EQ(Lines("zone"), (Strings{"zone.OverlapBegin:Visitor", "zone.OverlapEnd:Visitor"}));
  EXPECT_EQ(Lines("visitor"), (Strings{"visitor.OverlapBegin:Zone", "visitor.OverlapEnd:Zone"}));
}

TEST_F(Contacts, AContactCarriesTheOtherSideAndTheRelativeVelocity) {
  ASSERT_TRUE(Load(GroundAndBall("")));
  host.Step(120);
  Strings heard = Lines();
  // Sorting makes the comparison independent of which side heard first.
  std::sort(heard.begin(), heard.end());
  ASSERT_EQ(heard, (Strings{"ball.ContactBegin:Ground", "ground.ContactBegin:Ball"}));
  const Heard* ball = nullptr;
  const Heard* ground = nullptr;
  // Exactly two entries were checked above, one for each probe, so each pointer is set once. They
  // point into the log and are used before anything more is stepped.
  for (auto& h : Log()) (h.probe == "ball" ? ball : ground) = &h;
  ASSERT_TRUE(ball && ground);
  // The speed after a fall of 5 units from rest, the square root of 2 * 9.81 * 5, about 9.9. The
  // tolerance of 0.4 used below leaves room for the fall being cut into steps, each of which adds
  // about 0.16.
  float impact = std::sqrt(2 * 9.81f * 5.f);
  eng::Object* groundObject = Find(host, "Ground");
  eng::Object* ballObject = Find(host, "Ball");

  EXPECT_TRUE(ball->contact.other == groundObject);
  EXPECT_FALSE(ball->contact.otherBody.IsSet());  // static ground has no Rigidbody2D
  EXPECT_TRUE(ball->contact.otherCollider == groundObject->GetComponent<eng::BoxCollider2D>());
  EXPECT_TRUE(ball->contact.collider == ballObject->GetComponent<eng::CircleCollider2D>());
  // The velocity is the other side's minus the listener's own: 0 - (-9.9) gives +9.9 for the ball,
  // and the ground gets the same with the sign turned.
  EXPECT_NEAR(ball->contact.relativeVelocity.y, impact, 0.4f);  // the ground comes up at it
  EXPECT_NEAR(ball->contact.normal.y, 1.f, 1e-3f);              // pushes the ball up
  EXPECT_NEAR(ball->contact.point.y, 0.f, 0.05f);

  EXPECT_TRUE(ground->contact.otherBody == ballObject->GetComponent<eng::Rigidbody2D>());
  EXPECT_NEAR(ground->contact.relativeVelocity.y, -impact, 0.4f);
  // The normal points towards whoever hears the report, so the two sides get opposite ones.
  EXPECT_NEAR(ground->contact.normal.y, -1.f, 1e-3f);
}

struct HandlerCase {
  const char* name;
  // Passed to the ball's probe through the scene; the ground's probe is given no action.
  const char* onBegin;  // what the ball's handler does at its contact begin
  Strings ball;         // what the ball hears
  bool ballSurvives;
  bool groundSurvives;
  // Which side hears a report first is not fixed, so the ground hears either nothing or this;
  // with groundMustHear, always this.
  Strings ground;
  // Set where the ground must hear both lines whichever side is told first.
  bool groundMustHear = false;
};

class HandlersMay : public Contacts, public ::testing::WithParamInterface<HandlerCase> {};

// Runs one action inside the ball's begin report and checks who is left and what both sides heard.
// The ground may hear nothing at all if the ball's handler ran first and removed one of the two.
TEST_P(HandlersMay, CreateAndDestroyObjectsSafely) {
  const HandlerCase& c = GetParam();
  // From height 1 the ball falls only 0.5, so it lands after about 19 steps and leaves more than
  // 60 for the effects of the handler to show.
  ASSERT_TRUE(Load(GroundAndBall(c.onBegin, 1.f)));
  host.Step(90);
  EXPECT_EQ(Lines("ball"), c.ball);
  EXPECT_EQ(Find(host, "Ball") != nullptr, c.ballSurvives);
  EXPECT_EQ(Find(host, "Ground") != nullptr, c.groundSurvives);
  Strings ground = Lines("ground");
  // Silence is accepted unless the case rules it out, but half a story is not: once the ground has
  // heard anything, it must have heard the whole list.
  if (c.groundMustHear || !ground.empty()) {
    EXPECT_EQ(ground, c.ground);
  }
  // In both cases that remove the ground the ball survives, so it can still be looked up here.
  if (!c.groundSurvives) {
    EXPECT_LT(Pos(host, "Ball").y, -2.f);  // fell through where the ground was
  }
}

// An end report reads "(gone)" if the other object was destroyed, but keeps its name if it was
// only switched off, since it still exists. The side that is removed or switched off hears no end
// itself. Destroying at once and destroying later must give the same lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandlersMay,
    ::testing::Values(HandlerCase{"DestroyTheOther",
                                  "destroyOther",
                                  {"ball.ContactBegin:Ground", "ball.ContactEnd:(gone)"},
                                  true,
                                  false,
                                  {"ground.ContactBegin:Ball"}},
                      HandlerCase{"DestroyTheOtherAtOnce",
                                  "destroyOtherNow",
                                  {"ball.ContactBegin:Ground", "ball.ContactEnd:(gone)"},
                                  true,
                                  false,
                                  {"ground.ContactBegin:Ball"}},
                      HandlerCase{"DestroyThemselves",
                                  "destroySelf",
                                  {"ball.ContactBegin:Ground"},
                                  false,
                                  true,
                                  {"ground.ContactBegin:Ball", "ground.ContactEnd:(gone)"}},
                      HandlerCase{"DestroyThemselvesAtOnce",
                                  "destroySelfNow",
                                  {"ball.ContactBegin:Ground"},
                                  false,
                                  true,
                                  {"ground.ContactBegin:Ball", "ground.ContactEnd:(gone)"}},
                      HandlerCase{"SwitchThemselvesOff",
                                  "deactivateSelf",
                                  {"ball.ContactBegin:Ground"},
                                  false,
                                  true,
                                  {"ground.ContactBegin:Ball", "ground.ContactEnd:Ball"},
                                  true},
                      HandlerCase{"CreateABody",
                                  "spawnBody",
                                  {"ball.ContactBegin:Ground", "ball.ContactBegin:Spawned"},
                                  true,
                                  true,
                                  {"ground.ContactBegin:Ball"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing moves here, so switching the crate off and on is the only cause of the end and the
// second begin.
TEST_F(Contacts, ASwitchedOffObjectEndsItsOverlapsAndBeginsAgainWhenBack) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Zone", "components": [
      {"type": "CircleCollider2D", "radius": 3, "isTrigger": true},
      {"type": "ContactProbe", "label": "zone"}]},
    {"name": "Crate", "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"}]}]})"));
  eng::Object* crate = Find(host, "Crate");
  host.Step(2);
  crate->SetActive(false);
  host.Step(2);
  crate->SetActive(true);
  host.Step(2);
  EXPECT_EQ(Lines("zone"), (Strings{"zone.OverlapBegin:Crate", "zone.OverlapEnd:Crate",
                                    "zone.OverlapBegin:Crate"}));
}

TEST_F(Contacts, DestroyingABodyEndsItsOverlapsWithTheHandlesOfTheBegin) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Zone", "components": [
      {"type": "CircleCollider2D", "radius": 3, "isTrigger": true},
      {"type": "ContactProbe", "label": "zone"}, {"type": "TriggerLog"}]},
    {"name": "Crate", "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"}]}]})"));
  // Empties the console so that the lines looked for below can come only from this scene.
  eng::Console::Clear();
  host.Step(2);
  // The zone hears the end after the crate is gone, so a listener that kept the handle from the
  // begin report must be able to match the two by comparing them.
  host.world().Destroy(Find(host, "Crate"));
  host.Step(2);
  ASSERT_EQ(Lines("zone"), (Strings{"zone.OverlapBegin:Crate", "zone.OverlapEnd:(gone)"}));
  EXPECT_FALSE(Log()[1].contact.other);                           // reads none...
  // Comparing handles tells which object was meant even when it can no longer be read, so a
  // listener can still find its own record of it.
  EXPECT_TRUE(Log()[1].contact.other == Log()[0].contact.other);  // ...but is the same handle
  auto& lines = eng::Console::Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "enter Crate"), lines.end());
  // The line still carries the crate's name, although the object cannot be read any more when the
  // overlap ends.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "exit Crate"), lines.end());
}

// The ball rests on the ground the whole time. A rebuild that forgot the touching pair would add
// an end and a second begin to the log.
TEST_F(Contacts, RebuildingAShapeInCodeReportsNothing) {
  ASSERT_TRUE(Load(GroundAndBall("", 0.6f)));
  host.Step(60);
  ASSERT_EQ(Lines("ball"), (Strings{"ball.ContactBegin:Ground"}));
  Find(host, "Ground")->GetComponent<eng::BoxCollider2D>()->friction(0.9f);
  // The radius is set to the value it already has, so the ball keeps its size and goes on resting
  // where it was.
  Find(host, "Ball")->GetComponent<eng::CircleCollider2D>()->radius(0.5f);
  host.Step(30);
  EXPECT_EQ(Lines("ball"), (Strings{"ball.ContactBegin:Ground"}));
}

// The crate's underside is at -0.05 and the zone's top at 0, so the two overlap slightly from the
// start and still touch once the zone is solid. The end of the overlap has to come before the
// begin of the contact.
TEST_F(Contacts, ATriggerMadeSolidEndsTheOverlapAndBeginsAContact) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Zone", "position": [0, -0.5], "components": [
      {"type": "BoxCollider2D", "size": [4, 1], "isTrigger": true},
      {"type": "ContactProbe", "label": "zone"}]},
    {"name": "Crate", "position": [0, 0.45], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"}]}]})"));
  host.Step(2);
  Find(host, "Zone")->GetComponent<eng::BoxCollider2D>()->isTrigger(false);
  host.Step(2);
  EXPECT_EQ(Lines("zone"), (Strings{"zone.OverlapBegin:Crate", "zone.OverlapEnd:Crate",
                                    "zone.ContactBegin:Crate"}));
}

struct LayerCase {
  const char* name;
  const char* platformLayer;
  const char* boxLayer;
  bool ignoreAtRuntime;  // Physics2D::IgnoreLayerCollision on the pair after loading
  // Whether the box ends up lying on the platform; otherwise it falls past it.
  bool rests;
};

class LayerMatrix : public Contacts, public ::testing::WithParamInterface<LayerCase> {};

// Layers are given by name in the scene. The box starts half a unit above the platform and either
// rests on it, with its centre at 0.5, or falls freely for a second and a half to about -10.
TEST_P(LayerMatrix, DecidesWhetherAPairCollides) {
  const LayerCase& c = GetParam();
  ASSERT_TRUE(Load(std::string(R"({"objects": [
    {"name": "Platform", "layer": ")") +
                   c.platformLayer + R"(", "position": [0, -0.5],
     "components": [{"type": "BoxCollider2D", "size": [4, 1]}]},
    {"name": "Box", "layer": ")" +
                   c.boxLayer + R"(", "position": [0, 1],
     "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]}]})"));
  // Done before the first step, so the pair is already ignored when the box reaches the platform.
  if (c.ignoreAtRuntime)
    eng::Physics2D::IgnoreLayerCollision(eng::Physics2D::NameToLayer(c.platformLayer),
                                         eng::Physics2D::NameToLayer(c.boxLayer));
  host.Step(90);
  if (c.rests)
    EXPECT_NEAR(Pos(host, "Box").y, 0.5f, 0.05f);
  else
    EXPECT_LT(Pos(host, "Box").y, -3.f);
}

// Ground and Pickable appear twice: they collide as configured, and stop doing so after the call
// in code. That makes the call the only difference between the two cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerMatrix,
    ::testing::Values(LayerCase{"SameLayer", "Default", "Default", false, true},
                      LayerCase{"GroundAndPickable", "Ground", "Pickable", false, true},
                      // The shipped settings keep a vehicle's working parts off its body.
                      LayerCase{"VehicleAndParts", "Vehicle", "Parts", false, false},
                      LayerCase{"UIMeetsNothing", "Default", "UI", false, false},
                      LayerCase{"IgnoredInCode", "Ground", "Pickable", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
