/*
 * Plays the recorded input against the level-objects scene and checks what has happened by chosen
 * frames. Each test starts the scene and script afresh in SetUp, steps the host to a frame count,
 * and then looks at console lines, at objects that should be present or gone, and at the report.
 * The step counts are tied to the timing of the recording, so changing the input file means
 * revisiting them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "game/level/LevelObjects.h"

namespace {

// The level-objects demonstration: a walk-through overlay, a truck that collects three gold
// pieces and pushes a crate onto a detector spot that opens a gate, and a swipe panel whose
// right swipe starts a platform. The recorded input taps twice, drives, swipes 99 px and then
// 150 px to the right.
struct ObjectsDemo : ::testing::Test {
  eng::Host host;
  void SetUp() override {
    eng::Audio::SetHeadless(true);
    // Input state is global, so it is reset before the script plays and again in TearDown.
    eng::Input::Reset();
    eng::Report::Clear();
    eng::Console::Clear();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a loaded
    // scene and script.
    ASSERT_TRUE(host.LoadFile(TAVROLO_CONTENT_DIR "/scenes/demo-objects.json")) << host.errors()[0];
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(
        script.LoadFile(TAVROLO_CONTENT_DIR "/inputs/demo-objects.json", host.frameTime, error))
        << error;
    host.SetScript(std::move(script));
  }
  void TearDown() override { eng::Input::Reset(); }
  // Counts lines that begin with `start`; rfind from position 0 can match nowhere else. The
  // trailing space in "swipe " keeps it from matching "swiped right".
  int Lines(const std::string& start) {
    return int(std::count_if(eng::Console::Lines().begin(), eng::Console::Lines().end(),
                             [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
  }
  eng::Object* Find(const std::string& path) { return host.world().Find(path); }
};

TEST_F(ObjectsDemo, TheFirstTapClosesTheWalkThroughOnce) {
  // Stops one frame short of the tap to show that the overlay was still there.
  host.Step(14);
  ASSERT_NE(Find("WalkThrough/Canvas/Overlay"), nullptr);
  host.Step(6);
  EXPECT_EQ(Find("WalkThrough/Canvas/Overlay"), nullptr) << "closed by the tap at frame 15";
  host.Step(600);
  EXPECT_EQ(Lines("walk-through WalkThrough closed"), 1)
      << "the second tap and the swipes do nothing";
}

TEST_F(ObjectsDemo, ASwipeOf99PixelsDoesNothingAndOneOf150StartsThePlatform) {
  host.Step(80);
  EXPECT_EQ(Lines("swipe "), 0) << "99 px is short of a swipe";
  EXPECT_EQ(Lines("swiped right"), 0);
  // Taken before the long swipe, so the later check measures only travel that follows it.
  float x0 = Find("SwipeLift")->position().x;
  host.Step(20);
  EXPECT_EQ(Lines("swipe Right, 150 px"), 1);
  EXPECT_EQ(Lines("swiped right on SwipePanel"), 1);
  host.Step(200);
  EXPECT_GT(Find("SwipeLift")->position().x, x0 + 4);
  EXPECT_EQ(Lines("lift SwipeLift first run"), 1);
}

TEST_F(ObjectsDemo, TheCratePushedOntoTheDetectorOpensTheGate) {
  host.Step(40);
  // The gate must be found early on, or its absence at frame 600 would prove nothing.
  ASSERT_NE(Find("Gate"), nullptr);
  host.Step(560);
  EXPECT_EQ(Lines("detector DetectorSpot fits Crate"), 1);
  EXPECT_EQ(Find("Gate"), nullptr) << "the gate was switched off";
  EXPECT_GT(Find("Crate")->position().x, 2.5f) << "pushed there by the truck";
}

TEST_F(ObjectsDemo, EveryGoldPieceTakenIsInTheLoopOnce) {
  host.Step(600);
  int taken = 0;
  for (const char* name : {"Golds/Gold1", "Golds/Gold2", "Golds/Gold3"})
    if (!Find(name)) ++taken;  // switched off once collected
  EXPECT_EQ(taken, 3);
  ASSERT_NE(ObjectsLoop::Instance, nullptr);
  // The loop's length is compared with the pieces gone from the scene, so a piece added twice or
  // missed would show.
  EXPECT_EQ(ObjectsLoop::Instance->ListLength(), taken);
  EXPECT_EQ(eng::Report::Data().at("objectsLoopLength").get<int>(), taken);
}

}  // namespace
