#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "engine/input/InputScript.h"

namespace {

// The lifts demonstration: a shuttle platform, a one-trip platform, a boom that falls onto a
// button with its small lift, a conveyor with a crate, and a crane hook whose pick/drop button
// the recorded input presses twice. The run's report and console say what each one did.
struct LiftsDemo : ::testing::Test {
  eng::Host host;
  void SetUp() override {
    eng::Audio::SetHeadless(true);
    eng::Report::Clear();
    eng::Console::Clear();
    ASSERT_TRUE(host.LoadFile(TAVROLO_CONTENT_DIR "/scenes/demo-lifts.json")) << host.errors()[0];
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(
        script.LoadFile(TAVROLO_CONTENT_DIR "/inputs/demo-lifts.json", host.frameTime, error))
        << error;
    host.SetScript(std::move(script));
    host.Step(600);
    ASSERT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  }
  int Lines(const std::string& start) {
    return int(std::count_if(eng::Console::Lines().begin(), eng::Console::Lines().end(),
                             [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
  }
  nlohmann::json Fact(const std::string& key) { return eng::Report::Data().at(key); }
};

TEST_F(LiftsDemo, TheShuttleHeightOverTimeRisesWaitsFallsWaitsAndRisesAgain) {
  // Samples every 0.25 s as [t, x, y]; the platform runs between y 1 and 4.5.
  nlohmann::json trace = Fact("shuttleTrace");
  ASSERT_GE(trace.size(), 39u);
  auto y = [&](size_t i) { return trace[i][2].get<float>(); };
  auto still = [&](size_t a, size_t b) { return std::abs(y(a) - y(b)) < 1e-3f; };
  EXPECT_FLOAT_EQ(y(0), 1);
  EXPECT_GT(y(4), y(0)) << "rising";
  EXPECT_NEAR(y(13), 4.5f, 0.1f);
  EXPECT_TRUE(still(13, 17)) << "standing at the top";
  EXPECT_LT(y(22), y(18)) << "falling";
  EXPECT_NEAR(y(30), 1, 0.1f);
  EXPECT_TRUE(still(30, 34)) << "standing at the bottom";
  EXPECT_GT(y(38), y(35)) << "rising again";
  EXPECT_EQ(Lines("lift Shuttle turns"), 2);
}

TEST_F(LiftsDemo, TheOneTripPlatformArrivesOnceAndRaisesItsFlag) {
  EXPECT_EQ(Lines("lift OneWay first run"), 1);
  eng::Object* flag = host.world().Find("ArrivedFlag");
  ASSERT_NE(flag, nullptr) << "onFirstRun switched the flag on";
  EXPECT_NEAR(host.world().Find("OneWay")->position().x, -4, 0.1f);
}

TEST_F(LiftsDemo, TheFallingBoomPressesTheButtonAndTheSmallLiftReachesItsTarget) {
  EXPECT_GE(Lines("button Button pressed by Boom"), 1);
  EXPECT_EQ(Lines("small lift SmallLift reached"), 1);
  eng::Object* lift = host.world().Find("ButtonLift/SmallLift");
  ASSERT_NE(lift, nullptr);
  EXPECT_NEAR(lift->localPosition().y, 3, 0.03f);
}

TEST_F(LiftsDemo, TheCrateOnTheConveyorIsCarriedAlongToItsStop) {
  EXPECT_GT(Fact("beltCrateMovedX").get<float>(), 4.5f);
  EXPECT_LT(host.world().Find("BeltCrate")->position().x, 12.1f);
}

TEST_F(LiftsDemo, TheHookPicksTheCrateCarriesItAndDropsItOnTheDropMark) {
  EXPECT_EQ(Lines("hook picked HookCrate"), 1);
  EXPECT_EQ(Lines("hook dropped HookCrate"), 1);
  nlohmann::json trace = Fact("hookCrateTrace");  // every 0.5 s
  // Lifted off the pedestal after the first press, carried level while held.
  EXPECT_NEAR(trace[3][2].get<float>(), trace[9][2].get<float>(), 1e-3f);
  EXPECT_GT(trace[3][2].get<float>(), 2);
  EXPECT_GT(trace[9][1].get<float>(), trace[3][1].get<float>() + 2);
  eng::Vec3 crate = host.world().Find("HookCrate")->position();
  eng::Vec3 mark = host.world().Find("DropMark")->position();
  EXPECT_NEAR(crate.x, mark.x, 0.3f) << "lands by the drop point";
  EXPECT_NEAR(crate.y, 0.45f, 0.05f) << "resting on the ground";
}

}  // namespace
