/*
 * Runs small scenes written as JSON text and checks, frame by frame, how platforms with a range,
 * timed lifts, a button with its small lift, a conveyor and a pick-up hook move. Free functions
 * return JSON fragments, the fixture's Load joins them into one document and runs its first frame,
 * and the tests then step the host and read positions, velocities and console lines. Sixty frames
 * count as one second throughout. Console lines are static state, so SetUp clears them before a
 * test counts its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/UIImage.h"
#include "game/machines/HookCatcher.h"
#include "game/machines/Lifts.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the host and its world start fresh,
// while the audio mode and the console are reached through static calls and have to be set again.
struct Lifts : ::testing::Test {
  eng::Host host;
  void SetUp() override {
    eng::Audio::SetHeadless(true);
    eng::Console::Clear();
  }
  // The objects are the inside of a JSON array, without brackets. A failed ASSERT_TRUE leaves Load
  // but not the test that called it. Frame one runs here, so a test's own steps begin with the
  // second frame.
  void Load(const std::string& objects) {
    ASSERT_TRUE(host.LoadText(R"({"objects": [)" + objects + "]}")) << host.errors()[0];
    host.Step(1);
  }
  eng::Object* Find(const std::string& path) { return host.world().Find(path); }
  template <class T>
  T* Get(const std::string& path) {
    // The object is used at once, so path has to name one that exists at the time of the call.
    return Find(path)->GetComponent<T>();
  }
  float X(const std::string& path) { return Find(path)->position().x; }
  float Y(const std::string& path) { return Find(path)->position().y; }
  // Counts the lines that begin with start: a search backwards from index 0 can match at index 0
  // alone, so the same words later in a line do not count. Callers can therefore leave out the end
  // of a message.
  int Lines(const std::string& start) {
    int n = 0;
    for (auto& l : eng::Console::Lines())
      if (l.rfind(start, 0) == 0) ++n;
    return n;
  }
};

// The fields land behind a comma inside the last component, so they must be at least one JSON
// member, without braces. The default start of (0, 5) is one end of the range that the tests
// describe with max: a vertical max of 9 gives 5 to 9, and a max of 1 gives a range that runs
// down.
std::string Platform(const std::string& fields, float x = 0, float y = 5) {
  return R"({"name": "Platform", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(], "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic"},
      {"type": "BoxCollider2D", "size": [3, 0.4]},
      {"type": "LiftManager", )" +
         fields + "}]}";
}

TEST(LiftRange, OutOfRangeAndStrictlyInsideFollowTheDirectionOfTheRange) {
  struct Case {
    float p, s, t;
    bool out, inside;
  };
  // Either end of a range is neither out nor strictly inside, so a platform standing on its start
  // has not left it. The order of the ends gives the direction: 2 lies inside both 0..4 and 4..0.
  // With equal ends both answers are false, even for 9 in 3..3.
  const Case cases[] = {
      {0, 0, 4, false, false},    {2, 0, 4, false, true},  {4.1f, 0, 4, true, false},
      {-0.1f, 0, 4, true, false}, {2, 4, 0, false, true},  {4.1f, 4, 0, true, false},
      {-1, 4, 0, true, false},    {3, 3, 3, false, false}, {9, 3, 3, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LiftManager::OutOfRange(c.p, c.s, c.t), c.out) << c.p << " in " << c.s << ".." << c.t;
    EXPECT_EQ(LiftManager::StrictlyInside(c.p, c.s, c.t), c.inside)
        << c.p << " in " << c.s << ".." << c.t;
  }
}

TEST_F(Lifts, ALoopingPlatformShuttlesBetweenItsStartAndTargetStandingAtEachTurn) {
  // The leg from 5 to 9 takes 2 s at speed 2 and each wait 1 s, so a turn falls about every 3 s
  // and the 14 s below hold at least four of them. Asking for three leaves some slack.
  Load(Platform(R"("vertical": true, "max": [0, 9], "loop": true, "moveSpeed": 2, "waitTime": 1)"));
  auto* body = Get<eng::Rigidbody2D>("Platform");
  // First frame at the start: it sets off upward instead of turning there.
  host.Step(1);
  EXPECT_GT(body->velocity().y, 0);
  float top = 0, bottom = 100;
  int stillFrames = 0, turns = 0;
  for (int i = 0; i < 60 * 14; ++i) {
    host.Step(1);
    top = std::max(top, Y("Platform"));
    // The lowest point is recorded only after the platform has been near the top. Otherwise the
    // start at 5 would pass for a return trip that never took place.
    if (top > 8.9f) bottom = std::min(bottom, Y("Platform"));
    if (body->velocity().y == 0) ++stillFrames;
  }
  // The log gives the number of turns and the velocity gives the frames at rest, so the two check
  // each other: four turns ask for 240 still frames, give or take 12.
  turns = Lines("lift Platform turns");
  EXPECT_GE(turns, 3);
  EXPECT_NEAR(top, 9, 0.2f);
  EXPECT_NEAR(bottom, 5, 0.2f);
  // One second of standstill at every turn.
  EXPECT_NEAR(stillFrames, turns * 60, 3 * turns);
  EXPECT_EQ(Lines("lift Platform first run"), 1);
}

TEST_F(Lifts, AOneTripPlatformRunsOnFirstRunOnceAndThenStaysForGood) {
  Load(Platform(R"("horizontal": true, "max": [4, 5], "moveSpeed": 3, "waitTime": 0.5)"));
  int runs = 0;
  // Load has already run one frame, so a count of 1 also shows that the first run is announced
  // after that frame and not during it.
  Get<LiftManager>("Platform")->onFirstRun.AddListener([&](const eng::Value&) { ++runs; });
  host.Step(60 * 3);
  EXPECT_EQ(runs, 1);
  // A step is 3 / 60 = 0.05, so the platform comes to rest a little beyond 4 and not exactly on
  // it. The upper bound allows ten such steps.
  float x = X("Platform");
  EXPECT_GT(x, 4);
  EXPECT_LT(x, 4.5f);
  // The later position is compared with the one stored above, not with 4, so that even a slow
  // creep over these five seconds would fail.
  host.Step(60 * 5);
  EXPECT_EQ(runs, 1);
  EXPECT_FLOAT_EQ(X("Platform"), x);
}

TEST_F(Lifts, AStoppedPlatformStartsOnMoveIt) {
  Load(Platform(R"("horizontal": true, "max": [4, 5], "autoRun": false)"));
  host.Step(30);
  EXPECT_FLOAT_EQ(X("Platform"), 0);
  Get<LiftManager>("Platform")->MoveIt();
  // Half a second has to cover more than 1, which asks for an average above 2 a second from the
  // default moveSpeed, since the fields set none.
  host.Step(30);
  EXPECT_GT(X("Platform"), 1);
}

TEST_F(Lifts, AMovableBodyBelowALoopingPlatformMakesItReverseAndStand) {
  // The range runs down from 5 to 1. The crate has no rigid body, so it hangs still with its top
  // at 4, while the platform's underside starts at 4.8. In ten frames at speed 1 the platform
  // sinks about 0.17, so it must react to the crate at a distance and not by touching it.
  Load(Platform(R"("vertical": true, "max": [0, 1], "loop": true, "moveSpeed": 1, "waitTime": 1)") +
       R"(, {"name": "Crate", "layer": "Moveable", "position": [0.5, 3.5],
             "components": [{"type": "BoxCollider2D", "size": [1, 1]}]})");
  auto* body = Get<eng::Rigidbody2D>("Platform");
  // Together with Load's frame these make nine. The reversal is expected in exactly the tenth, so
  // a change in how often the platform looks below itself shows up here.
  host.Step(8);
  EXPECT_LT(body->velocity().y, 0) << "still on its way down before the first probe";
  host.Step(1);
  EXPECT_EQ(Lines("lift Platform reverses over a movable body"), 1);
  EXPECT_EQ(body->velocity().y, 0);
  // The wait of 1 s is 60 frames. These 58 stay just inside it, and the five after the crate is
  // gone carry the platform past its end.
  host.Step(58);
  EXPECT_EQ(body->velocity().y, 0) << "stands for its wait";
  // Once the crate is gone it goes on the other way: up.
  host.world().Destroy(Find("Crate"));
  host.Step(5);
  EXPECT_GT(body->velocity().y, 0);
  EXPECT_EQ(Lines("lift Platform turns"), 0) << "a reversal over an obstacle is no arrival";
}

TEST_F(Lifts, ALiftWithoutARangeIsRefusedWithItsPlace) {
  struct Case {
    std::string fields, problem;
  };
  // All three cases are measured from the start at (0, 5). The first names no axis, the second has
  // no distance on x, and the third has 4 on x but none on y, which shows that with both axes set
  // each one needs a range of its own.
  const Case cases[] = {
      {R"("max": [4, 5])", "set horizontal or vertical"},
      {R"("horizontal": true, "max": [0, 8])", "max x equals the start x"},
      {R"("horizontal": true, "vertical": true, "max": [4, 5])", "max y equals the start y"},
  };
  for (const Case& c : cases) {
    // Each case gets its own host, so errors()[0] belongs to this load and not to an earlier case.
    eng::Host h;
    EXPECT_FALSE(h.LoadText(R"({"objects": [)" + Platform(c.fields) + "]}"));
    ASSERT_FALSE(h.errors().empty());
    EXPECT_NE(h.errors()[0].find("Platform: LiftManager: a lift without a range"),
              std::string::npos)
        << h.errors()[0];
    EXPECT_NE(h.errors()[0].find(c.problem), std::string::npos) << h.errors()[0];
  }
}

// The times are fixed so that the tests can count on one rhythm: 30 frames standing, 60 running,
// 30 standing, 60 running back, 180 in all. The fields add the axis and the speed.
std::string Timetable(const std::string& fields) {
  return R"({"name": "Lift", "position": [0, 2], "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic"},
      {"type": "BoxCollider2D", "size": [3, 0.4]},
      {"type": "LiftController", "moveTime": 1, "waitTime": 0.5, )" +
         fields + "}]}";
}

TEST_F(Lifts, ATimetableStandsRunsUpStandsAndRunsDownAgainAndAgain) {
  Load(Timetable(R"("vertical": true, "moveSpeed": 2)"));
  auto* body = Get<eng::Rigidbody2D>("Lift");
  // One velocity is kept per frame, so an index is a frame number. Standing covers roughly 0 to
  // 29, up 30 to 89, standing 90 to 119 and down 120 to 179. The samples sit in mid-phase, where a
  // shift of a few frames does no harm.
  std::vector<float> vy;
  for (int i = 0; i < 60 * 6; ++i) {
    host.Step(1);
    vy.push_back(body->velocity().y);
    EXPECT_EQ(body->velocity().x, 0);
  }
  // Sample the middle of each phase of two cycles (0.5 s stand, 1 s up, 0.5 s, 1 s down).
  EXPECT_EQ(vy[15], 0);
  EXPECT_FLOAT_EQ(vy[60], 2);
  EXPECT_EQ(vy[105], 0);
  EXPECT_FLOAT_EQ(vy[150], -2);
  EXPECT_EQ(vy[195], 0);
  EXPECT_FLOAT_EQ(vy[240], 2);
  // Six seconds are two full cycles, each 2 up and 2 down. The tolerance of 0.2 equals six frames
  // at 2 / 60 a frame.
  EXPECT_NEAR(Y("Lift"), 2, 0.2f)
      << "back where it started (within a few frames) after whole cycles";
}

TEST_F(Lifts, AVerticalTimetableKeepsNoSidewaysVelocityEvenWhenPushed) {
  Load(Timetable(R"("vertical": true, "moveSpeed": 2)"));
  auto* body = Get<eng::Rigidbody2D>("Lift");
  host.Step(40);
  // Frame 41 lies in the upward run, so the push changes x alone and keeps the y speed. At 0.5 a
  // second it would shift the lift by about 0.008 a frame, so the tolerance of 0.02 on x means the
  // push has to be cancelled within about two frames.
  body->velocity({0.5f, body->velocity().y});
  host.Step(60);
  EXPECT_EQ(body->velocity().x, 0);
  EXPECT_NEAR(X("Lift"), 0, 0.02f);
}

TEST_F(Lifts, MoveLiftStartsAStoppedTimetableAndASecondCallChangesNothing) {
  Load(Timetable(R"("horizontal": true, "moveSpeed": 1, "autoRun": false)"));
  auto* lift = Get<LiftController>("Lift");
  host.Step(60);
  EXPECT_FALSE(lift->Running());
  EXPECT_FLOAT_EQ(X("Lift"), 0);
  lift->MoveLift();
  // These 15 frames fall in the first stand. With the 75 after the second call they make 90, one
  // stand and one full run counted from the first call.
  host.Step(15);
  lift->MoveLift();  // would double the speed and break the rhythm if it ran alongside
  host.Step(75);     // 0.5 s stand, 1 s right at 50/60 m/s
  EXPECT_TRUE(lift->Running());
  // On this axis a moveSpeed of 1 is expected to come out as 50/60 a second, whereas the vertical
  // tests read moveSpeed unchanged as the velocity.
  EXPECT_NEAR(X("Lift"), 50.f / 60.f, 0.05f);
}

// The button's cap has its top at 0.4 and sinks by 0.15 when its y goes from 0.2 to 0.05. The
// small lift has both axes switched on, but its x step is 0 and its x limit 9 is out of reach, so
// y alone can arrive.
std::string Button() {
  return R"({"name": "Button", "position": [0, 0.2], "components": [
       {"type": "BoxCollider2D", "size": [1, 0.4]},
       {"type": "RedButton", "_btnYAxisPressed": 0.05}]},
     {"name": "SmallLift", "position": [3, 0], "components": [
       {"type": "BoxCollider2D", "size": [2, 0.3]},
       {"type": "SmallBtnLift", "redBtnScript": "/Button", "isYAxis": true, "moveSpeedY": 0.05,
        "upperLiftMaxYAxis": 2, "isXAxis": true, "moveSpeed": 0, "upperLiftMaxAxis": 9}]})";
}

// The text begins with a comma because it is appended to an object that is already there; it
// cannot come first in the list. Crate below works the same way.
std::string Ball(const std::string& name, const std::string& tag, float x, float y) {
  return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "components": [
       {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.2}]})";
}

TEST_F(Lifts, AStrikeTaggedBtnHitPressesTheButtonAndReleasesItsSmallLift) {
  // Stone starts 0.9 above the cap and Boom 3.4 above it, so the untagged one gets there first.
  // They are 0.6 apart with radii of 0.2, so neither can knock the other.
  Load(Button() + Ball("Stone", "Untagged", -0.3f, 1.5f) + Ball("Boom", "btnHit", 0.3f, 4));
  int presses = 0;
  Get<RedButton>("Button")->onBtnPressed.AddListener([&](const eng::Value&) { ++presses; });
  host.Step(25);
  EXPECT_FALSE(Get<RedButton>("Button")->ButtonIsPressed()) << "an untagged body does not press";
  EXPECT_FLOAT_EQ(Y("SmallLift"), 0);
  host.Step(60);
  // The sinking cap drops away under the boom, which lands on it again: a second touch.
  EXPECT_GE(presses, 1);
  EXPECT_TRUE(Get<RedButton>("Button")->ButtonIsPressed());
  EXPECT_FLOAT_EQ(Find("Button")->localPosition().y, 0.05f);
  // At 0.05 a frame the lift needs 40 frames for the way to 2, so these 60 are enough even if the
  // press came late in the steps before.
  host.Step(60);
  // 0.05 a frame up to 2; a zero step on x never moves it sideways.
  EXPECT_NEAR(Y("SmallLift"), 2, 0.05f);
  // The lift may pass its limit by up to one step, but it must not stop short of it.
  EXPECT_GE(Y("SmallLift"), 2);
  EXPECT_FLOAT_EQ(X("SmallLift"), 3);
  EXPECT_EQ(Lines("small lift SmallLift reached"), 1);
}

TEST_F(Lifts, EveryNewStrikePressesAgain) {
  Load(Button());
  // The cap does not sink here, so each drop touches it once.
  Get<RedButton>("Button")->_btnYAxisPressed = 0.2f;
  int presses = 0;
  auto* button = Get<RedButton>("Button");
  button->onBtnPressed.AddListener([&](const eng::Value&) { ++presses; });
  for (int i = 0; i < 2; ++i) {
    // The world takes ownership through the unique_ptr and hands back a plain pointer, which is
    // good until the Destroy at the end of the round.
    auto* boom = host.world().Adopt(std::make_unique<eng::Object>("Boom"), nullptr);
    boom->tag = "btnHit";
    boom->position({0, 1});
    boom->AddComponent<eng::Rigidbody2D>();
    auto* c = boom->AddComponent<eng::CircleCollider2D>();
    c->radius(0.2f);
    // The ball falls from 1 to the cap at 0.4 and rests there. Removing it and running two more
    // frames ends that contact, so the second ball counts as a new strike.
    host.Step(60);
    host.world().Destroy(boom);
    host.Step(2);
  }
  EXPECT_EQ(presses, 2);
}

TEST_F(Lifts, MoveLiftReleasesASmallLiftWithoutAButton) {
  // A negative step goes with a negative limit: ten steps of -0.1 lead from 0 to -1. The lift
  // names no button, so a call to MoveLift is what releases it.
  Load(R"({"name": "SmallLift", "components": [
       {"type": "SmallBtnLift", "isXAxis": true, "moveSpeed": -0.1, "upperLiftMaxAxis": -1}]})");
  host.Step(10);
  EXPECT_FLOAT_EQ(X("SmallLift"), 0);
  Get<SmallBtnLift>("SmallLift")->MoveLift();
  host.Step(30);
  EXPECT_NEAR(X("SmallLift"), -1, 0.1f);
  // Arrival is judged in the direction of travel, so the lift ends at or below -1. The 1e-4 covers
  // the rounding of repeated float steps.
  EXPECT_LE(X("SmallLift"), -1 + 1e-4f);
}

TEST_F(Lifts, TheConveyorCarriesWhatLiesOnItAndLetsGoOfWhatLeaves) {
  // The belt reaches from -3 to 3 with its top at 0.2, which is exactly where the crate's
  // underside begins, so the crate lies on it from the start. The floor beyond is lower and begins
  // at 6, so the crate drops off the belt's end.
  Load(R"({"name": "Belt", "position": [0, 0], "components": [
       {"type": "BoxCollider2D", "size": [6, 0.4]}, {"type": "RunningLift", "xAxisForce": 1.5}]},
     {"name": "Floor", "position": [10, -0.5], "components": [{"type": "BoxCollider2D", "size": [8, 0.4]}]},
     {"name": "Crate", "position": [-2, 0.7], "components": [
       {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [1, 1]}]})");
  host.Step(40);
  EXPECT_EQ(Get<RunningLift>("Belt")->TouchingCount(), 1u);
  // The start point is read after 40 frames, when the crate is up to speed, so the next second
  // measures steady travel of 1.5.
  float x0 = X("Crate");
  host.Step(60);
  EXPECT_NEAR(X("Crate") - x0, 1.5f, 0.1f);
  EXPECT_NEAR(Get<eng::Rigidbody2D>("Crate")->velocity().x, 1.5f, 0.1f)
      << "less the belt's friction within a step";
  // The belt ends at 3 and the crate is 1 wide, so a centre beyond 3.5 means that it has left the
  // belt altogether.
  host.Step(60 * 5);
  EXPECT_GT(X("Crate"), 3.5f) << "carried off the end";
  EXPECT_EQ(Get<RunningLift>("Belt")->TouchingCount(), 0u);
}

// The hook's trigger covers y from 4 to 6, and the top of the ground is at 0. The icon starts with
// a picture that is neither the open nor the closed hook, so a test can tell an icon left alone
// from one set to open.
std::string Hook(float x = 0) {
  return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
       {"id": "icon", "name": "PickDrop", "components": [{"type": "UIRect"}, {"type": "UIImage",
         "image": "pictures/crate.svg"}]}]},
     {"name": "Hook", "position": [)" +
         std::to_string(x) + R"(, 5], "components": [
       {"type": "Rigidbody2D", "bodyType": "Kinematic"},
       {"type": "BoxCollider2D", "size": [1, 2], "isTrigger": true},
       {"type": "HookCatcher", "hock": "#icon", "hockOpen": "pictures/hook-open.svg",
        "hockClosed": "pictures/hook-closed.svg"}]},
     {"name": "Ground", "position": [0, -0.5], "components": [{"type": "BoxCollider2D", "size": [40, 1]}]})";
}

// At 0.8 high a crate rests with its centre at 0.4 on the ground. The tag decides whether the hook
// takes it, so tests can vary the tag alone.
std::string Crate(const std::string& name, float x, float y, const std::string& tag = "Pickable") {
  return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "components": [
       {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [0.8, 0.8]}]})";
}

TEST_F(Lifts, TheHookPicksALoadInReachCarriesItBelowItselfAndDropsItWithoutASlam) {
  Load(Hook() + Crate("Crate", 0, 5.5f));
  auto* hook = Get<HookCatcher>("Hook");
  auto* icon = Get<eng::UIImage>("Canvas/PickDrop");
  // The hook learns of a load through its trigger, so the world has to run before Load can name
  // the crate.
  host.Step(2);
  ASSERT_EQ(hook->Load(), Find("Crate"));
  hook->PickOrDrop();
  EXPECT_TRUE(hook->Picked());
  EXPECT_EQ(icon->image.path, "pictures/hook-closed.svg");
  // Carry it right for two seconds.
  Get<eng::Rigidbody2D>("Hook")->velocity({2, 0});
  host.Step(120);
  EXPECT_NEAR(X("Crate"), X("Hook"), 1e-3f);
  EXPECT_NEAR(Y("Crate"), 5 - HookCatcher::HangBelow, 1e-3f);
  EXPECT_EQ(Get<eng::Rigidbody2D>("Crate")->velocity().y, 0) << "no fall speed built up while held";
  Get<eng::Rigidbody2D>("Hook")->velocity({0, 0});
  hook->PickOrDrop();
  EXPECT_FALSE(hook->Picked());
  EXPECT_EQ(hook->Load(), nullptr);
  EXPECT_EQ(icon->image.path, "pictures/hook-open.svg");
  // A single frame after the drop, the crate can have gained just one step of fall speed. Speed
  // piled up during the two seconds of carrying would show here at once.
  host.Step(1);
  EXPECT_LT(std::abs(Get<eng::Rigidbody2D>("Crate")->velocity().y), 0.5f);
  host.Step(120);
  EXPECT_NEAR(Y("Crate"), 0.4f, 0.05f) << "lands on the ground under the drop point";
  EXPECT_NEAR(X("Crate"), X("Hook"), 0.1f);
  EXPECT_EQ(Lines("hook picked Crate"), 1);
  EXPECT_EQ(Lines("hook dropped Crate"), 1);
}

TEST_F(Lifts, PickOrDropWithNothingInReachChangesNothingNotEvenTheIcon) {
  // The stone lies where the pickable crate lies in the other tests, so its tag is the one thing
  // that keeps it from being taken.
  Load(Hook() + Crate("Stone", 0, 5.5f, "Stone"));
  auto* hook = Get<HookCatcher>("Hook");
  auto* icon = Get<eng::UIImage>("Canvas/PickDrop");
  host.Step(2);
  hook->PickOrDrop();
  EXPECT_FALSE(hook->Picked());
  EXPECT_EQ(icon->image.path, "pictures/crate.svg");
}

TEST_F(Lifts, ALoadThatLeftTheHooksReachIsForgottenSoItIsNeverPulledBack) {
  Load(Hook() + Crate("Crate", 0, 5.5f));
  auto* hook = Get<HookCatcher>("Hook");
  host.Step(2);
  ASSERT_EQ(hook->Load(), Find("Crate"));
  host.Step(120);  // the crate falls out of the trigger to the ground
  EXPECT_EQ(hook->Load(), nullptr);
  hook->PickOrDrop();
  EXPECT_FALSE(hook->Picked());
  // On the ground the crate's centre is near 0.4. A hook that still remembered it would have moved
  // it up to its hanging place.
  EXPECT_LT(Y("Crate"), 1);
}

TEST_F(Lifts, ANewcomerBecomesTheLoadAndAHeldLoadThatIsDestroyedFreesTheHook) {
  Load(Hook() + Crate("First", 0, 5.5f));
  auto* hook = Get<HookCatcher>("Hook");
  host.Step(2);
  hook->PickOrDrop();
  host.Step(5);
  // The load vanishes while it is held, with no call to PickOrDrop. The hook has to notice within
  // two frames and go back to open, or the next press would count as a drop and not as a pick.
  host.world().Destroy(Find("First"));
  host.Step(2);
  EXPECT_FALSE(hook->Picked());
  EXPECT_EQ(Get<eng::UIImage>("Canvas/PickDrop")->image.path, "pictures/hook-open.svg");
  auto* second = host.world().Adopt(std::make_unique<eng::Object>("Second"), nullptr);
  second->tag = "Pickable";
  second->position({0, 5.6f});
  second->AddComponent<eng::Rigidbody2D>();
  second->AddComponent<eng::BoxCollider2D>();
  host.Step(2);
  hook->PickOrDrop();
  EXPECT_TRUE(hook->Picked()) << "one press picks the newcomer";
}

}  // namespace
