// The back key in a level: pause and resume, panels that close first, a finished level, actions
// whose owner is gone, and presses while the scene is changing.
#include <gtest/gtest.h>

#include <string>

#include "LevelTestSupport.h"
#include "engine/input/Input.h"
#include "game/core/SceneChanger.h"
#include "game/level/Register.h"
#include "game/ui/AlertManager.h"
#include "game/ui/BackManager.h"
#include "game/ui/ServicesOverlay.h"

namespace {

using leveltest::LevelObjects;

// A panel that pushes its close on the back stack each time it is switched on.
const char* kPanel = R"(
    {"id": "panel", "name": "Panel", "active": false, "components": [
      {"type": "BackManagerRegistrar", "registerOn": "Enable",
       "backPressAction": [{"target": "#panel", "operation": "SetActive", "argument": false}]}]},)";

class BackKey : public leveltest::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    LinkLevelBackKey();
    BackManager::UnRegisterAll();
  }
  void TearDown() override {
    BackManager::UnRegisterAll();
    LevelTest::TearDown();
  }
  void Back() {
    eng::Input::KeyDown("Escape");
    host.Step(1);
    eng::Input::KeyUp("Escape");
    host.Step(1);
  }
  std::string LastBack() {
    const auto& all = eng::Report::Data()["back"];
    return all.empty() ? "" : all.back()["did"].get<std::string>();
  }
  float TimeScale() { return host.world().time.timeScale; }
};

TEST_F(BackKey, PausesAndThenResumesTheLevel) {
  Load(LevelObjects());
  Back();
  EXPECT_EQ(LastBack(), "paused");
  EXPECT_TRUE(Active("Canvas/PausedPanel"));
  EXPECT_EQ(TimeScale(), 0.f);
  EXPECT_EQ(BackManager::Count(), 1u);

  Back();
  EXPECT_EQ(LastBack(), "ran the top action");
  EXPECT_FALSE(Active("Canvas/PausedPanel"));
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_EQ(BackManager::Count(), 0u);
}

TEST_F(BackKey, AnOpenOverlayTakesThePressSoItDoesNotAlsoPause) {
  Load(LevelObjects());
  plat::GameServicesOverlay screen;
  screen.screen = plat::GameServicesScreen::Achievements;
  ServicesOverlay::Show(screen);
  Back();
  EXPECT_FALSE(ServicesOverlay::IsOpen());
  EXPECT_FALSE(Active("Canvas/PausedPanel"));
  EXPECT_EQ(TimeScale(), 1.f);
  EXPECT_TRUE(eng::Report::Data()["back"].is_null());
  Back();
  EXPECT_EQ(LastBack(), "paused");
}

TEST_F(BackKey, AFinishedLevelIgnoresIt) {
  Load(LevelObjects());
  menu->ShowEndPanel();
  Back();
  EXPECT_EQ(LastBack(), "ignored: the level is over");
  EXPECT_FALSE(Active("Canvas/PausedPanel"));
  EXPECT_EQ(TimeScale(), 1.f);
}

// Opened, shut without its close button and opened again, the panel has pushed twice. One press
// shuts it; the older push belongs to a panel that is no longer open, so the next press drops it
// and goes on to the pause instead of spending itself on nothing.
TEST_F(BackKey, ARegisteredPanelClosesFirstAndAPushOfAShutPanelIsPassedOver) {
  Load(LevelObjects("", kPanel));
  Find("Panel")->SetActive(true);
  Find("Panel")->SetActive(false);
  Find("Panel")->SetActive(true);
  EXPECT_EQ(BackManager::Count(), 2u);

  Back();
  EXPECT_FALSE(Active("Panel"));
  EXPECT_EQ(TimeScale(), 1.f) << "the panel's close ran, not the pause";
  Back();
  EXPECT_EQ(eng::Report::Data()["back"][1]["did"], "dropped the action of a panel already shut");
  EXPECT_EQ(LastBack(), "paused");
}

TEST_F(BackKey, AnActionWhoseOwnerIsGoneIsDroppedAndTheNextRuns) {
  Load(LevelObjects("", kPanel));
  int ran = 0;
  BackManager::RegisterMe([&] { ++ran; });
  Find("Panel")->SetActive(true);  // on top
  host.world().Destroy(Find("Panel"));
  host.Step(1);

  Back();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(eng::Report::Data()["back"][0]["did"], "dropped an action whose owner is gone");
  EXPECT_EQ(LastBack(), "ran the top action");
}

TEST_F(BackKey, APressWhileTheSceneIsChangingIsIgnored) {
  Load(LevelObjects(), 1, "S1L1");
  eng::Object* fader = host.world().CreateObject("Fader");
  SceneChanger* changer = fader->AddComponent<SceneChanger>();
  host.Step(1);
  // No fade animator: the change happens at the end of the frame that asks for it, so ask for
  // it and press in the same frame.
  eng::Input::KeyDown("Escape");
  changer->LoadScene(2);
  host.Step(1);
  eng::Input::KeyUp("Escape");
  EXPECT_EQ(eng::Report::Data()["back"][0]["did"], "ignored: the scene is changing");
  host.Step(1);
  EXPECT_EQ(host.world().activeScene().buildIndex, 2);
  EXPECT_EQ(TimeScale(), 1.f);
}

TEST_F(BackKey, ASceneChangeEmptiesTheStack) {
  Load(LevelObjects());
  Back();
  ASSERT_EQ(BackManager::Count(), 1u);
  host.world().LoadScene(2);
  host.Step(1);
  EXPECT_EQ(BackManager::Count(), 0u);
}

// The shipped alert window, with nothing of its own beyond the message alert.
const char* kAlertWindow = R"({"template": "ui/alert-window", "name": "AlertWindow"},)";

TEST_F(BackKey, AnOpenAlertClosesFirstEvenOverThePause) {
  Load(LevelObjects("", kAlertWindow));
  Back();
  ASSERT_EQ(LastBack(), "paused");
  AlertManager::Instance->ShowMessage("Hurry!", "Amazing!");
  ASSERT_TRUE(AlertManager::Instance->IsOpen());

  Back();
  EXPECT_FALSE(AlertManager::Instance->IsOpen());
  EXPECT_EQ(TimeScale(), 0.f) << "the alert closed; the level stays paused";
  Back();
  EXPECT_EQ(LastBack(), "ran the top action");
  EXPECT_FALSE(Active("Canvas/PausedPanel"));
  EXPECT_EQ(TimeScale(), 1.f);
}

TEST_F(BackKey, AnAlertShutByItsOwnButtonLeavesNothingOnTheStack) {
  Load(LevelObjects("", kAlertWindow));
  AlertManager::Instance->ShowMessage("Hurry!", "one");
  AlertManager::Instance->ShowMessage("Hurry!", "two");  // rebuilt while open: still one entry
  EXPECT_EQ(BackManager::Count(), 1u);
  AlertManager::Instance->CloseAlert();
  EXPECT_EQ(BackManager::Count(), 0u);

  // A scene control that switches the window off directly leaves a stale entry: the press
  // skips it and pauses, rather than going to a window already shut.
  AlertManager::Instance->ShowMessage("Hurry!", "three");
  Find("AlertWindow/AlertArt")->SetActive(false);
  Back();
  EXPECT_EQ(eng::Report::Data()["back"][0]["did"], "dropped the action of a panel already shut");
  EXPECT_EQ(LastBack(), "paused");
}

TEST(BackStack, AnEntryTakenOutByIdLeavesTheOthersInOrder) {
  BackManager::UnRegisterAll();
  std::string order;
  BackManager::RegisterMe([&] { order += "a"; });
  uint64_t b = BackManager::RegisterMe([&] { order += "b"; });
  BackManager::RegisterMe([&] { order += "c"; });
  EXPECT_TRUE(BackManager::Remove(b));
  EXPECT_FALSE(BackManager::Remove(b));
  EXPECT_FALSE(BackManager::Remove(0));
  while (BackManager::ActionOnBackPress()) {
  }
  EXPECT_EQ(order, "ca");
}

TEST(BackStack, PopsOnAnEmptyStackDoNothing) {
  BackManager::UnRegisterAll();
  BackManager::UnRegisterMe();
  EXPECT_FALSE(BackManager::ActionOnBackPress());
  std::string order;
  BackManager::RegisterMe([&] { order += "a"; });
  BackManager::RegisterMe([&] { order += "b"; });
  EXPECT_TRUE(BackManager::ActionOnBackPress());
  EXPECT_TRUE(BackManager::ActionOnBackPress());
  EXPECT_EQ(order, "ba");
}

}  // namespace
