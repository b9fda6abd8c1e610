#include <gtest/gtest.h>

#include <string>

#include "LevelTestSupport.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "game/level/LevelProfile.h"
#include "game/machines/CarInputManager.h"

namespace {

// The shipped first level after a paid skip: whatever the player then holds, the end panel
// is final. A new profile has 400 coins and the skip costs 100.
struct AfterSkip {
  const char* name;
  const char* hold;     // the input held from the frame after the skip
  const char* release;  // and let go 150 frames later
};

class LevelEnd : public leveltest::LevelTest, public ::testing::WithParamInterface<AfterSkip> {};

TEST_P(LevelEnd, HoldingAnInputAfterTheSkipMovesNothingAndCreditsNothing) {
  const AfterSkip& p = GetParam();
  eng::Random::Seed(1);
  ASSERT_TRUE(host.LoadBuildIndex(1)) << host.errors()[0];
  ASSERT_EQ(host.world().activeScene().name, "S1L1");
  // The skip button opens the skip alert, whose button pays: the skip happens at frame 30.
  std::string text = std::string(R"({"events": [{"frame": 29, "press": "SkipButton"},)") +
                     R"({"frame": 30, "press": "AlertSkipButton"},)" + R"({"frame": 31, )" +
                     p.hold + "}, " + R"({"frame": 181, )" + p.release + "}]}";
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(text, host.frameTime, error)) << error;
  host.SetScript(std::move(script));

  host.Step(33);
  ASSERT_EQ(eng::Report::Data()["levelCompleted"], true);
  ASSERT_TRUE(Active("LevelMenu/Canvas/EndPanel"));
  eng::Object* truck = Find("Truck/Body");
  ASSERT_NE(truck, nullptr);
  float startX = truck->position().x;

  host.Step(160);
  EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  EXPECT_NEAR(truck->position().x, startX, 0.01);
  EXPECT_EQ(LevelProfile()->Coins(), 300);
  EXPECT_EQ(eng::Report::Data()["coinsEarned"], 0);
  EXPECT_EQ(Stored()["Coins"], 300);
  ASSERT_NE(CarInputManager::Instance, nullptr);
  EXPECT_FALSE(CarInputManager::Instance->currentMachineController->IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LevelEnd,
    ::testing::Values(
        AfterSkip{"LeftArrow", R"("key": "Left", "down": true)", R"("key": "Left", "down": false)"},
        AfterSkip{"KeyA", R"("key": "A", "down": true)", R"("key": "A", "down": false)"},
        AfterSkip{"DriveStick", R"("joystick": "DriveJoystick", "x": -1, "y": 0)",
                  R"("joystick": "DriveJoystick", "x": 0, "y": 0)"},
        AfterSkip{"PartStick", R"("joystick": "PartJoystick", "x": 0, "y": 1)",
                  R"("joystick": "PartJoystick", "x": 0, "y": 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Play that tries to come back after the end (resume, cut scene end, switching) leaves every
// vehicle of the level off.
TEST_F(LevelEnd, NoWayBackIntoPlayAfterTheEndPanel) {
  Load(leveltest::LevelObjects());
  menu->PlayGame(false);
  ASSERT_TRUE(Car()->IsActive());
  menu->ShowEndPanel();
  EXPECT_FALSE(Car()->IsActive());
  EXPECT_TRUE(Car()->IsHeld());

  menu->ResumeCurrentVehicle();
  menu->CutSceneEnd();
  CarInputManager::Instance->ControlNextMachine();
  EXPECT_FALSE(Car()->IsActive());
  EXPECT_EQ(eng::Report::Data()["activeVehicle"], nlohmann::json::array({0}));
}

// The end panel said what the level paid: a coin that lands behind it is not added.
TEST_F(LevelEnd, CoinsAfterTheEndPanelAreNotCredited) {
  Load(leveltest::LevelObjects());
  int before = Profile().Coins();
  coins->IncrementCoins(10);
  menu->ShowEndPanel();
  EXPECT_EQ(Text("Canvas/EndPanel/Coins/Value"), "10");
  coins->IncrementCoins(10);
  EXPECT_EQ(Profile().Coins(), before + 10);
  EXPECT_EQ(coins->CoinsEarned(), 10);
}

}  // namespace
