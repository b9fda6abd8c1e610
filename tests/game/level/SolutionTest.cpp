#include <gtest/gtest.h>

#include <string>

#include "LevelTestSupport.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "game/level/LevelProfile.h"

namespace {

struct Solution {
  int buildIndex;
  const char* name;
  int unlockedBefore;  // LevelsUnlockedS1 when the level starts
  int coinsEarned;
  int nextScene;  // where the end panel's next-level button goes (home after the last level made)
};

class Solutions : public leveltest::LevelTest, public ::testing::WithParamInterface<Solution> {};

// Plays the level's recorded solution headless, as CI does.
TEST_P(Solutions, TheRecordedSolutionCompletesTheLevelAndOpensTheNext) {
  const Solution& s = GetParam();
  eng::Random::Seed(1);
  LevelProfile()->LevelsUnlockedS1(s.unlockedBefore);
  ASSERT_TRUE(host.LoadBuildIndex(s.buildIndex)) << host.errors()[0];
  ASSERT_EQ(host.world().activeScene().name, s.name);

  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(
      script.LoadFile(std::string(TAVROLO_CONTENT_DIR) + "/solutions/" + s.name + ".input.json",
                      host.frameTime, error))
      << error;
  int frames = int(script.LastFrame()) + 120;  // time for the fade after the last press
  host.SetScript(std::move(script));
  host.Step(frames);

  EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  EXPECT_EQ(eng::Report::Data()["levelCompleted"], true);
  EXPECT_EQ(eng::Report::Data()["coinsEarned"], s.coinsEarned);
  EXPECT_EQ(Profile().LevelsUnlockedS1(), s.unlockedBefore + 1);
  EXPECT_EQ(Stored()["LevelsUnlocked"], s.unlockedBefore + 1);
  EXPECT_EQ(host.world().activeScene().buildIndex, s.nextScene);
  EXPECT_TRUE(host.world().activeScene().built);
  // Wherever the solution ends, the player has something to press.
  EXPECT_FALSE(host.world().Live<eng::Button>().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, Solutions,
                         ::testing::Values(Solution{1, "S1L1", 1, 40, 2},
                                           Solution{2, "S1L2", 2, 50, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The skip button of each shipped level shows that level's price from the game's table, and the
// skip alert charges exactly it.
TEST_P(Solutions, TheSkipButtonShowsAndChargesTheLevelsPrice) {
  const Solution& s = GetParam();
  ASSERT_TRUE(host.LoadBuildIndex(s.buildIndex)) << host.errors()[0];
  host.Step(2);
  int price = *GlobalGameManager::SkipPrice(s.buildIndex);
  std::string caption = "Skip Level\n" + std::to_string(price) + " Coins";
  ASSERT_TRUE(Active("LevelMenu/Canvas/PlayPanel/SkipButton"));
  EXPECT_EQ(Text("LevelMenu/Canvas/PlayPanel/SkipButton/Text"), caption);
  Profile().Coins(1000);
  Find("LevelMenu/Canvas/PlayPanel/SkipButton")->GetComponent<eng::Button>()->Click();
  host.Step(1);
  EXPECT_EQ(Profile().Coins(), 1000);  // nothing charged before the price is confirmed
  const std::string skip = "LevelMenu/AlertWindow/AlertArt/Box/AlertSkipButton";
  ASSERT_TRUE(Active(skip));
  EXPECT_EQ(Text(skip + "/Text"), caption);
  Find(skip)->GetComponent<eng::Button>()->Click();
  host.Step(1);
  EXPECT_EQ(Profile().Coins(), 1000 - price);
  EXPECT_TRUE(Active("LevelMenu/Canvas/EndPanel"));
}

}  // namespace
