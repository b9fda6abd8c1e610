/*
 * Loads small level scenes with the alert window and checks which alerts open, what they show, and
 * what their buttons do to coins, scenes, analytics and the store hooks. Alerts loads a scene and
 * keeps its AlertManager; a test then shows an alert, clicks a button of the window and steps a
 * frame so that the effects can run. Results are read from the window's objects, from the "alerts"
 * facts in the report and from console lines. InterfaceAnimations uses the same level support for
 * the slide and pulse animations, with game time stopped to show that they run on real time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "engine/anim/Tween.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/render/Application.h"
#include "engine/ui/Button.h"
#include "game/level/LevelTestSupport.h"
#include "game/ui/AlertAnimation.h"
#include "game/ui/AlertManager.h"
#include "game/ui/NewUpdateAlert.h"
#include "game/ui/UiLinks.h"

namespace {

using leveltest::LevelObjects;
using plat::CustomEvent;
using plat::DesignEvent;

// The shipped alert window with the level's two alerts: a skip alert and the help alert.
std::string AlertWindow(const std::string& extraFields = "") {
  // ShowAlert takes positions in this list, so the order matters: 0 is the skip alert, 1 the one
  // without repeats, 2 the shop. The help alert is a field of its own. `extraFields` follows that
  // field directly and so has to begin with a comma, and the result ends in one because more scene
  // objects come after it.
  return R"({"id": "alerts", "template": "ui/alert-window", "overrides": [{"path": "", "component": "AlertManager", "fields": {
      "alerts": [
        {"heading": "Skip Level?", "description": "Pay and go on.", "multipleShow": true,
         "btnSkipLevel": {"enable": true, "textSize": 24}},
        {"heading": "Once", "description": "Only once a visit.", "multipleShow": false},
        {"heading": "Shop", "description": "Buy.", "multipleShow": true,
         "buyNowVisitShopBtn": {"enable": true, "text": "Shop"}}],
      "alertHelp": {"heading": "Need Help?", "description": "Watch or skip.", "multipleShow": true,
        "btnVideoHelp": {"enable": true}, "btnSkipLevel": {"enable": true, "textSize": 24}})" +
         extraFields + R"(}}]},)";
}

class Alerts : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // The tests expect exact values from TimesShown, so the count has to start from zero.
    LowCoinsAlert::ResetCount();
  }
  // The build index and name stand for the level being played, and the price of a skip depends on
  // them. `alerts` is taken anew at each load, since the manager belongs to the scene.
  void LoadLevel(int buildIndex = 1, const std::string& name = "S1L1",
                 const std::string& extraFields = "") {
    Load(LevelObjects("", AlertWindow(extraFields)), buildIndex, name);
    alerts = AlertManager::Instance;
    ASSERT_NE(alerts, nullptr);
  }
  // Ends with a slash, so a child's name can be appended directly.
  std::string Box() { return "AlertWindow/AlertArt/Box/"; }
  eng::Button* WindowButton(const std::string& name) {
    eng::Object* o = Find(Box() + name);
    return o ? o->GetComponent<eng::Button>() : nullptr;
  }
  // The path must lead to an existing label, as nothing is checked on the way.
  float FontSize(const std::string& path) {
    return Find(path)->GetComponent<eng::Label>()->fontSize;
  }
  // Gives an empty array when no alert has been reported, so the size can be compared without a
  // special case.
  nlohmann::json AlertFacts() {
    return eng::Report::Data().value("alerts", nlohmann::json::array());
  }

  AlertManager* alerts = nullptr;
};

TEST_F(Alerts, TheMessageAlertHasItsDefaultsAndShowsTheLatestText) {
  LoadLevel();
  EXPECT_EQ(alerts->msgAlert.heading, "Hurry");
  EXPECT_EQ(alerts->msgAlert.headingSize, 48);
  EXPECT_EQ(alerts->msgAlert.description, "You Got Some Coins...");
  EXPECT_EQ(alerts->msgAlert.descSize, 24);
  EXPECT_TRUE(alerts->msgAlert.multipleShow);

  alerts->msgAlert.description = "first";
  alerts->ShowMsgAlert();
  alerts->msgAlert.description = "second";
  alerts->ShowMsgAlert();
  EXPECT_TRUE(Active("AlertWindow/AlertArt"));
  EXPECT_EQ(Text(Box() + "Description"), "second");
  // No button on a message: the cat fills the space.
  EXPECT_TRUE(Active(Box() + "Cat"));
  EXPECT_FALSE(Active(Box() + "AlertSkipButton"));
  auto facts = AlertFacts();
  // The window holds only the latest text, but both showings are reported.
  ASSERT_EQ(facts.size(), 2u);
  EXPECT_EQ(facts[1]["heading"], "Hurry");
  EXPECT_EQ(facts[1]["description"], "second");
  EXPECT_TRUE(facts[1]["buttons"].empty());
}

TEST_F(Alerts, AGrantMessageSetsItsOwnHeadingAndSizes) {
  LoadLevel();
  alerts->ShowMessage("Ohh!", "small print", 40, 12);
  EXPECT_EQ(FontSize(Box() + "Heading"), 40);
  // Called without sizes, it must come back to 48 and 24 and not keep the 40 and 12 of the message
  // before.
  alerts->ShowMessage("Awesome!", "You Got 100 Coins...");
  EXPECT_EQ(Text(Box() + "Heading"), "Awesome!");
  EXPECT_EQ(FontSize(Box() + "Heading"), 48);
  EXPECT_EQ(FontSize(Box() + "Description"), 24);
}

TEST_F(Alerts, AnAlertThatMayNotRepeatIsShownOncePerVisit) {
  LoadLevel();
  alerts->ShowAlert(1);
  // Closed first, so a window still open from the first showing cannot be mistaken for a second
  // one.
  alerts->CloseAlert();
  alerts->ShowAlert(1);
  EXPECT_FALSE(alerts->IsOpen());
  EXPECT_EQ(AlertFacts().size(), 1u);
  // A new visit brings new records.
  menu->RestartScene();
  StepSeconds(3);
  // The restart made a new scene with its own manager, so Instance is read again and `alerts` is
  // no longer used.
  ASSERT_NE(AlertManager::Instance, nullptr);
  AlertManager::Instance->ShowAlert(1);
  EXPECT_TRUE(AlertManager::Instance->IsOpen());
}

// One scene and what its skip button should show; `label` is compared only where `shown` is true.
struct SkipCase {
  int buildIndex;
  const char* name;
  bool shown;
  const char* label;
};

class SkipButton : public Alerts, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipButton, ShowsThePriceOfTheGamesTableOrIsHidden) {
  const SkipCase& c = GetParam();
  LoadLevel(c.buildIndex, c.name);
  alerts->ShowAlert(0);
  EXPECT_EQ(Active(Box() + "AlertSkipButton"), c.shown);
  // With the only button hidden the alert is a plain message.
  EXPECT_EQ(Active(Box() + "Cat"), !c.shown);
  if (c.shown) {
    EXPECT_EQ(Text(Box() + "AlertSkipButton/Text"), c.label);
  }
}

// In the levels listed up to 80 the build index is 20 for each earlier season plus the level: S2L7
// is 20 + 7 = 27 and S4L20 is 60 + 20 = 80. The last three scenes have no price, so the button is
// hidden there.
INSTANTIATE_TEST_SUITE_P(Scenes, SkipButton,
                         ::testing::Values(SkipCase{1, "S1L1", true, "Skip Level\n100 Coins"},
                                           SkipCase{27, "S2L7", true, "Skip Level\n250 Coins"},
                                           SkipCase{40, "S2L20", true, "Skip Level\n900 Coins"},
                                           SkipCase{80, "S4L20", true, "Skip Level\n2000 Coins"},
                                           SkipCase{81, "MiniGames", false, ""},
                                           SkipCase{0, "Home", false, ""},
                                           SkipCase{101, "S6L1", false, ""}));

TEST_F(Alerts, HelpThenSkipPaysThePriceOnceAndOpensTheNextLevel) {
  LoadLevel();
  menu->PlayGame(false);
  Profile().Coins(400);
  alerts->ShowHelpAlert();
  alerts->ShowHelpAlert();  // shown twice, bound once
  EXPECT_TRUE(Active(Box() + "AlertHelpVideoButton"));
  ASSERT_TRUE(Active(Box() + "AlertSkipButton"));
  EXPECT_EQ(Text(Box() + "AlertSkipButton/Text"), "Skip Level\n100 Coins");
  WindowButton("AlertSkipButton")->Click();
  host.Step(1);
  // One skip takes 400 down to 300; a click bound twice would have taken 200. Finishing the level
  // then adds the coins earned, so they are part of the expected sum.
  EXPECT_EQ(Profile().Coins(), 300 + coins->CoinsEarned());
  EXPECT_EQ(Profile().LevelsUnlockedS1(), 2);
  EXPECT_TRUE(exit->isLevelExit);
  EXPECT_FALSE(alerts->IsOpen());
  EXPECT_TRUE(Active("Canvas/EndPanel"));
}

TEST_F(Alerts, ASkipThePlayerCannotPayChargesNothingAndBringsTheLowCoinsPanel) {
  LoadLevel();
  menu->PlayGame(false);
  // 60 coins are less than the 100 that a skip costs in level 1.
  Profile().Coins(60);
  alerts->ShowAlert(0);
  WindowButton("AlertSkipButton")->Click();
  host.Step(1);
  EXPECT_EQ(Profile().Coins(), 60);
  EXPECT_FALSE(exit->isLevelExit);
  EXPECT_EQ(LowCoinsAlert::TimesShown(), 1);
  EXPECT_TRUE(Active("AlertWindow/LowCoinsAlert/Panel"));
  auto facts = AlertFacts();
  ASSERT_FALSE(facts.empty());
  // The low coins panel reports itself in the same list as the alerts, after the skip alert that
  // led to it.
  EXPECT_EQ(facts.back()["kind"], "lowCoins");
  EXPECT_TRUE(facts.back()["shown"]);

  // Its mini-games button goes to the mini-games scene through the fade (none here: at once).
  std::vector<int> loaded;
  host.world().activeSceneChanged.Add(
      [&](int index, const std::string&) { loaded.push_back(index); });
  LowCoinsAlert::Instance()->MiniGames();
  host.Step(2);
  EXPECT_EQ(loaded, std::vector<int>{81});
}

TEST_F(Alerts, WhileALowCoinsPanelExistsAlertsWaitTwoRealSecondsEvenWhenPaused) {
  LoadLevel();
  // The panel must be up before the alerts are requested, because its presence is what makes them
  // wait.
  LowCoinsAlert::Instance()->Show();
  menu->PauseGame();
  ASSERT_EQ(eng::Time().timeScale, 0.f);
  alerts->ShowAlert(0);
  // Only one request is kept waiting, so this one replaces the skip alert asked for just before.
  alerts->ShowMessage("Later", "the later request wins");
  StepSeconds(1.9f);
  EXPECT_FALSE(alerts->IsOpen());
  // The panel slid out meanwhile, on real time.
  StepSeconds(0.2f);
  // 1.9 + 0.2 seconds is just past the wait of two. The time scale is 0 throughout, so a wait on
  // game time would not have ended.
  EXPECT_TRUE(alerts->IsOpen());
  EXPECT_EQ(Text(Box() + "Heading"), "Later");
  EXPECT_FALSE(Active("AlertWindow/LowCoinsAlert/Panel"));
}

TEST_F(Alerts, TheLowCoinsOfferHidesTheRefuelPanelFirst) {
  Load(LevelObjects(
      "",
      AlertWindow() + R"({"name": "Refuel", "components": [{"type": "MachineHealthAlert"}]},)"));
  ASSERT_TRUE(Active("Refuel"));
  LowCoinsAlert::Instance()->Show();
  EXPECT_FALSE(Active("Refuel"));
  EXPECT_TRUE(Active("AlertWindow/LowCoinsAlert/Panel"));
}

TEST_F(Alerts, WithoutAWindowTheLowCoinsOfferStillReportsItself) {
  Load(LevelObjects());
  // The level was loaded without the alert window, yet Instance must still give an object that
  // counts and reports the offer. The fact then says that nothing was shown, and there is nothing
  // to hide.
  LowCoinsAlert::Instance()->Show();
  EXPECT_EQ(LowCoinsAlert::TimesShown(), 1);
  auto facts = AlertFacts();
  ASSERT_EQ(facts.size(), 1u);
  EXPECT_FALSE(facts[0]["shown"]);
  EXPECT_FALSE(LowCoinsAlert::HideIfShown());
}

TEST_F(Alerts, TheHelpVideoOpensOnlyAnAddressTheLevelHas) {
  struct Case {
    int buildIndex;
    const char* name;
    bool opens;
  };
  // Addresses for levels 1 and 2 only; level 2's is not a web address.
  for (Case c : {Case{1, "S1L1", true}, Case{2, "S1L2", false}, Case{5, "S1L5", false}}) {
    SCOPED_TRACE(c.name);
    // The loop loads three levels within one test, so lines and events of the round before have to
    // go, or the single expected event would not be single.
    eng::Console::Clear();
    analytics.Clear();
    // The address list is indexed by level, starting at level 1. Level 5 lies past its end and
    // must be handled like an address that may not be opened.
    LoadLevel(c.buildIndex, c.name,
              R"(, "_vidUrls": ["https://videos.example/level1", "file:///etc/passwd"])");
    alerts->ShowHelpAlert();
    WindowButton("AlertHelpVideoButton")->Click();
    host.Step(1);
    auto custom = Events<CustomEvent>();
    // The event is sent whether or not a video opens, so it is checked in all three rounds.
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0],
              (CustomEvent{"WatchVid", {{"level_name", "Level" + std::to_string(c.buildIndex)}}}));
    const auto& lines = eng::Console::Lines();
    bool opened = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      // Searching backwards from position 0 can match only at the start of the line, so this is a
      // prefix test and the line may go on after the address.
      return l.rfind("open url https://videos.example/level1", 0) == 0;
    });
    EXPECT_EQ(opened, c.opens);
    if (!c.opens) {
      EXPECT_EQ(Text(Box() + "Heading"), "Ohh!");
      EXPECT_EQ(Text(Box() + "Description"), "Video is coming soon!\nYou can skip level for now.");
    }
  }
}

TEST_F(Alerts, VisitShopGoesHomeAtOnceThenRunsTheRecordsOwnActions) {
  LoadLevel();
  std::vector<int> loaded;
  // Added after the level has loaded, so only scene changes caused by the button are recorded.
  host.world().activeSceneChanged.Add(
      [&](int index, const std::string&) { loaded.push_back(index); });
  alerts->ShowAlert(2);
  WindowButton("AlertVisitShopButton")->Click();
  host.Step(1);
  EXPECT_EQ(loaded, std::vector<int>{0});
}

TEST_F(Alerts, StoreAndVideoButtonsReachTheirManagers) {
  int bought1000 = 0, bought2000 = 0, videos = 0;
  // The hooks are static and outlive the test, so they are saved here and put back at the end. The
  // replacements capture local variables and must not remain installed.
  auto saved =
      std::make_tuple(UiLinks::buyCoins1000, UiLinks::buyCoins2000, UiLinks::showRewardedAd);
  UiLinks::buyCoins1000 = [&] { ++bought1000; };
  UiLinks::buyCoins2000 = [&] { ++bought2000; };
  // A call with `reward` false would add 100, so the expected total of 1 proves both the number of
  // calls and the argument.
  UiLinks::showRewardedAd = [&](bool reward) { videos += reward ? 1 : 100; };
  LoadLevel(1, "S1L1",
            R"(, "msgAlert": {"heading": "Coins", "description": "Get some.", "multipleShow": true,
      "buyNowBtn": {"enable": true, "text": "2000"}, "buyNow200Btn": {"enable": true, "text": "1000"},
      "videoAdBtn": {"enable": true, "text": "Video"}})");
  alerts->ShowMsgAlert();
  // Showing the alert again must not bind its buttons a second time, or the counters below would
  // reach 2.
  alerts->ShowMsgAlert();
  WindowButton("AlertBuyNowButton")->Click();
  WindowButton("AlertBuy200Button")->Click();
  WindowButton("AlertVideoAdButton")->Click();
  host.Step(1);
  EXPECT_EQ(bought2000, 1);
  EXPECT_EQ(bought1000, 1);
  EXPECT_EQ(videos, 1);
  EXPECT_EQ(AlertFacts().back()["buttons"], (nlohmann::json{"2000", "1000", "Video"}));
  std::tie(UiLinks::buyCoins1000, UiLinks::buyCoins2000, UiLinks::showRewardedAd) = saved;
}

TEST_F(Alerts, TheUpdateNoticeReportsWhetherTheUpdateIsForced) {
  LoadLevel();
  NewUpdateAlert* notice = NewUpdateAlert::Instance();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(NewUpdateAlert::Instance(), notice);  // made once per scene
  notice->ButtonUpdateClick();
  // The notice counts as forced when its close button is hidden. The first click therefore reports
  // 0 and the second 1.
  notice->close->SetActive(false);
  notice->ButtonUpdateClick();
  EXPECT_EQ(Events<DesignEvent>(),
            (std::vector<DesignEvent>{{"UpdateNowClicked", 0.f}, {"UpdateNowClicked", 1.f}}));
  const auto& lines = eng::Console::Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l == "open url market://details?id=" + eng::Application::identifier();
  }));
}

// A panel and a button built in code, on a paused game.
class InterfaceAnimations : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    Load(LevelObjects());
    // With the time scale at 0 an animation driven by game time would not move at all.
    eng::Time().timeScale = 0;
  }
};

TEST_F(InterfaceAnimations, APanelSlidesInWithAnOvershootAndBackInHalfASecondOfRealTime) {
  eng::Object* panel = host.world().CreateObject("Panel");
  // Switched off before the component is added, so that switching it on below is what starts the
  // slide. The position set next is the hidden place, to which the panel must return.
  panel->SetActive(false);
  panel->localPosition({0, -720, 0});
  auto* anim = panel->AddComponent<AlertAnimation>();
  anim->visiblePosition = {0, 0, 0};
  int closed = 0;
  anim->onCloseCompleted.AddListener([&](const eng::Value&) { ++closed; });
  panel->SetActive(true);  // plays on being switched on
  // Starts below the hidden position of -720, so the first frame already replaces it.
  float highest = -1000;
  // 30 frames of 1/60 s make the half second of the slide. The highest point is tracked because
  // the overshoot is gone by the last frame.
  for (int i = 0; i < 30; ++i) {
    host.Step(1);
    highest = std::max(highest, panel->localPosition().y);
  }
  EXPECT_GT(highest, 0.f);  // went past the visible place
  EXPECT_EQ(panel->localPosition().y, 0.f);
  anim->Close();
  host.Step(15);
  EXPECT_GT(panel->localPosition().y, -720.f);
  EXPECT_EQ(closed, 0);
  // 15 + 16 frames is one more than the half second, so the slide has ended and the callback has
  // run exactly once.
  host.Step(16);
  EXPECT_EQ(panel->localPosition().y, -720.f);
  EXPECT_EQ(closed, 1);
}

TEST_F(InterfaceAnimations, ATappedButtonPulsesAndEndsAtItsOwnScale) {
  eng::Object* o = host.world().CreateObject("Button");
  // A scale other than 1 tells a return to the button's own scale from a plain reset to 1.
  o->localScale({2, 2, 1});
  auto* button = o->AddComponent<eng::Button>();
  o->AddComponent<ScaleAnimation>();
  host.Step(1);
  button->Click();
  host.Step(12);  // 0.2 s: at the top of the pulse
  // The peak is 1.1 itself and not 1.1 times the button's scale, which would be 2.2.
  EXPECT_NEAR(o->localScale().x, 1.1f, 0.02f);
  // 12 + 14 frames make about 0.43 s after the click, by which time the pulse is over and the
  // scale must be exact.
  host.Step(14);
  EXPECT_EQ(o->localScale().x, 2.f);
  EXPECT_EQ(o->localScale().y, 2.f);
}

}  // namespace
