// Every built level of season 1 against its recorded solution and against holding one drive
// direction. A level joins the table by being built (the build list finds its scene file); a
// built level without a solution, a solution that stops working, or a level that a held arrow
// key completes, fails here. Levels not built yet are skipped by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LevelTestSupport.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "game/level/LevelProfile.h"

namespace {

constexpr int kSeasonLevels = 20;
constexpr int kFramesPerSecond = 60;
constexpr int kSolutionLimitFrames = 3 * 60 * kFramesPerSecond;  // three minutes of game time
constexpr int kHoldFrames = 60 * kFramesPerSecond;               // one minute on one arrow key

class SeasonOneLevel : public leveltest::LevelTest, public ::testing::WithParamInterface<int> {
 protected:
  std::string Name() const { return "S1L" + std::to_string(GetParam()); }
  bool Built(int buildIndex) {
    const auto& scenes = host.world().buildList();
    return buildIndex < int(scenes.size()) && scenes[std::size_t(buildIndex)].built;
  }
  // Loads the level with the season opened up to it, as the season map would let the player in.
  void Open() {
    eng::Random::Seed(1);
    LevelProfile()->LevelsUnlockedS1(GetParam());
    ASSERT_TRUE(host.LoadBuildIndex(GetParam())) << host.errors()[0];
    ASSERT_EQ(host.world().activeScene().name, Name());
  }
  void Play(const std::string& text) {
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, host.frameTime, error)) << error;
    host.SetScript(std::move(script));
  }
  bool Completed() { return eng::Report::Data().value("levelCompleted", false); }
};

std::string LevelName(const ::testing::TestParamInfo<int>& info) {
  return "S1L" + std::to_string(info.param);
}

TEST_P(SeasonOneLevel, TheRecordedSolutionCompletesItAndOpensTheNext) {
  if (!Built(GetParam())) GTEST_SKIP() << Name() << " is not built yet";
  const std::string file =
      std::string(TAVROLO_CONTENT_DIR) + "/solutions/" + Name() + ".input.json";
  ASSERT_TRUE(std::filesystem::exists(file)) << "a built level needs its solution: " << file;
  Open();
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(script.LoadFile(file, host.frameTime, error)) << error;
  int last = int(script.LastFrame());
  ASSERT_LE(last, kSolutionLimitFrames) << "the solution plays longer than three minutes";
  host.SetScript(std::move(script));

  // The end panel is up before the solution's last press (the next-level button).
  while (host.frame() < last && !Completed()) host.Step(1);
  ASSERT_TRUE(Completed()) << Name() << " was not completed by frame " << last;
  EXPECT_TRUE(Active("LevelMenu/Canvas/EndPanel"));
  EXPECT_GT(eng::Report::Data().value("coinsEarned", 0), 0) << "the solution collects coins";
  EXPECT_EQ(Profile().LevelsUnlockedS1(), GetParam() + 1);
  EXPECT_EQ(Stored()["LevelsUnlocked"], GetParam() + 1);

  host.Step(last - host.frame() + 120);  // the press, then time for the fade
  EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  int next = Built(GetParam() + 1) ? GetParam() + 1 : 0;  // home after the last level made
  EXPECT_EQ(host.world().activeScene().buildIndex, next);
  EXPECT_TRUE(host.world().activeScene().built);
  EXPECT_FALSE(host.world().Live<eng::Button>().empty());  // the player has something to press
}

TEST_P(SeasonOneLevel, HoldingOneArrowKeyForAMinuteDoesNotCompleteIt) {
  if (!Built(GetParam())) GTEST_SKIP() << Name() << " is not built yet";
  for (const char* key : {"Left", "Right"}) {
    SCOPED_TRACE(key);
    eng::Report::Clear();
    Open();
    Play(std::string(R"({"events": [{"frame": )") + std::to_string(host.frame()) + R"(, "key": ")" +
         key + R"(", "down": true}]})");
    host.Step(kHoldFrames);
    EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
    EXPECT_FALSE(Completed()) << Name() << " is completed by holding " << key << " alone";
    EXPECT_EQ(Profile().LevelsUnlockedS1(), GetParam());
  }
}

// The skip button of each shipped level shows that level's price from the game's table, and the
// skip alert charges exactly it.
TEST_P(SeasonOneLevel, TheSkipButtonShowsAndChargesTheLevelsPrice) {
  if (!Built(GetParam())) GTEST_SKIP() << Name() << " is not built yet";
  ASSERT_TRUE(host.LoadBuildIndex(GetParam())) << host.errors()[0];
  host.Step(2);
  int price = *GlobalGameManager::SkipPrice(GetParam());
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

INSTANTIATE_TEST_SUITE_P(Season1, SeasonOneLevel, ::testing::Range(1, kSeasonLevels + 1),
                         LevelName);

}  // namespace
