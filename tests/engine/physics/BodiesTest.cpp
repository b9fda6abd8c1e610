/*
 * Loads small scenes from JSON, steps the simulation a fixed number of times and checks where
 * bodies and colliders end up. It covers the two directions in which poses travel: the simulation
 * moves objects, and objects moved, scaled or given a new parent in code must take their bodies
 * and shapes along at the next step. Sixty steps make one second, which is what the expected
 * distances rest on. Shapes are probed with point queries at places that only the right position
 * or size can cover. Mass, frozen axes, body types and one-sided edges are checked in the same
 * way.
 */
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace physics_test {
namespace {

using eng::Vec2;

class Bodies : public PhysicsTest {};

TEST_F(Bodies, TimeScaleZeroFreezesBodies) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Box", "position": [0, 10], "components": [
      {"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]}]})"));
  // Half a second of falling gives a speed of about 4.9, clear of the limit of 3 checked below.
  host.Step(30);
  eng::Rigidbody2D* box = Body(host, "Box");
  Vec2 falling = box->velocity();
  Vec2 at = Pos(host, "Box");
  long steps = eng::PhysicsSystem::Current().stepCount();
  ASSERT_LT(falling.y, -3.f);

  host.world().time.timeScale = 0;
  host.Step(60);
  // The count shows that the simulation did not step at all, rather than stepping without visible
  // effect.
  EXPECT_EQ(eng::PhysicsSystem::Current().stepCount(), steps);
  EXPECT_EQ(Pos(host, "Box"), at);
  EXPECT_EQ(box->velocity(), falling);  // held, not lost

  host.world().time.timeScale = 1;
  // Ten steps are a sixth of a second. At the held speed of about 4.9 the box drops more than 0.8,
  // but starting from rest it would drop only about 0.14, so the limit of 0.5 also proves that the
  // speed came back.
  host.Step(10);
  EXPECT_LT(Pos(host, "Box").y, at.y - 0.5f);
}

struct MoveCase {
  const char* name;
  const char* scene;
  const char* moved;  // the object code moves
  // Set as a world position; for an object with children, they move along with it.
  Vec2 to;            // its new world position
  // May differ from the moved object, as when a parent is moved and the body sits on its child.
  const char* probe;  // the object whose collider must now be found at probeAt
  Vec2 probeAt;
};

class MovedInCode : public Bodies, public ::testing::WithParamInterface<MoveCase> {};

// Moving an object in code must reach the physics side by the next step. The old place is probed
// again as well, because a shape that was copied instead of moved would still be found there.
TEST_P(MovedInCode, MovesItsBodyAndShapes) {
  const MoveCase& c = GetParam();
  ASSERT_TRUE(Load(c.scene));
  host.Step(2);
  eng::Object* probe = Find(host, c.probe);
  eng::Collider2D* collider = probe->GetComponent<eng::Collider2D>();
  Vec2 before = probe->position().xy();
  // Makes sure the collider can be found where it starts, or the check that it has left would
  // prove nothing.
  ASSERT_EQ(eng::Physics2D::OverlapPoint(before), collider);

  Find(host, c.moved)->position(c.to);
  host.Step(1);
  EXPECT_EQ(eng::Physics2D::OverlapPoint(c.probeAt), collider);
  EXPECT_NE(eng::Physics2D::OverlapPoint(before), collider);
  // The wall and the bumper have no Rigidbody2D of their own, so for them the point queries alone
  // decide.
  if (auto* rb = probe->GetComponent<eng::Rigidbody2D>()) {
    EXPECT_NEAR(rb->position().x, c.probeAt.x, 0.05f);
    EXPECT_NEAR(rb->position().y, c.probeAt.y, 0.05f);
  }
}

// In the parent case the box sits at (1, 0) under the rig, so moving the rig to (10, 0) must take
// it to (11, 0). In the last case the bumper moves while the body it belongs to stays put, so only
// the shape's place on that body changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovedInCode,
    ::testing::Values(
        MoveCase{"DynamicBody",
                 R"({"objects": [{"name": "Box", "components": [
                   {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"}]}]})",
                 "Box",
                 {5, 2},
                 "Box",
                 {5, 2}},
        MoveCase{"StaticColliderWithoutBody",
                 R"({"objects": [{"name": "Wall", "components": [{"type": "BoxCollider2D"}]}]})",
                 "Wall",
                 {-4, 1},
                 "Wall",
                 {-4, 1}},
        MoveCase{"ParentOfABody",
                 R"({"objects": [{"name": "Rig", "children": [
                   {"name": "Box", "position": [1, 0], "components": [
                     {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"}]}]}]})",
                 "Rig",
                 {10, 0},
                 "Box",
                 {11, 0}},
        MoveCase{"ChildColliderOfABody",
                 R"({"objects": [{"name": "Cart", "components": [
                     {"type": "Rigidbody2D", "gravityScale": 0}],
                   "children": [{"name": "Bumper", "position": [2, 0], "components": [
                     {"type": "BoxCollider2D", "size": [0.5, 0.5]}]}]}]})",
                 "Bumper",
                 {0, 3},
                 "Bumper",
                 {0, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, ScalingAColliderRebuildsItsShape) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Crate", "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D", "size": [1, 1]}]},
    {"name": "Post", "position": [10, 0], "components": [{"type": "CircleCollider2D", "radius": 0.5}]}]})"));
  host.Step(1);
  eng::Rigidbody2D* crate = Body(host, "Crate");
  float mass = crate->mass();
  EXPECT_NEAR(mass, 1.f, 1e-4f);
  // The crate reaches 0.5 from its centre, so x = 1.2 is outside. At three times the size it
  // reaches 1.5 and covers that point.
  EXPECT_EQ(eng::Physics2D::OverlapPoint({1.2f, 0}), nullptr);

  Find(host, "Crate")->localScale({3, 3, 1});
  // The radius becomes 0.5 * 4 = 2, so the post at x = 10 reaches 12 and covers 11.8. Taking the
  // smaller scale would leave it ending at 10.5.
  Find(host, "Post")->localScale({4, 1, 1});  // a circle takes the larger scale
  host.Step(1);
  EXPECT_NE(eng::Physics2D::OverlapPoint({1.2f, 0}), nullptr);
  EXPECT_NEAR(crate->mass(), 9 * mass, 1e-3f);  // density stays, area grows
  EXPECT_NE(eng::Physics2D::OverlapPoint({11.8f, 0}), nullptr);
}

// Mass is area times density: 2 * 1 * 3 = 6 for each box. The trigger circle would add an area of
// about 28 if it counted.
TEST_F(Bodies, MassComesFromDensityUnlessOverridden) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Dense", "components": [
      {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [2, 1], "density": 3},
      {"type": "CircleCollider2D", "radius": 3, "isTrigger": true}]},
    {"name": "Set", "position": [5, 0], "components": [
      {"type": "Rigidbody2D", "mass": 7}, {"type": "BoxCollider2D", "size": [2, 1], "density": 3}]}]})"));
  EXPECT_NEAR(Body(host, "Dense")->mass(), 6.f, 1e-4f);  // the trigger weighs nothing
  EXPECT_NEAR(Body(host, "Set")->mass(), 7.f, 1e-4f);
  // Zero means no mass of its own: it drops the override of 7, and the mass from the density is
  // used again.
  Body(host, "Set")->mass(0);
  EXPECT_NEAR(Body(host, "Set")->mass(), 6.f, 1e-4f);
}

struct FreezeCase {
  const char* name;
  // Pasted into the JSON right after the body's type, so it is either empty or starts with a
  // comma.
  const char* fields;
  // What should still change: the place along each axis and the angle.
  bool xMoves, yMoves, turns;
};

class Freezing : public Bodies, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Freezing, HoldsOnlyTheFrozenAxes) {
  const FreezeCase& c = GetParam();
  // The body's braces are left open in the first piece so that the case's fields fall inside them;
  // the last piece closes everything.
  std::string scene = std::string(R"({"objects": [{"name": "Box", "position": [0, 5],
    "components": [{"type": "BoxCollider2D"}, {"type": "Rigidbody2D")") +
                      c.fields + "}]}]}";
  ASSERT_TRUE(Load(scene));
  eng::Rigidbody2D* box = Body(host, "Box");
  // Each of the three motions gets a cause: a push along x, gravity along y and a spin. In half a
  // second a free box goes about 1.5 sideways, 1.2 down and 45 round, well past the limits of 0.5,
  // 0.5 and 10.
  box->velocity({3, 0});
  box->angularVelocity(90);
  host.Step(30);
  Vec2 p = Pos(host, "Box");
  EXPECT_EQ(std::abs(p.x) > 0.5f, c.xMoves) << p.x;
  EXPECT_EQ(std::abs(p.y - 5) > 0.5f, c.yMoves) << p.y;
  EXPECT_EQ(std::abs(Find(host, "Box")->rotation()) > 10.f, c.turns);
  // A frozen axis has to hold much more tightly than the 0.5 above, which would let a slow drift
  // through.
  if (!c.xMoves) {
    EXPECT_NEAR(p.x, 0, 0.01f);
  }
  if (!c.yMoves) {
    EXPECT_NEAR(p.y, 5, 0.01f);
  }
}

// Freezing both axes must not stop the turning, and freezing the rotation must not stop the
// movement.
INSTANTIATE_TEST_SUITE_P(
    Cases, Freezing,
    ::testing::Values(FreezeCase{"Free", "", true, true, true},
                      FreezeCase{"X", R"(, "freezePositionX": true)", false, true, true},
                      FreezeCase{"Y", R"(, "freezePositionY": true)", true, false, true},
                      FreezeCase{"XY", R"(, "freezePositionX": true, "freezePositionY": true)",
                                 false, false, true},
                      FreezeCase{"Rotation", R"(, "freezeRotation": true)", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, KinematicBodiesIgnoreGravityAndPushDynamicOnes) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Pusher", "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D"}]},
    {"name": "Ball", "position": [2, 0], "components": [
      {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "CircleCollider2D"}]}]})"));
  Body(host, "Pusher")->velocity({2, 0});
  host.Step(60);
  // Two units a second for 60 steps makes 2. The unchanged y shows that gravity was left out, and
  // meeting the ball must not slow the pusher down.
  EXPECT_NEAR(Pos(host, "Pusher").x, 2.f, 0.05f);
  EXPECT_NEAR(Pos(host, "Pusher").y, 0.f, 1e-4f);
  // The ball starts at 2, where the pusher's centre ends up, so it must have been driven ahead of
  // the pusher's front at 2.5.
  EXPECT_GT(Pos(host, "Ball").x, 2.9f);
}

TEST_F(Bodies, ChildBodiesWriteTheirPoseAfterTheirParents) {
  // Both fall together; the child's pose must be its own body's, not shifted by the parent's.
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Parent", "position": [0, 10], "components": [
      {"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}],
     "children": [{"name": "Child", "position": [3, 0], "components": [
       {"type": "Rigidbody2D"}, {"type": "CircleCollider2D"}]}]}]})"));
  host.Step(30);
  eng::Rigidbody2D* child = Body(host, "Child");
  Vec2 p = Pos(host, "Child");
  EXPECT_NEAR(p.x, child->position().x, 1e-4f);
  EXPECT_NEAR(p.y, child->position().y, 1e-4f);
  // Both start at height 10 under the same gravity, so they stay level. Adding the parent's fall
  // to the child's own would put the child about 1.2 too low.
  EXPECT_NEAR(p.y, Pos(host, "Parent").y, 1e-3f);
}

// Follows one collider through four states: without a body, with a body of its own, without one
// again, and under another object's body. The bumper serves as the standing example of the last.
TEST_F(Bodies, AColliderBelongsToTheNearestRigidbodyUpTheTree) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Cart", "components": [{"type": "Rigidbody2D", "gravityScale": 0}],
     "children": [{"name": "Bumper", "position": [2, 0], "components": [
       {"type": "BoxCollider2D", "size": [0.5, 0.5]}]}]},
    {"name": "Rock", "position": [0, 5], "components": [{"type": "BoxCollider2D"}]}]})"));
  host.Step(1);
  auto* cart = Body(host, "Cart");
  auto* bumper = Find(host, "Bumper")->GetComponent<eng::Collider2D>();
  auto* rock = Find(host, "Rock")->GetComponent<eng::Collider2D>();
  EXPECT_EQ(bumper->attachedRigidbody(), cart);
  EXPECT_EQ(rock->attachedRigidbody(), nullptr);

  // A body added at run time takes the object's colliders: the rock falls now.
  auto* rockBody = Find(host, "Rock")->AddComponent<eng::Rigidbody2D>();
  // Half a second of falling takes the rock from 5 to about 3.8, below the limit of 4.
  host.Step(30);
  EXPECT_EQ(rock->attachedRigidbody(), rockBody);
  float fallen = Pos(host, "Rock").y;
  EXPECT_LT(fallen, 4.f);

  // Without it again the rock is static where it was left.
  host.world().Destroy(rockBody);
  host.Step(30);
  EXPECT_EQ(rock->attachedRigidbody(), nullptr);
  // A body that lived on in the simulation would have kept falling during these 30 steps.
  EXPECT_FLOAT_EQ(Pos(host, "Rock").y, fallen);
  EXPECT_EQ(eng::Physics2D::OverlapPoint({0, fallen}), rock);

  // Put under the cart in code, it goes where the cart goes, as the bumper does.
  Find(host, "Rock")->SetParent(Find(host, "Cart"));
  // The cart is still at the origin, so the rock's place is the same seen from the cart or the
  // world. One unit a second for 60 steps then takes the rock from 0 to 1 and the bumper from 2 to
  // 3.
  cart->velocity({1, 0});
  host.Step(60);
  EXPECT_EQ(rock->attachedRigidbody(), cart);
  EXPECT_NEAR(Pos(host, "Rock").x, 1, 0.05f);
  EXPECT_NEAR(Pos(host, "Rock").y, fallen, 0.01f);
  EXPECT_EQ(eng::Physics2D::OverlapPoint({1, fallen}), rock);
  EXPECT_EQ(eng::Physics2D::OverlapPoint({3, 0}), bumper);
}

struct EdgeCase {
  const char* name;
  // Pasted in just before the closing brace of the collider, which lets the loop cases add another
  // field after the points.
  const char* points;
  const char* scale;
  // Whether the box comes to rest on the edge; otherwise it falls through.
  bool holds;
};

class EdgeSide : public Bodies, public ::testing::WithParamInterface<EdgeCase> {};

// An edge is solid on one side only. Going from left to right its left side is up, so a box
// dropped from above is held; drawn the other way it lets the box through.
TEST_P(EdgeSide, HoldsThingsOnTheLeftOfItsDirection) {
  const EdgeCase& c = GetParam();
  ASSERT_TRUE(Load(std::string(R"({"objects": [
    {"name": "Ground", "scale": )") +
                   c.scale + R"(, "components": [
      {"type": "EdgeCollider2D", "points": )" +
                   c.points + R"(}]},
    {"name": "Box", "position": [0, 2], "components": [
      {"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]}]})"));
  // In a second and a half a free box falls about 11 units, far below -2, while a held one rests
  // with its centre at half its height, 0.5.
  host.Step(90);
  if (c.holds) {
    EXPECT_NEAR(Pos(host, "Box").y, 0.5f, 0.05f);
  } else {
    EXPECT_LT(Pos(host, "Box").y, -2.f);
  }
}

// The scale of -1 turns the points (-5, 0), (5, 0) into (5, 0), (-5, 0). Used in that order they
// would form the right-to-left edge that lets the box fall, so the order has to be turned round
// again. In both loops the box starts inside; the bottom runs left to right in the first and right
// to left in the clockwise one, where the box drops out.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeSide,
    ::testing::Values(EdgeCase{"LeftToRight", "[[-5, 0], [0, 0], [5, 0]]", "[1, 1]", true},
                      EdgeCase{"RightToLeft", "[[5, 0], [-5, 0]]", "[1, 1]", false},
                      // A mirroring scale keeps the solid side where the outline had it.
                      EdgeCase{"MirroredLeftToRight", "[[-5, 0], [5, 0]]", "[-1, 1]", true},
                      EdgeCase{"LoopHoldsInside",
                               R"([[-5, 0], [5, 0], [5, 5], [-5, 5]], "loop": true)", "[1, 1]",
                               true},
                      EdgeCase{"ClockwiseLoopHoldsOutside",
                               R"([[-5, 5], [5, 5], [5, 0], [-5, 0]], "loop": true)", "[1, 1]",
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
