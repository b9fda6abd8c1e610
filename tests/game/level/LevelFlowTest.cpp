/*
 * Drives a level through the menu, the exit and the coin counter, then checks the panels, the
 * profile, the saved values and the analytics events that result. A test normally loads a scene
 * first, calls PlayGame if it needs the play panel or a running engine, and then exits, skips,
 * pauses or leaves. Game time moves only when a test steps the host, so each wait is an exact
 * number of game seconds. Calls that go out through LevelLinks are caught by lambdas, which the
 * tests assign before loading. Parameterized fixtures hold the rules with several boundary cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LevelTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/UIImage.h"
#include "game/level/CutSceneManager.h"
#include "game/level/ExtraFunctions.h"

namespace {

using leveltest::LevelObjects;
using plat::DesignEvent;
using plat::ProgressionEvent;
using plat::ProgressionStatus;
using plat::ResourceEvent;
using plat::ResourceFlow;

// A box with this tag dropped onto the exit; it lands within half a second.
std::string Cargo(const std::string& tag) {
  // The text ends in a comma because it is placed ahead of other entries in the scene's object
  // list. The tag goes in unescaped, so it must be plain text.
  return R"({"name": "Cargo", "tag": ")" + tag + R"(", "position": [0, 1.6], "components": [
      {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]},)";
}

int Unlocked(const CloudVariables& p, int season) {
  // Seasons count from 1 and the array from 0, so season 2 reads entry 1. The caller must pass 1
  // to 6.
  int fields[] = {p.LevelsUnlockedS1(), p.LevelsUnlockedS2(), p.LevelsUnlockedS3(),
                  p.LevelsUnlockedS4(), p.LevelsUnlockedS5(), p.LevelsUnlockedS6()};
  return fields[season - 1];
}

void SetUnlocked(CloudVariables& p, int season, int value) {
  // Writes the one field that Unlocked reads for the same season. Season 6 is handled by the
  // default branch, so there is no separate case for it.
  switch (season) {
    case 1:
      return p.LevelsUnlockedS1(value);
    case 2:
      return p.LevelsUnlockedS2(value);
    case 3:
      return p.LevelsUnlockedS3(value);
    case 4:
      return p.LevelsUnlockedS4(value);
    case 5:
      return p.LevelsUnlockedS5(value);
    default:
      return p.LevelsUnlockedS6(value);
  }
}

// The save text names season 1's field without a suffix.
std::string StoredKey(int season) {
  // Season 1 gives "LevelsUnlocked" and season 2 gives "LevelsUnlockedS2"; the number is appended
  // only in the second branch.
  return season == 1 ? "LevelsUnlocked" : "LevelsUnlockedS" + std::to_string(season);
}

using LevelFlow = leveltest::LevelTest;

// The scene name is cut at the "L": "S2L5" is reported as "S2" and "L5", and the panels show the 5
// alone.
TEST_F(LevelFlow, TheLevelStartsWithItsNamesFromTheSceneName) {
  Load(LevelObjects(), 25, "S2L5");
  // Must stop the test on failure, because the next check indexes the first event.
  ASSERT_EQ(Events<ProgressionEvent>().size(), 1u);
  EXPECT_EQ(Events<ProgressionEvent>()[0],
            (ProgressionEvent{ProgressionStatus::Start, "S2", "L5", {}}));
  EXPECT_EQ(Text("Canvas/PausedPanel/Title"), "Level 5");
  EXPECT_EQ(Text("Canvas/EndPanel/Title"), "Level 5 Completed!");
  // Loading does not open the play panel. Tests that look at it call PlayGame first.
  EXPECT_FALSE(menu->IsPlayPanelActive());
}

// With no "L" to cut at, the whole name becomes the first part and the second is a bare "L". The
// level number is then empty, which is why the title ends in a space.
TEST_F(LevelFlow, ASceneNameWithoutTheLetterLIsReportedNotFatal) {
  Load(LevelObjects(), 3, "Tutorial");
  EXPECT_EQ(Events<ProgressionEvent>()[0],
            (ProgressionEvent{ProgressionStatus::Start, "Tutorial", "L", {}}));
  EXPECT_EQ(Text("Canvas/PausedPanel/Title"), "Level ");
  const auto& lines = eng::Console::Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("\"Tutorial\" has no \"L\"") != std::string::npos;
  }));
}

// One exit from a level, with the season's unlock counter before and after it. Build indices run
// in blocks of twenty per season: 25 is season 2, level 5, because (25 - 1) / 20 + 1 = 2 and (25 -
// 1) % 20 + 1 = 5.
struct Unlock {
  int buildIndex;
  int season;
  int before;
  int after;
};

class UnlockRule : public leveltest::LevelTest, public ::testing::WithParamInterface<Unlock> {};

TEST_P(UnlockRule, OnlyTheSeasonsHighestOpenLevelOpensTheNextAndTheProfileIsSaved) {
  const Unlock& u = GetParam();
  // The name says L1 whatever the index, so a passing case shows that the level number used for
  // unlocking comes from the build index and not from the scene name.
  Load(LevelObjects(), u.buildIndex, "S" + std::to_string(u.season) + "L1");
  // Set after loading and before the exit, since the exit compares the level with this counter.
  SetUnlocked(Profile(), u.season, u.before);
  exit->ExitLevel();
  EXPECT_EQ(Unlocked(Profile(), u.season), u.after);
  // The save is checked even where the counter stays the same, because leaving through the exit
  // saves in either case.
  EXPECT_EQ(Stored()[StoredKey(u.season)], u.after);
}

// The counter rises by one only when it equals the level just finished. Index 23 is level 3
// against a counter of 6 and index 27 is level 7 against 5, so neither changes it. After level 20
// the counter reads 21, one more than the season has levels, which marks the season as complete.
INSTANTIATE_TEST_SUITE_P(
    Levels, UnlockRule,
    ::testing::Values(Unlock{25, 2, 5, 6},    // level 5 of season 2, the highest open
                      Unlock{23, 2, 6, 6},    // an earlier level replayed
                      Unlock{27, 2, 5, 5},    // above the open level
                      Unlock{20, 1, 20, 21},  // the season's last level completes it
                      Unlock{1, 1, 1, 2},     //
                      Unlock{81, 5, 1, 2},    // the rule covers seasons 5 and 6 too
                      Unlock{120, 6, 20, 21}));

TEST_F(LevelFlow, ReplayingAnEarlierLevelKeepsWhatTheHighestOpened) {
  Load(LevelObjects(), 25, "S2L5");
  Profile().LevelsUnlockedS2(5);
  exit->ExitLevel();
  // The profile outlives the second load. The first exit raised the counter from 5 to 6, and level
  // 3 must neither lower it nor raise it again.
  Load(LevelObjects(), 23, "S2L3");
  exit->ExitLevel();
  EXPECT_EQ(Profile().LevelsUnlockedS2(), 6);
}

TEST_F(LevelFlow, OutsideTheLevelIndicesNothingOpensButTheProfileIsStillSaved) {
  // Index 121 is one past the last level, as six seasons of twenty end at 120.
  Load(LevelObjects(), 121, "S7L1");
  Profile().Coins(321);
  exit->ExitLevel();
  EXPECT_EQ(Stored()["Coins"], 321);
  // A counter of 1 is the starting value, so this shows that no season was touched.
  for (int season = 1; season <= 6; ++season) EXPECT_EQ(Unlocked(Profile(), season), 1);
}

// The exit's own tag, the tag of the body that falls on it, and whether that ends the level.
struct ExitTag {
  std::string endTag;
  std::string bodyTag;
  bool exits;
};

class ExitTags : public leveltest::LevelTest, public ::testing::WithParamInterface<ExitTag> {};

TEST_P(ExitTags, OnlyEndOrTheLevelsOwnTagCountsAsTheExit) {
  const ExitTag& t = GetParam();
  // The first argument continues the JSON of the exit's component, so it starts with a comma. The
  // second adds whole objects to the scene.
  Load(LevelObjects(R"(, "endTag": ")" + t.endTag + R"(")", Cargo(t.bodyTag)));
  // Opens the play panel. Without it the panel check below could not tell an exit from a level
  // that was never played.
  menu->PlayGame(false);
  // Leaves time for the box to land, but stays well short of the four seconds after which the end
  // panel opens.
  StepSeconds(1);
  EXPECT_EQ(exit->isLevelExit, t.exits);
  EXPECT_EQ(Profile().LevelsUnlockedS1(), t.exits ? 2 : 1);
  EXPECT_EQ(Active("Canvas/PlayPanel"), !t.exits);
}

// "End" works even when the level names a tag of its own. An empty tag of its own does not make an
// untagged body count.
INSTANTIATE_TEST_SUITE_P(Tags, ExitTags,
                         ::testing::Values(ExitTag{"", "End", true}, ExitTag{"", "Goal", false},
                                           ExitTag{"", "Untagged", false},
                                           ExitTag{"Goal", "Goal", true},
                                           ExitTag{"Goal", "End", true},
                                           ExitTag{"Goal", "Stone", false}));

// The wait is bracketed from both sides: the panel is still closed 3.9 seconds after the exit and
// open at 4.1.
TEST_F(LevelFlow, TheEndPanelOpensFourGameSecondsAfterTheExitWithTheCoinsEarned) {
  std::vector<float> musicVolumes;
  LevelLinks::changeMusicVolume = [&](float v) { musicVolumes.push_back(v); };
  Load(LevelObjects());
  menu->PlayGame(false);
  // Proves the engine was audible beforehand, so the silence after the exit is really caused by
  // the exit.
  ASSERT_TRUE(Car()->engineAudioSource()->isPlaying());
  coins->IncrementCoins(30);
  StepSeconds(2);
  exit->ExitLevel();
  EXPECT_FALSE(Car()->engineAudioSource()->isPlaying());  // the ending car falls silent
  EXPECT_FALSE(Active("Canvas/PlayPanel"));
  // By this point the music volume has been set exactly once, to full.
  EXPECT_EQ(musicVolumes, std::vector<float>{1.0f});
  StepSeconds(3.9f);
  EXPECT_FALSE(Active("Canvas/EndPanel"));
  StepSeconds(0.2f);
  ASSERT_TRUE(Active("Canvas/EndPanel"));
  EXPECT_TRUE(menu->isGameOver);
  EXPECT_EQ(Text("Canvas/EndPanel/Coins/Value"), "30");
  EXPECT_FALSE(Active("Guide"));
  // The interstitial is only loaded with the end panel; showing it is left to the way out of the
  // level.
  EXPECT_EQ(interstitialsLoaded, 1);
  // The 6 is elapsed game time: two seconds of play plus the four seconds of waiting. The Start
  // event comes earlier in the list, hence back().
  EXPECT_EQ(Events<ProgressionEvent>().back(),
            (ProgressionEvent{ProgressionStatus::Complete, "S1", "L1", 6}));
  EXPECT_EQ(
      Events<ResourceEvent>(),
      (std::vector<ResourceEvent>{{ResourceFlow::Source, "Coin", 30, "GamePlay", "S1L1Coins"}}));
  EXPECT_EQ(eng::Report::Data()["levelCompleted"], true);
}

// Paused time does not count towards the wait: 2 + 1.9 = 3.9 seconds is too early and 2 + 1.9 +
// 0.2 = 4.1 is enough, whatever the ten seconds in between.
TEST_F(LevelFlow, APauseDuringTheWaitDelaysTheEndPanel) {
  Load(LevelObjects());
  menu->PlayGame(false);
  exit->ExitLevel();
  StepSeconds(2);
  menu->PauseGame();
  StepSeconds(10);
  EXPECT_FALSE(Active("Canvas/EndPanel"));
  menu->PlayGame(false);
  StepSeconds(1.9f);
  EXPECT_FALSE(Active("Canvas/EndPanel"));
  StepSeconds(0.2f);
  EXPECT_TRUE(Active("Canvas/EndPanel"));
}

// The level's own onExit list turns off the object that holds the exit. The wait for the end panel
// must therefore not depend on that object staying active.
TEST_F(LevelFlow, TheEndPanelStillComesWhenTheLevelSwitchesTheExitOff) {
  Load(LevelObjects(
      R"(, "onExit": [{"target": "#exit", "operation": "SetActive", "argument": false}])"));
  exit->ExitLevel();
  EXPECT_FALSE(Active("Exit"));
  StepSeconds(4.1f);
  EXPECT_TRUE(Active("Canvas/EndPanel"));
}

// The boundary case for paying: a balance equal to the price is enough. Nothing is stepped after
// SkipLevel, so every effect checked here happens within that call.
TEST_F(LevelFlow, ASkipWithExactlyThePriceLeavesNothingAndOpensTheEndPanelAtOnce) {
  Load(LevelObjects());
  auto* alerts = host.world().CreateObject("Alerts")->AddComponent<AlertManager>();
  // Opened beforehand so that the skip can be seen to close it.
  alerts->ShowMsgAlert();
  menu->PlayGame(false);
  Profile().Coins(100);
  exit->SkipLevel(100);
  EXPECT_EQ(Profile().Coins(), 0);
  EXPECT_TRUE(Active("Canvas/EndPanel"));
  EXPECT_FALSE(Active("Canvas/PlayPanel"));
  EXPECT_FALSE(alerts->IsOpen());
  EXPECT_TRUE(exit->isLevelExit);
  EXPECT_EQ(Profile().LevelsUnlockedS1(), 2);
  // Both the lowered balance and the new unlock must be in the save, or a restart could keep one
  // without the other.
  EXPECT_EQ(Stored()["Coins"], 0);
  EXPECT_EQ(Stored()[StoredKey(1)], 2);
  auto resources = Events<ResourceEvent>();
  ASSERT_EQ(resources.size(), 2u);
  // The spending is reported before the level's earnings, and the order of the two events is part
  // of the check.
  EXPECT_EQ(resources[0], (ResourceEvent{ResourceFlow::Sink, "Coin", 100, "LevelSkip", "S1L1"}));
  EXPECT_EQ(resources[1].flow, ResourceFlow::Source);
}

// One coin short of the price. The skip must leave the balance, the panels and the unlocks alone,
// and send a design event but no resource event.
TEST_F(LevelFlow, ASkipWithTooFewCoinsOnlyAlertsAndReports) {
  Load(LevelObjects());
  menu->PlayGame(false);
  Profile().Coins(99);
  exit->SkipLevel(100);
  EXPECT_EQ(Profile().Coins(), 99);
  EXPECT_FALSE(exit->isLevelExit);
  EXPECT_FALSE(Active("Canvas/EndPanel"));
  EXPECT_TRUE(Active("Canvas/PlayPanel"));
  EXPECT_EQ(Profile().LevelsUnlockedS1(), 1);
  EXPECT_EQ(LowCoinsAlert::TimesShown(), 1);
  EXPECT_EQ(Events<DesignEvent>(), (std::vector<DesignEvent>{{"LowCoins:LevelSkip", {}}}));
  EXPECT_TRUE(Events<ResourceEvent>().empty());
}

// The first exit settles the level. The later skip must not take its 100 coins, and the later exit
// must not start a second wait or send a second Complete.
TEST_F(LevelFlow, AfterTheLevelHasEndedExitsAndSkipsAreIgnored) {
  Load(LevelObjects());
  Profile().Coins(500);
  exit->ExitLevel();
  exit->SkipLevel(100);
  exit->ExitLevel();
  StepSeconds(4.1f);
  EXPECT_EQ(Profile().Coins(), 500);
  EXPECT_EQ(Profile().LevelsUnlockedS1(), 2);
  // This list also holds the Start event, so the Complete events are counted by status rather than
  // by the list's size.
  auto completes = Events<ProgressionEvent>();
  EXPECT_EQ(std::count_if(completes.begin(), completes.end(),
                          [](auto& e) { return e.status == ProgressionStatus::Complete; }),
            1);
}

TEST_F(LevelFlow, PauseStopsTimeHoldsTheVehicleSavesAndTheBackKeyResumes) {
  // Takes the place of the back key's stack, so the test can see what pausing pushes and what
  // resuming clears.
  std::vector<std::function<void()>> backStack;
  LevelLinks::pushBackAction = [&](eng::Object*, std::function<void()> action) {
    backStack.push_back(action);
  };
  LevelLinks::clearBackStack = [&] { backStack.clear(); };
  Load(LevelObjects());
  menu->PlayGame(false);
  Profile().Coins(640);
  menu->PauseGame();
  // A time scale of zero is what stops game time. Resuming must bring it back to 1.
  EXPECT_EQ(host.world().time.timeScale, 0);
  EXPECT_TRUE(Active("Canvas/PausedPanel"));
  EXPECT_FALSE(Active("Canvas/PlayPanel"));
  EXPECT_FALSE(Car()->IsActive());
  EXPECT_FALSE(Active("Guide"));
  EXPECT_EQ(Stored()["Coins"], 640);
  // Pausing loads an interstitial but does not show it. Whether one appears is decided on
  // resuming.
  EXPECT_EQ(interstitialsLoaded, 1);
  ASSERT_EQ(backStack.size(), 1u);

  backStack.back()();  // the back key
  EXPECT_TRUE(backStack.empty());
  EXPECT_EQ(host.world().time.timeScale, 1);
  EXPECT_FALSE(Active("Canvas/PausedPanel"));
  EXPECT_TRUE(Active("Canvas/PlayPanel"));
  EXPECT_TRUE(Car()->IsActive());
  EXPECT_TRUE(Active("Guide"));
  EXPECT_EQ(Text("Canvas/PlayPanel/Counter"), "640");
  EXPECT_EQ(interstitialsShown, 0);
  menu->PauseGame();
  // The argument asks for the interstitial. Resuming by the back key showed none, so the count
  // goes from 0 to 1 here.
  menu->PlayGame(true);
  EXPECT_EQ(interstitialsShown, 1);
}

TEST_F(LevelFlow, ThePadsStartButtonPausesAndResumesButNotAfterTheEnd) {
  Load(LevelObjects());
  menu->PlayGame(false);
  // Press and release each get a frame of their own, so a second call is seen as a new press.
  // Input still has to be read while the time scale is 0, or the second press could not resume.
  auto start = [&] {
    eng::Input::KeyDown("Pad Start");
    host.Step(1);
    eng::Input::KeyUp("Pad Start");
    host.Step(1);
  };
  start();
  EXPECT_EQ(host.world().time.timeScale, 0);
  EXPECT_TRUE(Active("Canvas/PausedPanel"));
  start();
  EXPECT_EQ(host.world().time.timeScale, 1);
  EXPECT_TRUE(Active("Canvas/PlayPanel"));
  // Sets the flag directly, which tests the button's guard without playing through an exit. The
  // time scale then stays at 1 because the press is ignored.
  menu->isGameOver = true;
  start();
  EXPECT_EQ(host.world().time.timeScale, 1);
}

// The two ways out, home or restart, each taken from the pause panel or from the end panel.
struct Leave {
  bool home;
  bool fromEndPanel;
};

class Leaving : public leveltest::LevelTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(Leaving, FailIsSentOnlyBeforeTheEndPanel) {
  const Leave& l = GetParam();
  Load(LevelObjects(), 4, "S1L4");
  menu->PlayGame(false);
  // These three seconds come back as the value of the Fail event.
  StepSeconds(3);
  if (l.fromEndPanel) {
    exit->ExitLevel();
    StepSeconds(4.1f);
  } else {
    menu->PauseGame();
  }
  // Drops the Start event and any Complete event, so that only what leaving itself sends is left
  // to check.
  analytics.Clear();
  l.home ? menu->ShowHome() : menu->RestartScene();
  auto progressions = Events<ProgressionEvent>();
  if (l.fromEndPanel) {
    EXPECT_TRUE(progressions.empty());
  } else {
    ASSERT_EQ(progressions.size(), 1u);
    EXPECT_EQ(progressions[0], (ProgressionEvent{ProgressionStatus::Fail, "S1", "L4", 3}));
  }
  // Matters most after the pause, which had set the scale to 0. The next scene would otherwise
  // open frozen.
  EXPECT_EQ(host.world().time.timeScale, 1);
  EXPECT_EQ(interstitialsShown, 1);
  EXPECT_EQ(GlobalGameManager::ShouldOpenLevels, l.home);
  // The scene change is checked after a step, not straight after the call. Home is build index 0.
  host.Step(1);
  EXPECT_EQ(host.world().activeScene().buildIndex, l.home ? 0 : 4);
}

INSTANTIATE_TEST_SUITE_P(Ways, Leaving,
                         ::testing::Values(Leave{true, false}, Leave{true, true},
                                           Leave{false, false}, Leave{false, true}));

// The coins are reported when the end panel opens. Leaving afterwards must not send the same 40
// again.
TEST_F(LevelFlow, LeavingAfterTheEndPanelDoesNotCountTheLevelsCoinsTwice) {
  Load(LevelObjects());
  coins->IncrementCoins(40);
  exit->ExitLevel();
  StepSeconds(4.1f);
  ASSERT_EQ(Events<ResourceEvent>().size(), 1u);
  menu->LoadScene(2);
  EXPECT_EQ(Events<ResourceEvent>().size(), 1u);
}

// The end panel is final: a coin arriving behind it is not credited, so leaving reports
// nothing beyond what the panel showed.
TEST_F(LevelFlow, CoinsAfterTheEndPanelAreNeitherCreditedNorReportedOnLeaving) {
  Load(LevelObjects());
  coins->IncrementCoins(40);
  exit->ExitLevel();
  StepSeconds(4.1f);
  // The balance is taken after the level's coins are settled, so the check does not depend on what
  // the profile began with.
  int balance = Profile().Coins();
  coins->IncrementCoins(5);
  EXPECT_EQ(Profile().Coins(), balance);
  menu->ShowHome();
  auto resources = Events<ResourceEvent>();
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0],
            (ResourceEvent{ResourceFlow::Source, "Coin", 40, "GamePlay", "S1L1Coins"}));
}

// Leaving early still sends a coin event, with an amount of 0 when nothing was collected.
TEST_F(LevelFlow, LeavingBeforeTheEndReportsTheCoinsEarnedEvenWhenNone) {
  Load(LevelObjects());
  menu->RestartScene();
  EXPECT_EQ(
      Events<ResourceEvent>(),
      (std::vector<ResourceEvent>{{ResourceFlow::Source, "Coin", 0, "GamePlay", "S1L1Coins"}}));
}

// One scene change and the number of interstitials it should show.
struct SceneLoad {
  int fromIndex;
  int sceneNumber;
  int interstitials;
};

class LoadingScenes : public leveltest::LevelTest,
                      public ::testing::WithParamInterface<SceneLoad> {};

TEST_P(LoadingScenes, AnInterstitialOnlyOnTheWayToSceneSixOrLaterFromALevel) {
  const SceneLoad& s = GetParam();
  Load(LevelObjects(), s.fromIndex, "S1L" + std::to_string(s.fromIndex));
  // A value that neither pausing nor playing sets, so any change by LoadScene would show. Unlike
  // ShowHome and RestartScene, it leaves the time scale alone.
  host.world().time.timeScale = 0.5f;
  menu->LoadScene(s.sceneNumber);
  EXPECT_EQ(interstitialsShown, s.interstitials);
  EXPECT_EQ(host.world().time.timeScale, 0.5f);
  host.Step(1);
  EXPECT_EQ(host.world().activeScene().buildIndex, s.sceneNumber);
}

// Scene 5 shows none and scene 6 shows one, which fixes the limit. Going to 6 from index 0 shows
// none, because that is not a level.
INSTANTIATE_TEST_SUITE_P(Scenes, LoadingScenes,
                         ::testing::Values(SceneLoad{1, 5, 0}, SceneLoad{1, 6, 1},
                                           SceneLoad{3, 81, 1}, SceneLoad{0, 6, 0}));

// The end panel of the last level made so far leads home, not into a scene with nothing to play.
TEST_F(LevelFlow, TheNextLevelButtonToAnUnbuiltLevelGoesHome) {
  Load(LevelObjects(), 2, "S1L2");
  // Works on a copy of the build list and hands it back with scene 3 marked as unbuilt.
  std::vector<eng::SceneInfo> scenes = host.world().buildList();
  scenes.at(3).built = false;
  host.world().SetBuildList(std::move(scenes));
  // A price of 0 ends the level at once, without coins and without the four-second wait.
  exit->SkipLevel(0);
  menu->LoadScene(3);
  host.Step(1);
  EXPECT_EQ(host.world().activeScene().buildIndex, 0);
  EXPECT_TRUE(GlobalGameManager::ShouldOpenLevels);
  EXPECT_EQ(eng::Report::Data()["unbuiltSceneAvoided"], 3);
}

struct Guide {
  bool visibleAtPause;
};

class GuideAroundPause : public leveltest::LevelTest,
                         public ::testing::WithParamInterface<Guide> {};

// Pausing hides the guide in both cases, so resuming has to remember whether it was showing. The
// flag is set by hand to get both starting states.
TEST_P(GuideAroundPause, ResumingBringsBackOnlyAGuideThatWasOnScreen) {
  Load(LevelObjects());
  SnackbarMessages* guide = SnackbarMessages::Instance;
  menu->PlayGame(false);
  guide->isVisible = GetParam().visibleAtPause;
  menu->PauseGame();
  EXPECT_FALSE(guide->isVisible);
  menu->PlayGame(false);
  EXPECT_EQ(guide->isVisible, GetParam().visibleAtPause);
}

INSTANTIATE_TEST_SUITE_P(Messages, GuideAroundPause, ::testing::Values(Guide{true}, Guide{false}));

TEST_F(LevelFlow, TheFirstPlayShowsTheGuideEvenAfterAnOpeningCutScene) {
  // The text closes the exit's component and opens another, which puts a CutSceneManager on the
  // same object.
  Load(LevelObjects(R"(}, {"type": "CutSceneManager")"));
  SnackbarMessages* guide = SnackbarMessages::Instance;
  auto* cutScenes = exit->object()->GetComponent<CutSceneManager>();
  ASSERT_FALSE(guide->isVisible);  // asked for at start, refused while the play panel is down
  // PlayGame is never called here. The end of the cut scene opens the play panel, and the guide
  // that was refused at the start appears with it.
  cutScenes->CutSceneStart();
  cutScenes->CutSceneEnd();
  EXPECT_TRUE(guide->isVisible);
  EXPECT_TRUE(menu->IsPlayPanelActive());
}

// A cut scene holds the vehicle and hides the panel as a pause does, but the time scale stays at
// 1, so anything animated in game time goes on.
TEST_F(LevelFlow, ACutSceneHoldsTheVehicleAndHidesThePlayPanelWithoutStoppingTime) {
  Load(LevelObjects(R"(}, {"type": "CutSceneManager")"));
  auto* cutScenes = exit->object()->GetComponent<CutSceneManager>();
  menu->PlayGame(false);
  cutScenes->CutSceneStart();
  EXPECT_FALSE(menu->IsPlayPanelActive());
  EXPECT_FALSE(Active("Canvas/PlayPanel"));
  EXPECT_FALSE(Car()->IsActive());
  EXPECT_EQ(host.world().time.timeScale, 1);
  cutScenes->CutSceneEnd();
  EXPECT_TRUE(menu->IsPlayPanelActive());
  EXPECT_TRUE(Active("Canvas/PlayPanel"));
  EXPECT_TRUE(Car()->IsActive());
}

TEST_F(LevelFlow, TheSoundToggleFlipsTheSwitchAndTheVehiclesSoundsFollow) {
  eng::UIImage* toggled = nullptr;
  // The hook flips the switch itself and keeps the image it was given, which must be the one on
  // the object named "Volume".
  LevelLinks::invertSound = [&](eng::UIImage* image) {
    toggled = image;
    AudioManager::IsSoundOpen(!AudioManager::IsSoundOpen());
  };
  Load(LevelObjects(
      "", R"({"name": "Volume", "components": [{"type": "UIRect"}, {"type": "UIImage"}]},)"));
  menu->PlayGame(false);
  menu->InvertSound();
  EXPECT_EQ(toggled, Find("Volume")->GetComponent<eng::UIImage>());
  EXPECT_FALSE(Car()->engineAudioSource()->isPlaying());
  menu->InvertSound();
  EXPECT_TRUE(Car()->engineAudioSource()->isPlaying());
}

// The count of gold so far, the count needed, whether the goal pays, and the exact alert text.
struct Gold {
  int collected;
  int total;
  bool paid;
  std::string description;
};

class GoldGoal : public leveltest::LevelTest, public ::testing::WithParamInterface<Gold> {};

TEST_P(GoldGoal, TheGoalPaysOneCoinPerGoldOnceAndEndsTheLevel) {
  const Gold& g = GetParam();
  int collected = g.collected;
  // Captures the local by reference, so raising it later changes what the goal counts.
  LevelLinks::objectsLoopLength = [&] { return std::optional<int>(collected); };
  // The goal's own list switches its object off, so its active state shows whether the list ran.
  Load(LevelObjects("", R"({"id": "goal", "name": "Goal", "components": [{"type": "ExtraFunctions",
      "invokeObj": [{"target": "#goal", "operation": "SetActive", "argument": false}]}]},
    {"id": "alertText", "name": "AlertText", "components": [{"type": "UIRect"}, {"type": "Label"}]},)"));
  auto* alerts = host.world().CreateObject("Alerts")->AddComponent<AlertManager>();
  alerts->descriptionText = Find("AlertText")->GetComponent<eng::Label>();
  auto* goal = Find("Goal")->GetComponent<ExtraFunctions>();
  Profile().Coins(0);
  goal->SetHomeAlertDescriptions(g.total);
  EXPECT_EQ(Text("AlertText"), g.description);
  EXPECT_EQ(Profile().Coins(), g.paid ? g.collected : 0);
  EXPECT_EQ(exit->isLevelExit, g.paid);
  EXPECT_EQ(Active("Goal"), !g.paid);
  // Once paid, never again.
  collected += 2;
  // The second call finds two more. With 2 of 5 that makes 4, still too few. With 5 or 6 the goal
  // has already paid, and the balance must not move.
  goal->SetHomeAlertDescriptions(g.total);
  EXPECT_EQ(Profile().Coins(), g.paid ? g.collected : 0);
}

// The payment follows the number collected, not the number needed: 6 of 5 pays 6 coins.
INSTANTIATE_TEST_SUITE_P(
    Goals, GoldGoal,
    ::testing::Values(
        Gold{2, 5, false, "You have collected 2 Golds. \nYou need Total: 5 Golds"},
        Gold{5, 5, true, "Nice!\nYou have collected 5 Golds. \nYou have awarded with 5 Coins"},
        Gold{6, 5, true, "Nice!\nYou have collected 6 Golds. \nYou have awarded with 6 Coins"}));

TEST_F(LevelFlow, WithoutAnObjectsLoopTheGoldGoalDoesNothing) {
  Load(LevelObjects("", R"({"name": "Goal", "components": [{"type": "ExtraFunctions"}]},)"));
  Profile().Coins(0);
  // A missing count must not be read as zero: with a total of 0, zero collected would already meet
  // the goal, pay out and end the level.
  Find("Goal")->GetComponent<ExtraFunctions>()->SetHomeAlertDescriptions(0);
  EXPECT_FALSE(exit->isLevelExit);
  EXPECT_EQ(Profile().Coins(), 0);
}

}  // namespace
