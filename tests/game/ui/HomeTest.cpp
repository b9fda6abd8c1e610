/*
 * Plays the home scene headless and checks the season carousel, the level panel with its locks and
 * chests, the back key and the choice of language. The static GlobalGameManager fields decide
 * which screen and season the scene opens on, so tests set them before LoadHome. The profile and
 * the build list must be ready before OpenLevels, because the panel builds its icons from them.
 * Tests then press buttons by path and read the outcome from the scene, the profile and the facts
 * in eng::Report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DisplayText.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/UIImage.h"
#include "game/level/LevelProfile.h"
#include "game/level/LevelTestSupport.h"
#include "game/ui/AlertManager.h"
#include "game/ui/Language.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MenuCameraController.h"
#include "game/ui/MenuIconsCreator.h"
#include "game/ui/Terms.h"
#include "platform/localization/Localization.h"

namespace {

// The shipped home scene, played headless with the profile the test sets.
class Home : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // These fields are static and outlive a scene, so a value left by one test would decide where
    // the next one opens. They are put back both here and in TearDown.
    GlobalGameManager::ActiveSeason = 0;
    GlobalGameManager::ShouldOpenLevels = false;
    // The chooser is a first-visit matter; most tests are about later visits.
    eng::Prefs::SetInt(MainMenu::LanguageSelectedKey, 1);
  }
  void TearDown() override {
    GlobalGameManager::ActiveSeason = 0;
    GlobalGameManager::ShouldOpenLevels = false;
    LevelTest::TearDown();
  }
  void LoadHome() {
    ASSERT_TRUE(host.LoadBuildIndex(0)) << host.errors()[0];
    host.Step(1);
    // Taken again after each load, since a controller from an earlier load belongs to a scene that
    // has been replaced.
    cams = MenuCameraController::Instance;
    ASSERT_NE(cams, nullptr);
  }
  // The numbers are the highest level open, not the number finished: 7 means levels 1 to 6 are
  // done and 7 is open. For a season of twenty levels, 21 therefore means all are done.
  void SetSeasons(int s1, int s2) {
    Profile().LevelsUnlockedS1(s1);
    Profile().LevelsUnlockedS2(s2);
  }
  // Refuses a button that is hidden, itself or through a parent, so a test cannot press what a
  // player would not see. The click is made directly, without a pointer position.
  void Press(const std::string& path) {
    eng::Object* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    o->GetComponent<eng::Button>()->Click();
    host.Step(1);
  }
  // Needs the season map to be showing, because Press fails on a hidden button.
  void OpenLevels() {
    Press("SeasonMapCanvas/Arrows/LevelsButton");
    panel = Find("SeasonMapCanvas/LevelPanel")->GetComponent<MenuIconsCreator>();
  }
  // Marks levels as made in the build list, as a build with more levels would have them.
  void MarkBuilt(int from, int to) {
    // Both ends are included, and the numbers are build indices: 0 is the home scene, 1 to 20 are
    // season 1, and season 2 starts at 21. Each marked entry points to the same existing scene
    // file, so that it can really be loaded.
    auto list = host.world().buildList();
    for (int i = from; i <= to; ++i) {
      list[std::size_t(i)].built = true;
      list[std::size_t(i)].file = "scenes/S1L1.json";
    }
    host.world().SetBuildList(list);
  }
  bool CameraOn(int season) {
    return Find("SeasonCameras/SeasonCamera" + std::to_string(season))->activeSelf();
  }
  std::string Title() { return Text("SeasonMapCanvas/SeasonTitle"); }
  nlohmann::json LastPage() { return eng::Report::Data()["levelPanel"].back(); }
  std::vector<std::string> States() {
    std::vector<std::string> out;
    // Kept in a variable because LastPage returns by value: looping straight over
    // LastPage()["icons"] would refer into a temporary that is already gone.
    nlohmann::json page = LastPage();
    for (auto& icon : page["icons"]) out.push_back(icon["state"]);
    return out;
  }
  // Icons on their way out can still be among the children, so only the live ones are counted.
  int LiveChildren(const std::string& path) {
    int n = 0;
    for (auto& c : Find(path)->children()) n += c->IsAlive() ? 1 : 0;
    return n;
  }
  // Counts from 0 with five icons to a row. For i = 6, row 2 is searched with k = 1: the first
  // live child lowers k to 0 and the second is returned, which is the page's seventh level. Dead
  // children do not lower k. Null means there are too few icons.
  eng::Object* Icon(int i) {
    std::string row = i < 5 ? "SeasonMapCanvas/LevelPanel/Row1" : "SeasonMapCanvas/LevelPanel/Row2";
    int k = i < 5 ? i : i - 5;
    for (auto& c : Find(row)->children())
      if (c->IsAlive() && k-- == 0) return c.get();
    return nullptr;
  }

  MenuCameraController* cams = nullptr;
  MenuIconsCreator* panel = nullptr;
};

TEST_F(Home, ReturningFromALevelOpensTheMapOnTheSeasonLastShown) {
  // ActiveSeason counts from 0 while titles and cameras count from 1, so 1 here is "Season 2" and
  // SeasonCamera2.
  GlobalGameManager::ActiveSeason = 1;
  GlobalGameManager::ShouldOpenLevels = true;
  LoadHome();
  // Loading uses the request up; otherwise each later visit would open on the map as well.
  EXPECT_FALSE(GlobalGameManager::ShouldOpenLevels);
  EXPECT_TRUE(Active("SeasonMapCanvas"));
  EXPECT_FALSE(Active("MainCanvas"));
  EXPECT_EQ(Title(), "Season 2");
  EXPECT_TRUE(CameraOn(2));
  EXPECT_FALSE(CameraOn(1));
}

TEST_F(Home, AFreshStartShowsTheMainScreenAndTheBalance) {
  LoadHome();
  EXPECT_TRUE(Active("MainCanvas"));
  EXPECT_FALSE(Active("SeasonMapCanvas"));
  EXPECT_EQ(Text("CoinsBar/Balance/Coins"), std::to_string(Profile().Coins()));
  // The label must follow the profile at once, as no frame is stepped before it is read.
  Profile().Coins(1234);
  EXPECT_EQ(Text("CoinsBar/Balance/Coins"), "1234");
  Press("MainCanvas/PlayButton");
  EXPECT_TRUE(Active("SeasonMapCanvas"));
}

TEST_F(Home, RightMovesToTheNextSeasonAfterTwoSeconds) {
  LoadHome();
  SetSeasons(21, 7);
  Press("MainCanvas/PlayButton");
  EXPECT_EQ(Title(), "Season 1");
  Press("SeasonMapCanvas/Arrows/RightButton");
  // The season changes with the press, while the title and the camera wait. During the wait
  // neither season's camera is on.
  EXPECT_EQ(GlobalGameManager::ActiveSeason, 1);
  // Together with the one frame Press stepped, this stays just under two seconds; the 0.2 below
  // takes it past them.
  StepSeconds(1.9f);
  EXPECT_FALSE(CameraOn(1));
  EXPECT_FALSE(CameraOn(2));
  EXPECT_EQ(Title(), "Season 1");
  StepSeconds(0.2f);
  EXPECT_TRUE(CameraOn(2));
  EXPECT_EQ(Title(), "Season 2");
}

TEST_F(Home, TheCarouselWrapsRoundAndSettlesOnTheLastSeasonChosen) {
  LoadHome();
  // With six seasons counted from 0, Left from 0 wraps to 5 and Right from 5 wraps back to 0.
  cams->Left();
  StepSeconds(2.1f);
  EXPECT_EQ(cams->currentSeason, 5);
  EXPECT_TRUE(CameraOn(6));
  cams->Right();
  StepSeconds(2.1f);
  EXPECT_EQ(cams->currentSeason, 0);
  // Three quick presses: every wait ends on the season current by then.
  cams->Right();
  // The first press is half a second into its wait when the other two follow, so the waits end at
  // different times. Three steps from 0 give 3, which is camera 4 and "Season 4", and no camera of
  // a season passed on the way may stay on.
  StepSeconds(0.5f);
  cams->Right();
  cams->Right();
  StepSeconds(2.1f);
  EXPECT_EQ(cams->currentSeason, 3);
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(CameraOn(s), s == 4) << s;
  EXPECT_EQ(Title(), "Season 4");
}

TEST_F(Home, TheArrowsDoNothingWhileALevelPanelIsOpen) {
  LoadHome();
  // Called on the controller itself, so the check covers its own guard and does not depend on the
  // arrow buttons being hidden.
  cams->ShowCurrentLevels();
  EXPECT_TRUE(Find("SeasonCameras/SeasonCameraZoomed")->activeSelf());
  cams->Right();
  cams->Left();
  StepSeconds(2.1f);
  EXPECT_EQ(cams->currentSeason, 0);
  EXPECT_TRUE(CameraOn(1));
  cams->HideCurrentLevels();
  EXPECT_FALSE(Find("SeasonCameras/SeasonCameraZoomed")->activeSelf());
}

// The back key shuts what is open on the map (opened by Play, or already open on coming back from
// a level), the level panel first, then the map itself, and
// a panel shut by its own button leaves nothing behind that would swallow the next press.
TEST_F(Home, TheBackKeyShutsTheLevelPanelThenTheMap) {
  // The release gets a frame of its own, so that the next call counts as a new press.
  auto back = [&] {
    eng::Input::KeyDown("Escape");
    host.Step(1);
    eng::Input::KeyUp("Escape");
    host.Step(1);
  };
  for (bool closeByButton : {false, true}) {
    SCOPED_TRACE(closeByButton ? "panel shut by its button" : "panel shut by the back key");
    GlobalGameManager::ShouldOpenLevels = closeByButton;  // back from a level: the map is open
    LoadHome();
    // In the second round the load has already opened the map and hidden the main screen, where
    // Press would refuse the button.
    if (!closeByButton) Press("MainCanvas/PlayButton");
    OpenLevels();
    ASSERT_TRUE(Active("SeasonMapCanvas/LevelPanel"));
    if (closeByButton)
      Press("SeasonMapCanvas/LevelPanel/ClosePanelButton");
    else
      back();
    // One press shuts one layer: the panel is gone and the arrows are back, but the map must still
    // be there.
    EXPECT_FALSE(Active("SeasonMapCanvas/LevelPanel"));
    EXPECT_TRUE(Active("SeasonMapCanvas/Arrows"));
    EXPECT_TRUE(Active("SeasonMapCanvas"));
    back();
    EXPECT_FALSE(Active("SeasonMapCanvas"));
    EXPECT_TRUE(Active("MainCanvas"));
  }
}

TEST_F(Home, SeasonTwoAtSevenOpensLevelsOneToSevenAndLevelSevenStartsScene27) {
  GlobalGameManager::ActiveSeason = 1;
  GlobalGameManager::ShouldOpenLevels = true;
  LoadHome();
  SetSeasons(21, 7);
  // Season 2's levels 1 to 7 have the build indices 21 to 27, so level 7 is 20 + 7 = 27, the index
  // expected at the end.
  MarkBuilt(21, 27);
  OpenLevels();
  EXPECT_EQ(States(), (std::vector<std::string>{"completed", "completed", "completed", "completed",
                                                "completed", "completed", "open", "locked",
                                                "locked", "locked"}));
  // Several icons share the name LevelIcon; the path gives the first in row 2, which follows the
  // five of row 1 and so shows 6.
  EXPECT_EQ(Text("SeasonMapCanvas/LevelPanel/Row2/LevelIcon/Number"), "6");
  EXPECT_FALSE(Active("SeasonMapCanvas/LevelPanel/UnlockPreSeason"));  // not touched
  EXPECT_FALSE(Active("SeasonMapCanvas/LevelPanel/ComingSoon"));
  std::vector<int> loaded;
  // Added after the home scene has loaded, so the list holds only what the click on the icon
  // loads.
  host.world().activeSceneChanged.Add(
      [&](int index, const std::string&) { loaded.push_back(index); });
  Icon(6)->GetComponent<eng::Button>()->Click();
  StepSeconds(2);
  EXPECT_EQ(loaded, std::vector<int>{27});
}

TEST_F(Home, LevelsNotBuiltYetAreLockedWhateverTheProfileSays) {
  GlobalGameManager::ActiveSeason = 1;
  GlobalGameManager::ShouldOpenLevels = true;
  LoadHome();
  SetSeasons(21, 7);
  // The test rests on this level not being made. Once it is, another unbuilt level has to be
  // chosen here.
  ASSERT_FALSE(host.world().buildList()[27].built);
  OpenLevels();
  // With the same profile, the test above finds this icon "open" once the level is marked as
  // built; here the build list wins over the profile.
  EXPECT_EQ(LastPage()["icons"][6]["state"], "notBuilt");
  EXPECT_TRUE(Active("SeasonMapCanvas/LevelPanel/ComingSoon"));
  std::vector<int> loaded;
  host.world().activeSceneChanged.Add(
      [&](int index, const std::string&) { loaded.push_back(index); });
  Icon(6)->GetComponent<eng::Button>()->Click();
  StepSeconds(2);
  EXPECT_TRUE(loaded.empty());
}

// The first `open` icons playable, of which the first `completed` already done.
std::vector<std::string> Page(int completed, int open) {
  // Page(2, 3) gives two "completed", one "open" and seven "locked". A page has ten icons, so
  // `open` must not exceed 10.
  std::vector<std::string> v(10, "locked");
  for (int i = 0; i < open; ++i) v[std::size_t(i)] = i < completed ? "completed" : "open";
  return v;
}

// The shipped season 1 end to end: its twenty levels are all made, and finishing one (here by a
// paid skip, which unlocks as the exit does) and going home shows the next one open on the map.
TEST_F(Home, FinishingAShippedLevelAndGoingHomeShowsTheNextOneOpen) {
  for (int i = 1; i <= 20; ++i)
    ASSERT_TRUE(host.world().buildList()[std::size_t(i)].built) << "S1L" << i << " is not made";
  // Level 12 is the last one open, so getting past it is what raises the number to 13. The coins
  // are there to pay for the skip.
  LevelProfile()->LevelsUnlockedS1(12);
  LevelProfile()->Coins(1000);
  ASSERT_TRUE(host.LoadBuildIndex(12)) << host.errors()[0];
  host.Step(2);
  Press("LevelMenu/Canvas/PlayPanel/SkipButton");
  Press("LevelMenu/AlertWindow/AlertArt/Box/AlertSkipButton");
  ASSERT_TRUE(Active("LevelMenu/Canvas/EndPanel"));
  EXPECT_EQ(Profile().LevelsUnlockedS1(), 13);
  Press("LevelMenu/Canvas/EndPanel/HomeButton");
  StepSeconds(2);  // the fade
  ASSERT_EQ(host.world().activeScene().buildIndex, 0);
  EXPECT_TRUE(Active("SeasonMapCanvas"));
  EXPECT_EQ(Title(), "Season 1");
  OpenLevels();
  // Page 1 holds levels 1 to 10, all below 13 and so all done.
  EXPECT_EQ(States(), Page(10, 10));
  Press("SeasonMapCanvas/LevelPanel/PageButton");
  EXPECT_EQ(States(), Page(2, 3));  // levels 11 and 12 done, 13 open, 14 to 20 locked
}

// One case of the lock rules. `previous` and `current` are the highest open levels of the season
// before and of the season itself, `forceLock` is how many levels stay shut while the season
// before is incomplete, and the pages are the icon states expected.
struct Unlocks {
  int season;  // 1-based
  int previous, current, forceLock;
  std::vector<std::string> page1, page2;
  bool noticeOnPage2;
};

// Home already brings the gtest fixture, so only the parameter interface is added; a second
// fixture base would clash with it.
class LockRules : public Home, public ::testing::WithParamInterface<Unlocks> {};

TEST_P(LockRules, DecideWhichIconsOpen) {
  const Unlocks& u = GetParam();
  GlobalGameManager::ActiveSeason = u.season - 1;
  GlobalGameManager::ShouldOpenLevels = true;
  LoadHome();
  // Marks seasons 1 to 4 as made, so that in the cases for seasons 1 and 2 no icon reads
  // "notBuilt" in place of the state the lock rules give it.
  MarkBuilt(1, 80);
  // Each season has its own field in the profile. Season 1 has none before it, so `previous` is
  // ignored there; the default branch serves season 6.
  switch (u.season) {
    case 1:
      Profile().LevelsUnlockedS1(u.current);
      break;
    case 2:
      SetSeasons(u.previous, u.current);
      break;
    case 5:
      Profile().LevelsUnlockedS4(u.previous);
      Profile().LevelsUnlockedS5(u.current);
      break;
    default:
      Profile().LevelsUnlockedS5(u.previous);
      Profile().LevelsUnlockedS6(u.current);
  }
  // Has to be set before OpenLevels, which builds the first page.
  Find("SeasonMapCanvas/LevelPanel")
      ->GetComponent<MenuIconsCreator>()
      ->forceLockLevelsUntilPreSeason = u.forceLock;
  OpenLevels();
  EXPECT_EQ(States(), u.page1);
  // The notice and the chest belong to page 2, so page 1 must show neither, whatever the case.
  EXPECT_FALSE(Active("SeasonMapCanvas/LevelPanel/UnlockPreSeason"));
  EXPECT_FALSE(Active("SeasonMapCanvas/LevelPanel/Chest"));
  Press("SeasonMapCanvas/LevelPanel/PageButton");
  EXPECT_EQ(States(), u.page2);
  EXPECT_EQ(Active("SeasonMapCanvas/LevelPanel/UnlockPreSeason"), u.noticeOnPage2);
  EXPECT_TRUE(Active("SeasonMapCanvas/LevelPanel/Chest"));
}

const std::vector<std::string> kAllLocked(10, "locked");
// In the season 2 case the profile has level 11 open, but season 1 stands at 12 of the 21 that
// mean complete. The limit of 20 − 10 = 10 applies: levels 1 to 10 show as completed, and level
// 11, the first on page 2, stays locked. Without the limit page 2 would be Page(0, 1).
INSTANTIATE_TEST_SUITE_P(
    Seasons, LockRules,
    ::testing::Values(
        // A new profile: level 1 only.
        Unlocks{1, 21, 1, 10, Page(0, 1), kAllLocked, false},
        // The previous season incomplete: at most 20 − 10 open, and the notice on page 2.
        Unlocks{2, 12, 11, 10, Page(10, 10), kAllLocked, true},
        // Seasons 5 and 6 stay locked whatever the profile says.
        Unlocks{5, 21, 21, 10, kAllLocked, kAllLocked, false},
        Unlocks{6, 21, 21, 0, kAllLocked, kAllLocked, false}),
    [](const auto& info) {
      // gtest needs unique names made of letters, digits and underscores. The index, as in
      // "Season2_1", keeps two cases of one season apart.
      return "Season" + std::to_string(info.param.season) + "_" + std::to_string(info.index);
    });

TEST_F(Home, TheSeasonChestPaysOnceInOneSave) {
  GlobalGameManager::ShouldOpenLevels = true;
  LoadHome();
  MarkBuilt(1, 20);
  // 21 means all twenty levels are done, which is what the chest asks for.
  Profile().LevelsUnlockedS1(21);
  Profile().Coins(100);
  OpenLevels();
  Press("SeasonMapCanvas/LevelPanel/PageButton");
  EXPECT_EQ(Text("SeasonMapCanvas/LevelPanel/ChestCaption"), "Tap to claim 500 coins");
  Press("SeasonMapCanvas/LevelPanel/Chest");
  EXPECT_EQ(Profile().Coins(), 600);
  EXPECT_TRUE(Profile().LevelChestS1());
  // Coins and the claimed mark must reach the store together: coins saved without the mark could
  // be claimed again in a later run.
  EXPECT_EQ(Stored()["Coins"], 600);
  EXPECT_EQ(Stored()["LevelChestS1"], true);
  ASSERT_NE(AlertManager::Instance, nullptr);
  EXPECT_EQ(Text("AlertWindow/AlertArt/Box/Heading"), "Hurry");
  EXPECT_EQ(Text("AlertWindow/AlertArt/Box/Description"), "Hurry! You got 500 Coins.");

  // The page has not been rebuilt since the claim, so the chest can still be pressed and must
  // itself refuse to pay twice.
  Press("SeasonMapCanvas/LevelPanel/Chest");
  EXPECT_EQ(Profile().Coins(), 600);
  // The next build of page 2 shows the empty chest.
  Press("SeasonMapCanvas/LevelPanel/PageButton");
  // The press before went back to page 1; this one builds page 2 anew, now with the chest marked
  // as claimed.
  Press("SeasonMapCanvas/LevelPanel/PageButton");
  EXPECT_EQ(Text("SeasonMapCanvas/LevelPanel/ChestCaption"), "Already claimed 500 coins");
  EXPECT_EQ(Find("SeasonMapCanvas/LevelPanel/Chest")->GetComponent<eng::UIImage>()->image.path,
            "pictures/ui/chest-empty-1.svg");
}

TEST_F(Home, AnIncompleteSeasonsChestTellsHowToEarnItAndCannotBeClaimed) {
  GlobalGameManager::ShouldOpenLevels = true;
  LoadHome();
  Profile().LevelsUnlockedS1(1);
  int coins = Profile().Coins();
  OpenLevels();
  Press("SeasonMapCanvas/LevelPanel/PageButton");
  EXPECT_EQ(Text("SeasonMapCanvas/LevelPanel/ChestCaption"),
            "Complete 20 levels to get 500 coins.");
  // The chest is shown and can be pressed before it is earned, so the refusal has to come from the
  // claim and not from a hidden button.
  Press("SeasonMapCanvas/LevelPanel/Chest");
  EXPECT_EQ(Profile().Coins(), coins);
  EXPECT_FALSE(Profile().LevelChestS1());
}

TEST_F(Home, ClosingAndReopeningThePanelNeverDoublesTheIcons) {
  GlobalGameManager::ShouldOpenLevels = true;
  LoadHome();
  OpenLevels();
  // Closed and opened again in one frame: the old icons are still on their way out.
  eng::Object* p = Find("SeasonMapCanvas/LevelPanel");
  p->SetActive(false);
  p->SetActive(true);
  EXPECT_EQ(LiveChildren("SeasonMapCanvas/LevelPanel/Row1"), 5);
  // After a frame the count must still be five a row: neither doubled by old icons nor cut by new
  // ones removed along with them.
  host.Step(1);
  EXPECT_EQ(LiveChildren("SeasonMapCanvas/LevelPanel/Row1"), 5);
  EXPECT_EQ(LiveChildren("SeasonMapCanvas/LevelPanel/Row2"), 5);
}

TEST_F(Home, ARebuildStoppedHalfWayReusesItsIconsInsteadOfDoublingThem) {
  GlobalGameManager::ShouldOpenLevels = true;
  LoadHome();
  MarkBuilt(1, 20);
  // Levels 1 and 2 are completed and 3 is open, so level 4 is the first to need the locked
  // template taken away below.
  Profile().LevelsUnlockedS1(3);
  auto* creator = Find("SeasonMapCanvas/LevelPanel")->GetComponent<MenuIconsCreator>();
  TemplateRef locked = creator->lockedIconTemplate;
  creator->lockedIconTemplate = {};
  OpenLevels();
  // Levels 1–3 were made; level 4 has no template and stops the build.
  EXPECT_EQ(LiveChildren("SeasonMapCanvas/LevelPanel/Row1"), 3);
  creator->lockedIconTemplate = locked;
  // Called twice with no frame between: the first call completes the half-built rows, the second
  // rebuilds full ones. Neither may leave extra icons.
  creator->CreateMenu();
  creator->CreateMenu();
  host.Step(1);
  EXPECT_EQ(LiveChildren("SeasonMapCanvas/LevelPanel/Row1"), 5);
  EXPECT_EQ(LiveChildren("SeasonMapCanvas/LevelPanel/Row2"), 5);
  EXPECT_EQ(States(), Page(2, 3));
}

// Language tests leave the game in English for the tests after them.
class HomeLanguage : public Home {
 protected:
  void TearDown() override {
    GameCatalogues().CurrentLanguage(plat::Localization::DefaultLanguage);
    Home::TearDown();
  }
  // Gives a readable text when the object or its image is missing, so the comparison fails with a
  // message instead of a crash.
  std::string Flag(const std::string& path) {
    eng::Object* o = Find(path);
    eng::UIImage* image = o ? o->GetComponent<eng::UIImage>() : nullptr;
    return image ? image->image.path : "<no image>";
  }
  // Checks contains() first because operator[] on a json object that is not const would add the
  // missing key to the report.
  int LanguageFacts() {
    auto& data = eng::Report::Data();
    return data.contains("language") ? int(data["language"].size()) : 0;
  }
};

TEST_F(HomeLanguage, TheChooserComesOnTheFirstVisitOnlyAndItsChoiceShowsFromTheNextFrame) {
  // Takes back the mark made in SetUp, so that this load counts as a first visit.
  eng::Prefs::DeleteKey(MainMenu::LanguageSelectedKey);
  LoadHome();
  EXPECT_TRUE(Active("LanguageChooser"));
  // The mark is set when the chooser is shown and not when a language is picked, so a player who
  // leaves without choosing is not asked again.
  EXPECT_EQ(eng::Prefs::GetInt(MainMenu::LanguageSelectedKey, 0), 1);
  EXPECT_EQ(eng::DisplayText("Play"), "Play");
  Press("LanguageChooser/Box/LanguageGerman");
  EXPECT_FALSE(Active("LanguageChooser"));
  EXPECT_EQ(GameCatalogues().CurrentLanguage(), "German");
  EXPECT_EQ(eng::Prefs::GetString(plat::Localization::CurrentLanguageKey), "German");
  // The scene's labels keep their English msgids and draw German; the title the code built is
  // built again; the flag follows.
  EXPECT_EQ(eng::DisplayText(Text("MainCanvas/PlayButton/Text")), "Spielen");
  EXPECT_EQ(cams->textMeshProUGui->text, "Saison 1");
  EXPECT_EQ(Flag("MainCanvas/LanguageButton/Flag"), "pictures/flags/german.svg");
  auto fact = eng::Report::Data()["language"].back();
  EXPECT_EQ(fact["chosen"], "German");
  EXPECT_EQ(fact["sample"], "Spielen");

  LoadHome();  // a later visit (and a later run: the choice is in the preference store)
  EXPECT_FALSE(Active("LanguageChooser"));
  EXPECT_EQ(GameCatalogues().CurrentLanguage(), "German");
  EXPECT_EQ(Flag("MainCanvas/LanguageButton/Flag"), "pictures/flags/german.svg");
}

TEST_F(HomeLanguage, TheFlagButtonOpensTheChooserAgainAndAnUnknownLanguageChangesNothing) {
  LoadHome();
  EXPECT_FALSE(Active("LanguageChooser"));
  Press("MainCanvas/LanguageButton");
  ASSERT_TRUE(Active("LanguageChooser"));
  Press("LanguageChooser/Box/LanguageFrench");
  EXPECT_EQ(GameCatalogues().CurrentLanguage(), "French");
  EXPECT_EQ(Flag("MainCanvas/LanguageButton/Flag"), "pictures/flags/french.svg");

  // Counted before the attempt, so that the last check can show that a refused language adds no
  // fact to the report.
  int facts = LanguageFacts();
  // Made by hand and tied to no button, as no button offers this name.
  SetLanguage klingon;
  klingon._Language = "Klingon";
  klingon.ApplyLanguage();
  EXPECT_EQ(GameCatalogues().CurrentLanguage(), "French");
  EXPECT_EQ(Flag("MainCanvas/LanguageButton/Flag"), "pictures/flags/french.svg");
  EXPECT_EQ(LanguageFacts(), facts);
}

// The settings panel's dropdown lists every language in its own name, shows the current one,
// and a pick changes language and flags once, however often the panel was opened.
TEST_F(HomeLanguage, TheSettingsDropdownListsTheLanguagesAndAPickChangesThemOnce) {
  LoadHome();
  // The first round opens and closes the panel, the second leaves it open. If each opening added
  // another listener, the pick below would be reported twice.
  for (int open = 0; open < 2; ++open) {
    Press("MainCanvas/SettingsButton");
    ASSERT_TRUE(Active("SettingsPanel/Box/LanguageSlot/Dropdown"));
    if (open == 0) Press("SettingsPanel/Box/CloseButton");
  }
  auto* dropdown = Find("SettingsPanel/Box/LanguageSlot/Dropdown")->GetComponent<eng::Dropdown>();
  std::vector<std::string> shown;
  for (auto& name : dropdown->options) shown.push_back(eng::DisplayText(name));
  EXPECT_EQ(shown, (std::vector<std::string>{"English", "Français", "Deutsch", "Polski",
                                             "Português (Brasil)", "Русский", "Español (España)",
                                             "Türkçe"}));
  EXPECT_EQ(dropdown->captionText(), "English");
  int facts = LanguageFacts();
  // Position 1 in the list is "Français", right after English at 0.
  dropdown->value(1);
  host.Step(1);
  EXPECT_EQ(GameCatalogues().CurrentLanguage(), "French");
  // Exactly one more fact shows that the pick was handled once.
  EXPECT_EQ(LanguageFacts(), facts + 1);
  EXPECT_EQ(Flag("SettingsPanel/Box/LanguageSlot/Flag"), "pictures/flags/french.svg");
  EXPECT_EQ(Flag("MainCanvas/LanguageButton/Flag"), "pictures/flags/french.svg");
  EXPECT_EQ(eng::DisplayText("Settings"), "Réglages");
}

}  // namespace
