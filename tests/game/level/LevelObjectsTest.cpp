/*
 * Checks the small level components one at a time: tag detectors, the object loop, timers,
 * markers, presses and swipes. Tests usually load a scene written as JSON text, attach listeners
 * to a component's event lists, then move bodies or feed input and step the host frame by frame.
 * Results are read from counters or from the order in which the listeners ran. A frame is a
 * sixtieth of a second, so step counts stand for exact times. The last test joins the object loop
 * to a full level and its gold goal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "engine/input/Input.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderers.h"
#include "game/level/ExtraFunctions.h"
#include "game/level/LevelLinks.h"
#include "game/level/LevelObjects.h"
#include "game/level/LevelTestSupport.h"
#include "game/level/Swipe.h"

namespace {

// Gives each test a fresh host and world. Input, console and report are reached through static
// calls and not through the host, so they are cleared separately.
struct LevelObjectsTest : ::testing::Test {
  eng::Host host;
  void SetUp() override {
    eng::Input::Reset();
    eng::Console::Clear();
    eng::Report::Clear();
  }
  // Clears input on the way out too, so a finger or key left down by one test is not still held in
  // the next.
  void TearDown() override { eng::Input::Reset(); }
  // Takes the objects without the enclosing list. The single step lets the scene run a frame
  // before a test looks at it. A failed assertion here ends only this helper, not the test that
  // called it.
  void Load(const std::string& objects) {
    ASSERT_TRUE(host.LoadText(R"({"objects": [)" + objects + "]}")) << host.errors()[0];
    host.Step(1);
  }
  eng::Object* Find(const std::string& path) { return host.world().Find(path); }
  template <class T>
  T* Get(const std::string& path) {
    // The path must name an existing object, since the result is used at once.
    return Find(path)->GetComponent<T>();
  }
  // Makes a small tagged box for detectors to find. With dynamic set to false it gets a collider
  // but no rigid body.
  eng::Object* Body(const std::string& name, const std::string& tag, eng::Vec2 at,
                    bool dynamic = true) {
    auto* o = host.world().CreateObject(name);
    o->tag = tag;
    o->position({at.x, at.y, 0});
    if (dynamic) {
      auto* rb = o->AddComponent<eng::Rigidbody2D>();
      // Without gravity the body stays where the test puts it, instead of falling out of the zone
      // within a few frames.
      rb->gravityScale(0);
    }
    o->AddComponent<eng::BoxCollider2D>()->size({0.4f, 0.4f});
    return o;
  }
  // Adds a listener that writes the label to calls, followed by the object's name when the event
  // carries a live one. Lists traced this way share one record, so their order relative to each
  // other can be checked.
  std::vector<std::string> Trace(eng::EventList& list, const std::string& label) {
    list.AddListener([this, label](const eng::Value& v) {
      auto* h = std::get_if<eng::Handle<eng::Object>>(&v);
      calls.push_back(label + (h && h->get() ? ":" + (*h)->name : ""));
    });
    return {};
  }
  std::vector<std::string> calls;
};

// Covers the three things the relay must keep: the order of its lists, one run for each matching
// tag entry, and the record of the last body met.
TEST_F(LevelObjectsTest, TheRelayRunsItsListsInOrderOncePerMatchingTag) {
  Load(R"({"name": "Zone", "components": [
       {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
       {"type": "CollisionDetecter", "tags": ["Stone", "Stone", "Other"]}]},
     {"name": "Wall", "position": [10, 0], "components": [
       {"type": "BoxCollider2D", "size": [1, 4]},
       {"type": "CollisionDetecter", "tags": ["Stone"]}]})");
  auto* zone = Get<CollisionDetecter>("Zone");
  Trace(zone->onOverlapBegin, "begin");
  Trace(zone->onOverlapBeginWith, "beginWith");
  Trace(zone->onOverlapEnd, "end");
  Trace(zone->onOverlapEndWith, "endWith");
  eng::Object* stone = Body("Stone", "Stone", {0, 0});
  host.Step(2);
  // Two equal tags fire twice; the list given the other object runs first on an overlap.
  EXPECT_EQ(calls, (std::vector<std::string>{"beginWith:Stone", "begin:Stone", "beginWith:Stone",
                                             "begin:Stone"}));
  EXPECT_EQ(zone->collidedObjTransform.get(), stone);
  calls.clear();
  // Moves the stone out of the zone, whose edge is at x = 1, and leaves it short of the wall's
  // face at x = 9.5.
  stone->position({5, 0, 0});
  host.Step(2);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"endWith:Stone", "end:Stone", "endWith:Stone", "end:Stone"}));

  // A solid contact: begin runs the plain list first.
  auto* wall = Get<CollisionDetecter>("Wall");
  calls.clear();
  Trace(wall->onContactBegin, "contact");
  Trace(wall->onContactBeginWith, "contactWith");
  stone->GetComponent<eng::Rigidbody2D>()->velocity({20, 0});
  // The stone's right side starts at 5.2, so it has 4.3 units to go. Twenty frames at speed 20
  // cover about 6.7, enough to reach the wall.
  host.Step(20);
  // Only the first two calls matter, as a bounce may bring further contacts.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "contact:Stone");
  EXPECT_EQ(calls[1], "contactWith:Stone");

  // Any report names the other body, matching or not.
  eng::Object* crate = Body("Crate", "Untagged", {0, 0});
  // Cleared before the crate's first step, so an empty list shows that the untagged body ran
  // nothing, although the zone still records it.
  calls.clear();
  host.Step(2);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(zone->collidedObjTransform.get(), crate);
}

TEST_F(LevelObjectsTest, AZoneFiresForEachOfItsTagsTheBodyCarriesByExactName) {
  Load(R"({"name": "Zone", "components": [
       {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
       {"type": "ActionOnZoneEnter", "tags": ["btnHit", "Machine", "btnHit"]}]})");
  int entered = 0;
  Get<ActionOnZoneEnter>("Zone")->onEnter.AddListener([&](const eng::Value&) { ++entered; });
  Body("Wrong", "BtnHit", {0, 0});
  host.Step(2);
  EXPECT_EQ(entered, 0) << "case counts";
  // Half a unit aside keeps the two 0.4-wide boxes apart while both lie inside the zone. The tag
  // is listed twice, so one entry counts as 2.
  Body("Boom", "btnHit", {0.5f, 0});
  host.Step(2);
  EXPECT_EQ(entered, 2);
}

// The body's starting offset from the spot, and whether that is close enough to fire.
struct Fit {
  float dx, dy;
  bool fires;
};

class DetectorFit : public LevelObjectsTest, public ::testing::WithParamInterface<Fit> {};

TEST_P(DetectorFit, FiresOnceWhenTheBodyIsWithinToleranceMeasuredAlongEachAxis) {
  Load(R"({"name": "Spot", "components": [
       {"type": "BoxCollider2D", "size": [3, 3], "isTrigger": true},
       {"type": "ObjectDetection", "tolerance": 0.5}]})");
  int fits = 0;
  auto* spot = Get<ObjectDetection>("Spot");
  spot->onObjectFit.AddListener([&](const eng::Value&) { ++fits; });
  eng::Object* crate = Body("Crate", "DetectableObject", {GetParam().dx, GetParam().dy});
  host.Step(3);
  EXPECT_EQ(fits, GetParam().fires ? 1 : 0);
  // Brings the body to the centre. The cases that had not fired do so now, and those that had must
  // stay at one.
  crate->position({0, 0, 0});
  host.Step(3);
  // A further move inside the tolerance must not fire again.
  crate->position({0.1f, 0, 0});
  host.Step(3);
  EXPECT_EQ(fits, 1) << "fires at most once";
}

// The distances along x and y are added and compared with the tolerance of 0.5. An offset of (0.2,
// 0.2) gives 0.4 and fits; (0.3, 0.3) gives 0.6 and does not, although the straight line is only
// about 0.42. Exactly 0.5 still fits.
INSTANTIATE_TEST_SUITE_P(Tolerance, DetectorFit,
                         ::testing::Values(Fit{0.2f, 0.2f, true}, Fit{0.3f, 0.3f, false},
                                           Fit{-0.5f, 0, true}, Fit{1.2f, 0, false}));

TEST_F(LevelObjectsTest, ADetectorForgetsADestroyedBodyAndTakesTheNextOne) {
  Load(R"({"name": "Spot", "components": [
       {"type": "BoxCollider2D", "size": [3, 3], "isTrigger": true},
       {"type": "ObjectDetection", "tolerance": 0.1}]})");
  auto* spot = Get<ObjectDetection>("Spot");
  // One unit away is inside the trigger but outside the tolerance, so the detector has met the
  // body and is still waiting for it to fit.
  eng::Object* first = Body("First", "DetectableObject", {1, 0});
  host.Step(2);
  // Destroyed while the detector is waiting for it. The steps that follow must neither fire nor
  // stop the detector from accepting another body.
  host.world().Destroy(first);
  host.Step(2);
  EXPECT_FALSE(spot->Fired());
  Body("Second", "DetectableObject", {0, 0});
  host.Step(2);
  EXPECT_TRUE(spot->Fired());
}

// Adding A twice, B once and a null gives a length of 2. Switching B off does not change that, but
// destroying A brings it down to 1.
TEST_F(LevelObjectsTest, TheObjectsLoopKeepsEachObjectOnceAndCountsOnlyLiveOnes) {
  Load(R"({"name": "Loop", "components": [{"type": "ObjectsLoop"}]},
     {"name": "A"}, {"name": "B"}, {"name": "C"})");
  auto* loop = Get<ObjectsLoop>("Loop");
  EXPECT_EQ(ObjectsLoop::Instance, loop);
  loop->AddObjectToList(Find("A"));
  loop->AddObjectToList(Find("A"));
  loop->AddObjectToList(Find("B"));
  loop->AddObjectToList(nullptr);
  EXPECT_EQ(loop->ListLength(), 2);
  loop->DisableGo(Find("B"));
  EXPECT_EQ(loop->ListLength(), 2) << "a switched-off piece still counts";
  host.world().Destroy(Find("A"));
  host.Step(1);
  EXPECT_EQ(loop->ListLength(), 1);
  // The test never assigns this link; having an ObjectsLoop in the scene is what fills it. The
  // gold goal reads its count through the same link.
  ASSERT_TRUE(LevelLinks::objectsLoopLength);
  EXPECT_EQ(LevelLinks::objectsLoopLength(), std::optional<int>(1));
}

TEST_F(LevelObjectsTest, LoopObjectsWalksACopySoActionsMayChangeTheList) {
  Load(R"({"name": "Loop", "components": [{"type": "ObjectsLoop"}]},
     {"name": "A"}, {"name": "B"}, {"name": "C"})");
  auto* loop = Get<ObjectsLoop>("Loop");
  loop->AddObjectToList(Find("A"));
  loop->AddObjectToList(Find("B"));
  std::vector<std::string> seen;
  // The listener adds C while the loop is running. C is not visited in this pass, and although it
  // is added on both calls it is kept once, which gives a length of 3.
  loop->inLoop.AddListener([&](const eng::Value& v) {
    seen.push_back(std::get<eng::Handle<eng::Object>>(v)->name);
    loop->AddObjectToList(host.world().Find("C"));
  });
  loop->LoopObjects();
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(loop->ListLength(), 3);
}

// The null calls at the start must simply do nothing. The rest checks the timer, including that a
// Destroyer without a wait time leaves its object alone.
TEST_F(LevelObjectsTest, TheDestroyerWaitsThenDestroysItselfAndSkipsMissingObjects) {
  Load(R"({"name": "Soon", "components": [{"type": "Destroyer", "waitTime": 1}]},
     {"name": "Never", "components": [{"type": "Destroyer"}]}, {"name": "Gate"})");
  auto* never = Get<Destroyer>("Never");
  never->DeActiveObj(nullptr);
  never->ActiveObj(nullptr);
  never->DestroyAObject(nullptr);
  never->DeActiveObj(Find("Gate"));
  // Looking up a path does not find an object that is switched off, so an empty result shows that
  // DeActiveObj worked.
  EXPECT_FALSE(host.world().Find("Gate"));
  // With the frame run by Load this makes 56 frames, just under the one-second wait. Ten more pass
  // it.
  host.Step(55);
  EXPECT_TRUE(Find("Soon"));
  host.Step(10);
  EXPECT_FALSE(Find("Soon"));
  host.Step(120);
  EXPECT_TRUE(Find("Never"));
}

TEST_F(LevelObjectsTest, ABlinkingMarkerAlternatesItsAlphaEveryHalfSecondKeepingItsColour) {
  Load(R"({"name": "Marker", "components": [
       {"type": "ShapeRenderer", "color": [0.2, 0.9, 0.4, 1]}, {"type": "ObjectBlinking"}]})");
  auto* shape = Get<eng::ShapeRenderer>("Marker");
  std::vector<float> alphas;
  // Sampling near the middle of each interval keeps a frame of rounding at the switch from
  // changing the result.
  host.Step(15);  // sample in the middle of each half second
  for (int i = 0; i < 4; ++i) {
    alphas.push_back(shape->color.a);
    host.Step(30);
  }
  // The marker replaces the alpha of 1 from the scene with 0.8 at first, then 0.5. The green value
  // below shows that the colour itself is kept.
  EXPECT_EQ(alphas, (std::vector<float>{0.8f, 0.5f, 0.8f, 0.5f}));
  EXPECT_FLOAT_EQ(shape->color.g, 0.9f);
}

TEST_F(LevelObjectsTest, TheFirstTapClosesAWalkThroughAndLaterTapsDoNothing) {
  Load(R"({"name": "Walk", "components": [{"type": "WalkThroughSkip"}]})");
  int closed = 0;
  Get<WalkThroughSkip>("Walk")->onTouchScreen.AddListener([&](const eng::Value&) { ++closed; });
  // A few frames without touch show that the walk-through does not close by itself.
  host.Step(5);
  EXPECT_EQ(closed, 0);
  // Three separate taps, each lifted before the next begins. Only the first may run the list.
  for (int i = 0; i < 3; ++i) {
    eng::Input::TouchDown(0, {100.f + 50 * i, 100});
    host.Step(1);
    eng::Input::TouchUp(0, {100.f + 50 * i, 100});
    host.Step(3);
  }
  EXPECT_EQ(closed, 1);
}

TEST_F(LevelObjectsTest, APressOnTheObjectRunsItsFunction) {
  // The camera is needed to turn a press in window pixels into a place in the world. The lever
  // covers 0.5 to 1.5 on both axes, so the second tap at (-3, -3) misses it.
  Load(R"({"name": "Main Camera", "components": [{"type": "Camera", "size": 5}]},
     {"name": "Lever", "position": [1, 1], "components": [
       {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "OnPressScript"}]})");
  int pressed = 0;
  Get<OnPressScript>("Lever")->function.AddListener([&](const eng::Value&) { ++pressed; });
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(R"({"events": [{"frame": 2, "tapObject": "Lever"},
                                           {"frame": 6, "tapWorld": [-3, -3]}]})",
                           host.frameTime, error))
      << error;
  host.SetScript(std::move(script));
  host.Step(10);
  EXPECT_EQ(pressed, 1);
}

// Calls the direction function directly, without input or a scene. Here y points up, unlike the
// window pixels used by the gestures below.
TEST(SwipeDirectionOf, EightSectorsFromStraightUpAndNoneForNothing) {
  struct Case {
    eng::Vec2 v;
    SwipeDirection d;
  };
  // Each sector is 45 degrees wide and centred on its direction, so Right ends 22.5 degrees above
  // the x axis, where y / x is about 0.414. That is why 0.41 is still Right and 0.42 is UpRight.
  const Case cases[] = {
      {{0, 1}, SwipeDirection::Up},        {{1, 1}, SwipeDirection::UpRight},
      {{1, 0}, SwipeDirection::Right},     {{1, -1}, SwipeDirection::DownRight},
      {{0.1f, -1}, SwipeDirection::Down},  {{-1, -1}, SwipeDirection::DownLeft},
      {{-1, 0}, SwipeDirection::Left},     {{-1, 1}, SwipeDirection::UpLeft},
      {{0, -1}, SwipeDirection::None},     {{0, 0}, SwipeDirection::None},
      {{1, 0.41f}, SwipeDirection::Right}, {{1, 0.42f}, SwipeDirection::UpRight},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SwipeManager::DirectionOf(c.v), c.d) << c.v.x << ", " << c.v.y;
}

// One finger movement and the text its listeners should leave behind; an empty text means that
// neither list ran.
struct Gesture {
  float dx, dy;  // window pixels, y down
  int frames;    // from touch down to lift
  std::string ran;
};

class Swipes : public LevelObjectsTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(Swipes, OnlyLongEnoughRightAndLeftSwipesRunTheirLists) {
  Load(
      R"({"name": "Panel", "components": [{"type": "SwipeManager"}, {"type": "SwipeController"}]})");
  auto* controller = Get<SwipeController>("Panel");
  std::string ran;
  controller->swipedRight.AddListener([&](const eng::Value&) { ran += "right"; });
  controller->swipedLeft.AddListener([&](const eng::Value&) { ran += "left"; });
  const Gesture& g = GetParam();
  eng::Vec2 start{600, 300};
  eng::Input::TouchDown(0, start);
  host.Step(1);
  // Spreads the movement evenly over the frames and leaves the last part to the lift. With 150
  // pixels and 6 frames the finger is at 25, 50, 75, 100 and 125, then lifts at 150.
  for (int i = 1; i < g.frames; ++i) {
    float f = float(i) / float(g.frames);
    eng::Input::TouchMove(0, start + eng::Vec2{g.dx * f, g.dy * f});
    host.Step(1);
  }
  eng::Input::TouchUp(0, start + eng::Vec2{g.dx, g.dy});
  host.Step(2);
  EXPECT_EQ(ran, g.ran);
}

// Straight swipes set the length limit: 99 pixels are too few and 101 are enough. The diagonals
// use 106.07 on each axis, which is 150 along the line, so they are long enough and only their
// direction decides.
INSTANTIATE_TEST_SUITE_P(
    Gestures, Swipes,
    ::testing::Values(Gesture{99, 0, 6, ""}, Gesture{101, 0, 6, "right"},
                      Gesture{-150, 0, 6, "left"},
                      // 150 px at 45° up-right (up the window is −y) counts as neither.
                      Gesture{106.07f, -106.07f, 6, ""},
                      // Down-right on the screen: right, never read as up-right.
                      Gesture{106.07f, 106.07f, 6, "right"},
                      Gesture{-106.07f, -106.07f, 6, "left"},  // up-left
                      Gesture{-106.07f, 106.07f, 6, ""},       // down-left
                      Gesture{0, 150, 6, ""}));

// A touch that has become a long press stays one until the finger lifts, so later movement cannot
// also count as a swipe.
TEST_F(LevelObjectsTest, AFingerHeldStillIsALongPressAndNeverASwipeAfterwards) {
  Load(
      R"({"name": "Panel", "components": [{"type": "SwipeManager"}, {"type": "SwipeController"}]})");
  auto* manager = Get<SwipeManager>("Panel");
  int longPresses = 0, swipes = 0;
  manager->onLongPress.Add([&](const SwipeAction& a) {
    ++longPresses;
    EXPECT_EQ(a.direction, SwipeDirection::None);
  });
  manager->onSwipe.Add([&](const SwipeAction&) { ++swipes; });
  eng::Input::TouchDown(0, {500, 300});
  host.Step(40);  // two thirds of a second, still
  EXPECT_EQ(longPresses, 1);
  // A move of 300 pixels to the right would be a clear swipe if the touch had not already been
  // taken as a long press.
  eng::Input::TouchMove(0, {800, 300});
  host.Step(2);
  eng::Input::TouchUp(0, {800, 300});
  host.Step(2);
  EXPECT_EQ(longPresses, 1);
  EXPECT_EQ(swipes, 0);
  // The action keeps its long-press mark after the lift.
  EXPECT_TRUE(manager->currentSwipeAction.longPress);
}

// Each of these components loads without a setting or a neighbour it depends on. Loading has to
// fail with a message that names the problem, rather than leave a component that silently does
// nothing.
TEST_F(LevelObjectsTest, CheckRefusesDetectorsZonesAndMarkersThatCouldNeverWork) {
  struct Case {
    std::string component, problem;
  };
  const Case cases[] = {
      {R"({"type": "CollisionDetecter"})", "CollisionDetecter: a detector without a tag"},
      {R"({"type": "ActionOnZoneEnter", "tags": []})", "ActionOnZoneEnter: a zone without a tag"},
      {R"({"type": "ObjectDetection", "tagName": ""})",
       "ObjectDetection.tagName: a detector without a tag"},
      {R"({"type": "ObjectDetection", "tolerance": -1})", "must not be negative"},
      {R"({"type": "ObjectBlinking"})", "ObjectBlinking: a blinking marker needs a drawing"},
      {R"({"type": "SwipeController"})", "SwipeController: needs a SwipeManager"},
  };
  for (const Case& c : cases) {
    // A new host for each case, so the errors read below belong to that case alone.
    eng::Host h;
    EXPECT_FALSE(
        h.LoadText(R"({"objects": [{"name": "Thing", "components": [)" + c.component + "]}]}"));
    // Stops here if no error was recorded, since the checks below read the first one.
    ASSERT_FALSE(h.errors().empty()) << c.component;
    EXPECT_NE(h.errors()[0].find("Thing: " + c.problem.substr(0, 0)), std::string::npos);
    EXPECT_NE(h.errors()[0].find(c.problem), std::string::npos) << h.errors()[0];
  }
}

// The gold goal of the level flow counts the real objects loop: a piece that enters twice counts
// once, so it cannot end the level early.
class GoldLoop : public leveltest::LevelTest {};

// Uses the level fixture rather than the one above, because the result is read from the level's
// exit.
TEST_F(GoldLoop, TheGoldGoalCountsTheLoopAndAPieceEnteringTwiceCountsOnce) {
  Load(leveltest::LevelObjects("", R"({"name": "Loop", "components": [{"type": "ObjectsLoop"}]},
    {"id": "goal", "name": "Goal", "components": [{"type": "ExtraFunctions"}]},
    {"name": "Gold1"}, {"name": "Gold2"},)"));
  auto* loop = Find("Loop")->GetComponent<ObjectsLoop>();
  auto* goal = Find("Goal")->GetComponent<ExtraFunctions>();
  loop->AddObjectToList(Find("Gold1"));
  loop->AddObjectToList(Find("Gold1"));
  // Gold1 was added twice but counts as one, so the goal of two is not met yet. Adding Gold2 makes
  // the same call succeed.
  goal->SetHomeAlertDescriptions(2);
  EXPECT_FALSE(exit->isLevelExit);
  loop->AddObjectToList(Find("Gold2"));
  goal->SetHomeAlertDescriptions(2);
  EXPECT_TRUE(exit->isLevelExit);
}

}  // namespace
