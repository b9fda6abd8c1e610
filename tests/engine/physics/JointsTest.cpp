/*
 * Checks hinges, wheel joints and a key-driven car by loading small scenes, stepping them and
 * reading back joint angles, speeds and positions. Arm and CarOnSlope build the scene text and
 * take extra joint fields, so one scene serves several limit and motor settings. Sixty steps make
 * one second, which ties motor speeds to the expected angles. Tests that switch on or destroy a
 * body step the host before asking isMade again.
 */
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/input/Input.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/KeyDrive.h"
#include "engine/physics/WheelJoint2D.h"

namespace physics_test {
namespace {

class Joints : public PhysicsTest {};

// A 2 m arm hinged to the world at its left end, level at the start.
std::string Arm(const std::string& hingeFields, float gravityScale = 1) {
  // hingeFields lands right after the anchor, so it must be empty or begin with a comma. The
  // anchor [-1, 0] on an arm centred at [1, 0] puts the pivot at the world origin.
  return R"({"objects": [{"name": "Arm", "position": [1, 0], "components": [
    {"type": "Rigidbody2D", "gravityScale": )" +
         std::to_string(gravityScale) + R"(},
    {"type": "BoxCollider2D", "size": [2, 0.2]},
    {"type": "HingeJoint2D", "anchor": [-1, 0])" +
         hingeFields + "}]}]}";
}

eng::HingeJoint2D* Hinge(eng::Host& host) {
  return Find(host, "Arm")->GetComponent<eng::HingeJoint2D>();
}

struct LimitCase {
  const char* name;
  const char* fields;
  float gravityScale;
  float heldAt;  // degrees
};

class HingeLimits : public Joints, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(HingeLimits, HoldTheArmAtTheLimitItIsPushedAgainst) {
  const LimitCase& c = GetParam();
  ASSERT_TRUE(Load(Arm(c.fields, c.gravityScale)));
  host.Step(120);
  EXPECT_NEAR(Hinge(host)->jointAngle(), c.heldAt, 1.5f);
  // A second reading, 120 steps later, tells an arm that is held from one that is merely passing
  // the angle.
  host.Step(120);
  EXPECT_NEAR(Hinge(host)->jointAngle(), c.heldAt, 1.5f);
  EXPECT_NEAR(Find(host, "Arm")->rotation(), c.heldAt, 1.5f);
  // The free end is where that angle puts it: the hinge itself stays put.
  eng::Vec2 tip = Find(host, "Arm")->TransformPoint({1, 0});
  // With the pivot at the origin and 2 m of arm, -30 degrees puts the tip at about (1.73, -1).
  EXPECT_NEAR(tip.x, 2 * std::cos(c.heldAt * eng::kDegToRad), 0.05f);
  EXPECT_NEAR(tip.y, 2 * std::sin(c.heldAt * eng::kDegToRad), 0.05f);
}

// The motor cases would overshoot without the limit: 90 degrees a second for two seconds is 180,
// far past 45. The last case has no gravity, so the motor alone drives the arm to -20.
INSTANTIATE_TEST_SUITE_P(
    Cases, HingeLimits,
    ::testing::Values(LimitCase{"GravityAgainstTheLower",
                                R"(, "useLimits": true, "lowerAngle": -30, "upperAngle": 45)", 1,
                                -30},
                      LimitCase{"MotorAgainstTheUpper",
                                R"(, "useLimits": true, "lowerAngle": -30, "upperAngle": 45,
                     "useMotor": true, "motorSpeed": 90, "maxMotorTorque": 10000)",
                                1, 45},
                      LimitCase{"MotorBackAgainstTheLower",
                                R"(, "useLimits": true, "lowerAngle": -20, "upperAngle": 20,
                     "useMotor": true, "motorSpeed": -200, "maxMotorTorque": 10000)",
                                0, -20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Joints, AHingeMotorTurnsAtItsSpeedAndReadsBack) {
  ASSERT_TRUE(Load(Arm("", 0)));
  eng::HingeJoint2D* hinge = Hinge(host);
  hinge->SetMotor(90, 1000);
  EXPECT_TRUE(hinge->useMotor);
  EXPECT_FLOAT_EQ(hinge->motorSpeed(), 90);
  EXPECT_FLOAT_EQ(hinge->maxMotorTorque(), 1000);
  host.Step(60);
  EXPECT_NEAR(hinge->jointSpeed(), 90, 1);
  // One second at 90 degrees a second; the margin of 5 leaves room for getting up to speed.
  EXPECT_NEAR(hinge->jointAngle(), 90, 5);
  // Speed zero with torque available acts as a brake, so two readings 30 steps apart must agree.
  hinge->SetMotor(0, 1000);
  host.Step(30);
  float stopped = hinge->jointAngle();
  host.Step(30);
  EXPECT_NEAR(hinge->jointAngle(), stopped, 0.5f);
}

TEST_F(Joints, AHingeIsGoneWithItsConnectedBody) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"id": "post", "name": "Post", "components": [
      {"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "BoxCollider2D", "size": [0.2, 0.2]}]},
    {"name": "Arm", "position": [1, 0], "components": [
      {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [2, 0.2]},
      {"type": "HingeJoint2D", "connectedBody": "#post", "anchor": [-1, 0]}]}]})"));
  host.Step(30);
  ASSERT_TRUE(Hinge(host)->isMade());
  // The arm's centre is 1 m from the pivot, so while hinged it cannot drop below -1; passing -3
  // later proves that the hinge let go.
  EXPECT_LT(Pos(host, "Arm").y, -0.2f);  // swinging round the post
  EXPECT_GT(Pos(host, "Arm").y, -1.1f);
  host.world().Destroy(Find(host, "Post"));
  host.Step(60);
  EXPECT_FALSE(Hinge(host)->isMade());
  EXPECT_LT(Pos(host, "Arm").y, -3.f);  // falls free
}

TEST_F(Joints, AJointWaitsForItsConnectedBodyToBeSwitchedOn) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"id": "post", "name": "Post", "active": false, "components": [
      {"type": "Rigidbody2D", "bodyType": "Static"}]},
    {"name": "Arm", "position": [1, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [2, 0.2]},
      {"type": "HingeJoint2D", "connectedBody": "#post", "anchor": [-1, 0]}]}]})"));
  host.Step(2);
  EXPECT_FALSE(Hinge(host)->isMade());
  host.world().roots()[0]->SetActive(true);
  host.Step(2);
  EXPECT_TRUE(Hinge(host)->isMade());
}

// A car of a 2 x 0.5 body and two wheels on wheel joints, on a slope of the given angle.
std::string CarOnSlope(float slopeDegrees, const std::string& wheelFields) {
  float s = std::sin(slopeDegrees * eng::kDegToRad), c = std::cos(slopeDegrees * eng::kDegToRad);
  // Turns a place given along and above the slope into world coordinates by rotating it: at 15
  // degrees, 0.4 straight up from the slope becomes about (-0.10, 0.39).
  auto at = [&](float along, float up) {
    return "[" + std::to_string(along * c - up * s) + ", " + std::to_string(along * s + up * c) +
           "]";
  };
  std::string wheel = R"({"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.4,
      "friction": 1, "density": 2})";
  // wheelFields follows other fields, so it too must be empty or start with a comma.
  std::string joint = R"(, "frequency": 4, "dampingRatio": 0.7)" + wheelFields;
  // The wheels' centres sit 0.4 above the slope, one radius, so they start out touching it. The
  // car's centre is at 0.9 and its axles 0.5 lower, which puts each axle on its wheel's centre.
  return R"({"objects": [
    {"name": "Slope", "rotation": )" +
         std::to_string(slopeDegrees) + R"(, "components": [
      {"type": "EdgeCollider2D", "points": [[-30, 0], [30, 0]], "friction": 1}]},
    {"id": "rear", "name": "Rear", "position": )" +
         at(-0.8f, 0.4f) + R"(, "components": [)" + wheel + R"(]},
    {"id": "front", "name": "Front", "position": )" +
         at(0.8f, 0.4f) + R"(, "components": [)" + wheel + R"(]},
    {"name": "Car", "position": )" +
         at(0, 0.9f) + R"(, "rotation": )" + std::to_string(slopeDegrees) + R"(,
     "components": [
      {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [2, 0.5], "density": 2},
      {"type": "KeyDrive", "wheels": ["#car/RearAxle", "#car/FrontAxle"], "motorTorque": 20}],
     "id": "car",
     "children": [
      {"name": "RearAxle", "position": [-0.8, -0.5], "components": [
        {"type": "WheelJoint2D", "connectedBody": "#rear")" +
         joint + R"(}]},
      {"name": "FrontAxle", "position": [0.8, -0.5], "components": [
        {"type": "WheelJoint2D", "connectedBody": "#front")" +
         joint + R"(}]}]}]})";
}

struct SlopeCase {
  const char* name;
  const char* wheelFields;
  bool held;
};

class CarOnASlope : public Joints, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(CarOnASlope, IsHeldByWheelMotorsAtSpeedZeroWithHighTorque) {
  const SlopeCase& c = GetParam();
  ASSERT_TRUE(Load(CarOnSlope(15, c.wheelFields)));
  // KeyDrive brakes the wheels when no key is held, which would hold the free-wheeling car as well
  // and hide the difference between the cases.
  Find(host, "Car")->GetComponent<eng::KeyDrive>()->enabled(false);
  host.Step(60);  // settles on its springs
  eng::Vec2 settled = Pos(host, "Car");
  host.Step(180);
  float moved = (Pos(host, "Car") - settled).Length();
  if (c.held)
    EXPECT_LT(moved, 0.05f);
  else
    EXPECT_GT(moved, 1.f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CarOnASlope,
    ::testing::Values(SlopeCase{"Braked",
                                R"(, "useMotor": true, "motorSpeed": 0, "maxMotorTorque": 10000)",
                                true},
                      SlopeCase{"FreeWheeling", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Joints, KeyDriveDrivesForwardBackwardAndBrakes) {
  ASSERT_TRUE(Load(CarOnSlope(0, "")));
  auto* rear = Find(host, "Car/RearAxle")->GetComponent<eng::WheelJoint2D>();
  host.Step(30);
  float start = Pos(host, "Car").x;
  EXPECT_TRUE(rear->useMotor);
  EXPECT_FLOAT_EQ(rear->motorSpeed(), 0);  // nothing held: braking

  eng::Input::KeyDown("Right");
  host.Step(90);
  eng::Input::KeyUp("Right");
  // No step has run since the key was released, so these still show the driven wheels. At a radius
  // of 0.4, 300 degrees a second is about 2.1 m/s of road speed.
  EXPECT_LT(rear->motorSpeed(), 0);  // clockwise wheels roll right
  EXPECT_LT(rear->jointSpeed(), -300);
  float driven = Pos(host, "Car").x;
  EXPECT_GT(driven, start + 3);

  eng::Input::KeyDown("A");
  host.Step(150);
  eng::Input::KeyUp("A");
  // The car first has to lose its speed to the right, then come back at least 1 m past the point
  // where Right was let go.
  EXPECT_LT(Pos(host, "Car").x, driven - 1);
}

}  // namespace
}  // namespace physics_test
