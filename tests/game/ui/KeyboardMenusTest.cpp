#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/render/Application.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "game/core/BootTestSupport.h"
#include "game/core/CloudVariables.h"
#include "game/rating/RateGame.h"
#include "game/ui/AudioManager.h"
#include "game/ui/GameSettings.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ServicesOverlay.h"

namespace {

// The shipped menus, worked with the keyboard only.
class KeyboardMenus : public boottest::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    ServicesOverlay::Close();
    eng::Application::ClearQuit();
    AudioManager::ResetSwitches();
    eng::Prefs::SetInt(MainMenu::LanguageSelectedKey, 1);
    host->frameTime = 1.f / 60.f;
    ASSERT_TRUE(host->LoadBuildIndex(0)) << host->errors()[0];
    Run(12);  // past the loading overlay
  }
  void TearDown() override {
    eng::Application::ClearQuit();
    ServicesOverlay::Close();
    BootTest::TearDown();
  }
  // One key pressed and released, then a second for fades and panels to settle.
  void Key(const std::string& name, float settle = 0.1f) {
    eng::Input::KeyDown(name);
    host->Step(1);
    eng::Input::KeyUp(name);
    host->Step(1);
    Run(settle);
  }
  eng::Object* FocusedObject() {
    eng::UiSystem* ui = world().GetSystem<eng::UiSystem>();
    eng::Selectable* s = ui ? ui->navigationFocus() : nullptr;
    return s ? s->object() : nullptr;
  }
  eng::Object* FindPath(const std::string& path) {
    for (auto& root : world().roots()) {
      std::string prefix = root->name + "/";
      if (root->IsAlive() && path.rfind(prefix, 0) == 0)
        if (eng::Object* o = root->FindChild(path.substr(prefix.size()))) return o;
    }
    return nullptr;
  }
  std::string Focused() {
    eng::UiSystem* ui = world().GetSystem<eng::UiSystem>();
    eng::Selectable* s = ui ? ui->navigationFocus() : nullptr;
    return s ? s->object()->Path() : "<none>";
  }
  bool Active(const std::string& name) {
    for (auto& root : world().roots())
      if (root->IsAlive() && root->name == name) return root->activeInHierarchy();
    return false;
  }
  bool ActivePath(const std::string& path) {
    for (auto& root : world().roots()) {
      std::string prefix = root->name + "/";
      if (root->IsAlive() && path.rfind(prefix, 0) == 0)
        if (eng::Object* o = root->FindChild(path.substr(prefix.size())))
          return o->activeInHierarchy();
    }
    return false;
  }
};

// Home, the season map, a level, its pause panel, back home, the settings panel and the rating
// prompt, with nothing but arrow keys, Enter and Escape.
TEST_F(KeyboardMenus, EveryMenuIsWorkedWithTheKeyboardOnly) {
  // The first arrow shows the focus on the control nearest the middle: Play.
  Key("Up");
  EXPECT_EQ(Focused(), "MainCanvas/PlayButton");
  Key("Return");
  ASSERT_TRUE(Active("SeasonMapCanvas"));

  Key("Down");
  EXPECT_EQ(Focused(), "SeasonMapCanvas/Arrows/LevelsButton");
  Key("Return");
  ASSERT_TRUE(ActivePath("SeasonMapCanvas/LevelPanel"));
  Key("Up");
  Key("Up");
  EXPECT_EQ(Focused(), "SeasonMapCanvas/LevelPanel/Row1/LevelIcon");
  eng::Object* first = FindPath("SeasonMapCanvas/LevelPanel/Row1")->children().front().get();
  for (int i = 0; i < 6 && FocusedObject() != first; ++i) Key("Left");
  ASSERT_EQ(FocusedObject(), first);
  Key("Return", 3);
  ASSERT_EQ(world().activeScene().name, "S1L1");

  // In play the arrows drive; Escape pauses and the pause panel is worked with the arrows.
  Key("Down");
  EXPECT_EQ(Focused(), "<none>");
  Key("Escape");
  ASSERT_EQ(world().time.timeScale, 0.f);
  Key("Up");
  ASSERT_NE(Focused(), "<none>");
  for (int i = 0; i < 6 && Focused().find("HomeButton") == std::string::npos; ++i)
    Key(i % 2 ? "Down" : "Right");
  ASSERT_NE(Focused().find("HomeButton"), std::string::npos) << Focused();
  Key("Return", 3);
  ASSERT_EQ(world().activeScene().name, "Home");
  Run(2);

  // Settings: reached with the arrows, the sound slider moved with left, closed by Escape.
  if (Active("SeasonMapCanvas")) {
    Key("Up");
    for (int i = 0; i < 6 && Focused() != "SeasonMapCanvas/BackButton"; ++i) Key("Left");
    ASSERT_EQ(Focused(), "SeasonMapCanvas/BackButton");
    Key("Return");
  }
  ASSERT_TRUE(Active("MainCanvas"));
  Key("Up");
  for (int i = 0; i < 8 && Focused() != "MainCanvas/SettingsButton"; ++i)
    Key(Focused() == "MainCanvas/PlayButton" ? "Up" : "Right");
  ASSERT_EQ(Focused(), "MainCanvas/SettingsButton");
  Key("Return");
  ASSERT_NE(GameSettings::Instance.get(), nullptr);
  Key("Down");  // the focus starts in the panel
  for (int i = 0; i < 6 && Focused() != "SettingsPanel/Box/Sound/Slider"; ++i) Key("Up");
  ASSERT_EQ(Focused(), "SettingsPanel/Box/Sound/Slider");
  Key("Left");
  Key("Left");
  EXPECT_NEAR(GameSettings::Instance->soundSlider->value(), 0.8f, 1e-5);
  Key("Escape");
  EXPECT_EQ(GameSettings::Instance.get(), nullptr);
  EXPECT_NEAR(CloudVariables::Instance()->SoundVolume(), 0.8f, 1e-5);

  // Escape with nothing open: the rating prompt; a star, then Later, which leaves the game.
  Key("Escape");
  ASSERT_NE(RateGameHelper::Instance.get(), nullptr);
  Key("Up");
  EXPECT_EQ(Focused().rfind("RatePopupCanvas/Box/Stars/Star_", 0), 0u) << Focused();
  Key("Return");
  EXPECT_GT(RateGameHelper::Instance->StarsGiven(), 0);
  for (int i = 0; i < 8 && Focused() != "RatePopupCanvas/Box/LaterButton"; ++i)
    Key(Focused().find("Star_") != std::string::npos ||
                Focused().find("Feedback") != std::string::npos
            ? "Down"
            : "Left");
  ASSERT_EQ(Focused(), "RatePopupCanvas/Box/LaterButton");
  Key("Return");
  EXPECT_TRUE(eng::Application::quitRequested());
}

}  // namespace
