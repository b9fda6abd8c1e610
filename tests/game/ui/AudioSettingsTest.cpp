/*
 * Runs the home screen and levels headless and checks how the saved volumes, the on/off switches,
 * the settings sliders and the playing music source affect one another. Volumes start in the
 * stored profile, reach the source when a scene loads, and go back to the profile when the
 * settings panel closes or its scene is left. Switches and volumes are separate state: a switch
 * can be off while its volume stays above zero. Preferences, switches and the report outlive a
 * scene, so the fixture resets them around each test, and a test that needs its own volumes stores
 * them before loading home.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Report.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/core/BootTestSupport.h"
#include "game/core/CloudVariables.h"
#include "game/ui/AudioManager.h"
#include "game/ui/GameSettings.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ServicesOverlay.h"

namespace {

// The shipped home screen and first level, with the services as doubles.
class AudioSettings : public boottest::BootTest {
 protected:
  // The base set-up comes first and the overrides follow it. Marking the language as selected
  // keeps the first visit's chooser from covering the home screen, and clearing the report means
  // its music entries come from this test alone.
  void SetUp() override {
    BootTest::SetUp();
    eng::Audio::SetHeadless(true);
    AudioManager::ResetSwitches();
    ServicesOverlay::Close();
    eng::Prefs::SetInt(MainMenu::LanguageSelectedKey, 1);
    eng::Report::Clear();
  }
  void TearDown() override {
    ServicesOverlay::Close();
    BootTest::TearDown();
    AudioManager::ResetSwitches();
  }
  // Stores a profile with these volumes, as an earlier run left it.
  void StoreVolumes(float sound, float music) {
    // Writes the live profile and then its serialised text, so both hold the same volumes. Call it
    // before LoadHome, which is when the tests expect the values to be picked up.
    CloudVariables* p = CloudVariables::Instance();
    p->SoundVolume(sound);
    p->MusicVolume(music);
    eng::Prefs::SetString(PlayGames::SaveFileName, PlayGames::GameDataToString());
  }
  void LoadHome() {
    // A failed ASSERT returns from this helper alone, so the calling test still runs on. The
    // message is evaluated on failure only, so errors()[0] is not read from an empty list after a
    // good load.
    ASSERT_TRUE(host->LoadBuildIndex(0)) << host->errors()[0];
    Run(0.5f);
  }
  // Resolves a path whose first part is a root's name. "MainCanvas/MusicButton" matches the root
  // "MainCanvas" and asks it for "MusicButton". Dead roots are skipped, a root without the child
  // lets the search go on to the next, and no match gives null.
  eng::Object* Find(const std::string& path) {
    for (auto& root : world().roots()) {
      if (!root->IsAlive()) continue;
      if (root->name == path) return root.get();
      std::string prefix = root->name + "/";
      // rfind with position 0 is a starts-with test. The slash in the prefix stops a root "Main"
      // from claiming "MainCanvas/...".
      if (path.rfind(prefix, 0) == 0)
        if (eng::Object* o = root->FindChild(path.substr(prefix.size()))) return o;
    }
    return nullptr;
  }
  // Calls the button directly instead of sending input, so it works even when something covers the
  // button. The object must have a Button. The one frame afterwards lets the click's effects
  // settle.
  void Click(const std::string& path) {
    eng::Object* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<eng::Button>()->Click();
    host->Step(1);
  }
  GameSettings* Panel() { return GameSettings::Instance.get(); }
  // Music and Sound dereference the panel, so they may be called only while it is open; Panel
  // itself gives null once it has closed.
  eng::Slider& Music() { return *Panel()->musicSlider; }
  eng::Slider& Sound() { return *Panel()->soundSlider; }
  eng::AudioSource& Source() { return *AudioManager::Instance()->Source(); }
  // Reads the saved text, not the live CloudVariables, so a check on it proves that a save took
  // place. Text that is not JSON makes parse throw, which fails the test.
  nlohmann::json Stored() {
    return nlohmann::json::parse(eng::Prefs::GetString(PlayGames::SaveFileName));
  }
  // Counts live roots that hold a panel, so two panels under one root would count as one.
  int Panels() {
    int n = 0;
    for (auto& root : world().roots())
      if (root->IsAlive() && root->GetComponentInChildren<GameSettings>(true)) ++n;
    return n;
  }
};

TEST_F(AudioSettings, HomePlaysTheMenuPieceOnceTheProfileHasLoaded) {
  LoadHome();
  EXPECT_TRUE(AudioManager::IsMusicOpen());
  EXPECT_TRUE(AudioManager::IsSoundOpen());
  EXPECT_TRUE(Source().isPlaying());
  EXPECT_EQ(Source().clip.path, "sounds/music-menu.ogg");
  EXPECT_FLOAT_EQ(Source().volume(), 1.f);
}

TEST_F(AudioSettings, NoMusicStartsWithMusicVolumeZeroUntilTheSliderMoves) {
  StoreVolumes(0.f, 0.f);
  LoadHome();
  EXPECT_FALSE(AudioManager::IsMusicOpen());
  EXPECT_FALSE(AudioManager::IsSoundOpen());
  // The home screen's switches show that they are off.
  EXPECT_EQ(Find("MainCanvas/MusicButton")->GetComponent<eng::UIImage>()->image.path,
            "pictures/ui/music-off.svg");
  EXPECT_EQ(Find("MainCanvas/SoundButton")->GetComponent<eng::UIImage>()->image.path,
            "pictures/ui/sound-off.svg");
  Click("MainCanvas/SettingsButton");
  ASSERT_NE(Panel(), nullptr);
  // Opening set the sliders from the profile without notifying: still silent, closed icons.
  EXPECT_FALSE(AudioManager::IsMusicOpen());
  EXPECT_EQ(Panel()->musicImage->image.path, "pictures/ui/music-off.svg");
  EXPECT_EQ(Panel()->soundImage->image.path, "pictures/ui/sound-off.svg");
  // Unlike opening the panel, this call notifies. No frame is stepped before the checks, so
  // switch, volume and icon must all change within it.
  Music().value(0.6f);
  EXPECT_TRUE(AudioManager::IsMusicOpen());
  EXPECT_FLOAT_EQ(Source().volume(), 0.6f);
  EXPECT_EQ(Panel()->musicImage->image.path, "pictures/ui/music-on.svg");
}

TEST_F(AudioSettings, MusicSwitchedOffStaysOffWhenThePanelOpens) {
  StoreVolumes(1.f, 0.8f);
  LoadHome();
  ASSERT_TRUE(AudioManager::IsMusicOpen());
  Click("MainCanvas/MusicButton");
  EXPECT_FALSE(AudioManager::IsMusicOpen());
  EXPECT_EQ(Find("MainCanvas/MusicButton")->GetComponent<eng::UIImage>()->image.path,
            "pictures/ui/music-off.svg");
  Click("MainCanvas/SettingsButton");
  // The slider shows the stored volume although the switch is off.
  EXPECT_FLOAT_EQ(Music().value(), 0.8f);
  EXPECT_FALSE(AudioManager::IsMusicOpen());
  EXPECT_FLOAT_EQ(Stored()["MusicVolume"].get<float>(), 0.8f);  // the toggle left it alone
}

TEST_F(AudioSettings, MusicSliderToZeroAndCloseStopsTheMusicAndStoresZero) {
  LoadHome();
  Click("MainCanvas/SettingsButton");
  Music().value(0.f);
  EXPECT_FALSE(AudioManager::IsMusicOpen());
  EXPECT_FALSE(Source().isPlaying());
  Click("SettingsPanel/Box/CloseButton");
  host->Step(1);
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_EQ(Panels(), 0);
  EXPECT_EQ(Stored()["MusicVolume"].get<float>(), 0.f);
}

TEST_F(AudioSettings, SoundSliderToZeroSilencesNewEffects) {
  LoadHome();
  Click("MainCanvas/SettingsButton");
  Sound().value(0.f);
  EXPECT_FALSE(AudioManager::IsSoundOpen());
  EXPECT_EQ(Panel()->soundImage->image.path, "pictures/ui/sound-off.svg");
  Sound().value(0.4f);
  EXPECT_TRUE(AudioManager::IsSoundOpen());
  EXPECT_FLOAT_EQ(CloudVariables::Instance()->SoundVolume(), 0.4f);
}

TEST_F(AudioSettings, TheSettingsButtonOpensOnePanelOnly) {
  LoadHome();
  Click("MainCanvas/SettingsButton");
  // The open panel does not block this second click, so together with Activate there are three
  // requests to open and one panel expected.
  Click("MainCanvas/SettingsButton");
  GameSettings::Activate();
  host->Step(1);
  EXPECT_EQ(Panels(), 1);
}

TEST_F(AudioSettings, TheBackKeyClosesThePanelAndSaves) {
  LoadHome();
  Click("MainCanvas/SettingsButton");
  Sound().value(0.25f);
  eng::Input::KeyDown("Escape");
  host->Step(1);
  eng::Input::KeyUp("Escape");
  host->Step(1);
  EXPECT_EQ(Panels(), 0);
  EXPECT_FLOAT_EQ(Stored()["SoundVolume"].get<float>(), 0.25f);
  EXPECT_EQ(world().activeScene().name, "Home");  // the press closed the panel, nothing else
}

TEST_F(AudioSettings, LeavingTheSceneWithThePanelOpenKeepsTheVolumes) {
  LoadHome();
  Click("MainCanvas/SettingsButton");
  Music().value(0.5f);
  Sound().value(0.7f);
  // The panel is not closed first, so leaving the scene has to do the saving. The two volumes
  // differ, so a mix-up between them would show.
  ASSERT_TRUE(host->LoadBuildIndex(1)) << host->errors()[0];
  host->Step(1);
  nlohmann::json stored = Stored();
  EXPECT_FLOAT_EQ(stored["MusicVolume"].get<float>(), 0.5f);
  EXPECT_FLOAT_EQ(stored["SoundVolume"].get<float>(), 0.7f);
}

TEST_F(AudioSettings, EachLevelFadesToItsSeasonsPieceDimmedAndHomeBackToTheMenuTheme) {
  StoreVolumes(1.f, 0.8f);
  LoadHome();
  struct Case {
    int index;
    const char* scene;
    const char* clip;
    float factor;
  } cases[] = {
      {1, "S1L1", "sounds/music-summer.ogg", AudioManager::DimMusicVolume},
      {2, "S1L2", "sounds/music-winter.ogg", AudioManager::DimMusicVolume},
      {3, "S1L3", "sounds/music-desert.ogg", AudioManager::DimMusicVolume},
      {7, "S1L7", "sounds/music-autumn.ogg", AudioManager::DimMusicVolume},
      {0, "Home", "sounds/music-menu.ogg", 1},
  };
  // Carries the previous clip from case to case, so the order of the table matters: neighbours
  // need different clips, or there would be no fade to observe. Home comes last for the loading
  // panel check after the loop.
  std::string before = "sounds/music-menu.ogg";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_TRUE(host->LoadBuildIndex(c.index)) << host->errors()[0];
    host->Step(2);
    // The piece that was playing fades out first...
    EXPECT_EQ(Source().clip.path, before);
    EXPECT_GT(AudioManager::Instance()->fade(), 0.f);
    EXPECT_LT(AudioManager::Instance()->fade(), 1.f);
    EXPECT_LT(Source().volume(), 0.8f * c.factor);
    // Two frames of the fade have already passed, so this run ends just inside the fade-in, where
    // the level is still below one half.
    Run(AudioManager::FadeOutSeconds);
    // ...then the scene's own piece comes in from silence and rises to the music volume.
    EXPECT_EQ(Source().clip.path, c.clip);
    EXPECT_TRUE(Source().isPlaying());
    EXPECT_LT(AudioManager::Instance()->fade(), 0.5f);
    Run(AudioManager::FadeInSeconds);
    EXPECT_FLOAT_EQ(AudioManager::Instance()->fade(), 1.f);
    EXPECT_FLOAT_EQ(AudioManager::Instance()->currentMusicVolume, c.factor);
    EXPECT_NEAR(Source().volume(), 0.8f * c.factor, 1e-5);
    // The report says which piece started in which scene.
    nlohmann::json plays = nlohmann::json::array();
    // The report also holds other entries, such as "volume", and keeps those of earlier cases, so
    // the newest "play" is the one to compare.
    for (const auto& entry : eng::Report::Data()["music"])
      if (entry["did"] == "play") plays.push_back(entry);
    ASSERT_FALSE(plays.empty());
    EXPECT_EQ(plays.back()["scene"], c.scene);
    EXPECT_EQ(plays.back()["clip"], c.clip);
    before = c.clip;
  }
  // Back from a level, the loading panel is taken away at once.
  EXPECT_FALSE(MainMenu::Instance->loadingPanel->activeSelf());
}

TEST_F(AudioSettings, ALevelOfTheSameLookKeepsThePieceRunning) {
  LoadHome();
  ASSERT_TRUE(host->LoadBuildIndex(1)) << host->errors()[0];  // summer
  Run(AudioManager::FadeOutSeconds + AudioManager::FadeInSeconds + 0.5f);
  ASSERT_EQ(Source().clip.path, "sounds/music-summer.ogg");
  // A restart would drop the playing time back towards zero, below this mark.
  float into = Source().time();
  size_t entries = eng::Report::Data()["music"].size();
  ASSERT_TRUE(host->LoadBuildIndex(4)) << host->errors()[0];  // summer too
  host->Step(2);
  EXPECT_EQ(Source().clip.path, "sounds/music-summer.ogg");
  EXPECT_GT(Source().time(), into);  // not started again
  EXPECT_FLOAT_EQ(AudioManager::Instance()->fade(), 1.f);
  // Looks only at entries added since the second load; having none passes too.
  for (size_t i = entries; i < eng::Report::Data()["music"].size(); ++i)
    EXPECT_EQ(eng::Report::Data()["music"][i]["did"], "volume");
}

TEST_F(AudioSettings, MusicSwitchedOffDuringAFadeStaysOffAndOnAgainPlaysTheScenesPiece) {
  LoadHome();
  ASSERT_TRUE(host->LoadBuildIndex(2)) << host->errors()[0];  // winter
  host->Step(2);
  ASSERT_LT(AudioManager::Instance()->fade(), 1.f);
  AudioManager::Instance()->InvertMusic(nullptr);
  // Waits out both fades, so one still running behind the switch would have had time to bring the
  // music back.
  Run(AudioManager::FadeOutSeconds + AudioManager::FadeInSeconds);
  EXPECT_FALSE(AudioManager::IsMusicOpen());
  EXPECT_FALSE(Source().isPlaying());
  AudioManager::Instance()->InvertMusic(nullptr);
  EXPECT_TRUE(Source().isPlaying());
  EXPECT_EQ(Source().clip.path, "sounds/music-winter.ogg");
  EXPECT_FLOAT_EQ(AudioManager::Instance()->fade(), 1.f);
  // No volumes were stored here, so the music volume is 1 and the dim factor alone is left.
  EXPECT_NEAR(Source().volume(), AudioManager::DimMusicVolume, 1e-5);
}

}  // namespace
