/*
 * Builds the settings panel from a template, fills it from the profile and passes slider moves on
 * to the profile and the audio switches at once. Activate makes the panel, calls SetData and
 * stacks the back action. A normal close goes through OnClose, which saves and then destroys the
 * object; a scene change destroys it directly, and OnDestroy does the saving. _closed stops a
 * second close, and _saved tells OnDestroy that the work is done.
 */
#include "game/ui/GameSettings.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/render/Application.h"
#include "game/core/PlayGames.h"
#include "game/ui/AlertManager.h"
#include "game/ui/AudioManager.h"
#include "game/ui/BackManager.h"
#include "game/ui/UiLinks.h"

void GameSettings::Activate() {
  // A handle to a destroyed panel reads as null, so the panel can be opened again after it has
  // gone.
  if (Instance.get()) return;
  AlertManager* alerts = AlertManager::Instance;
  if (!alerts || alerts->gameSettings.empty()) {
    eng::Console::Warn("settings: no settings panel in this scene");
    return;
  }
  eng::Object* made = alerts->gameSettings.Instantiate();
  GameSettings* panel = made ? made->GetComponentInChildren<GameSettings>() : nullptr;
  if (!panel) {
    eng::Console::Error("settings: the panel template has no GameSettings");
    // Without this, a panel that nothing controls would be left in the scene.
    if (made) eng::World::Current().Destroy(made);
    return;
  }
  Instance = panel;
  panel->SetData();
  // The back key closes the panel (and saves), as its close button does.
  eng::Handle<GameSettings> self(panel);
  // The panel's object owns the entry: if it is still stacked after the close button was used, it
  // is dropped as stale once the object is gone.
  BackManager::RegisterMe(
      [self] {
        if (GameSettings* me = self.get()) me->OnClose();
      },
      panel->object());
  panel->Tell("opened");
}

void GameSettings::SetData() {
  _cloudVariables = CloudVariables::Instance();
  CloudVariables& profile = *_cloudVariables;
  // Without notifying: the stored values are what the music already follows.
  if (eng::Slider* s = soundSlider.get()) s->SetValueWithoutNotify(profile.SoundVolume());
  if (eng::Slider* s = musicSlider.get()) s->SetValueWithoutNotify(profile.MusicVolume());
  // Only the closed icons are set here; above 0 the image keeps the template's picture.
  if (profile.SoundVolume() == 0)
    if (eng::UIImage* image = soundImage.get()) image->image = soundClosed;
  if (profile.MusicVolume() == 0)
    if (eng::UIImage* image = musicImage.get()) image->image = musicClosed;
}

void GameSettings::OnChangedMusicSliderValue(float result) {
  // Fetched on demand, so the handler also works if SetData has not run.
  if (!_cloudVariables) _cloudVariables = CloudVariables::Instance();
  // Stored first, because PlayMusic and ResetMusicVolume both read the volume from the profile.
  if (eng::Slider* s = musicSlider.get()) _cloudVariables->MusicVolume(s->value());
  AudioManager* audio = AudioManager::Instance();
  if (result != 0) {
    if (eng::UIImage* image = musicImage.get()) image->image = musicOpened;
    // Called for each step of a drag; PlayMusic returns at once while the music is on, so the
    // track does not restart.
    audio->PlayMusic();
  } else {
    if (eng::UIImage* image = musicImage.get()) image->image = musicClosed;
    audio->StopMusic();
  }
  // A track already playing gets its new volume only here: 0.5 on the slider gives 0.5 at factor 1
  // and 0.15 at factor 0.3.
  AudioManager::ResetMusicVolume();
}

void GameSettings::OnChangedSoundSliderValue(float result) {
  if (!_cloudVariables) _cloudVariables = CloudVariables::Instance();
  if (eng::Slider* s = soundSlider.get()) _cloudVariables->SoundVolume(s->value());
  if (result != 0) {
    if (eng::UIImage* image = soundImage.get()) image->image = soundOpened;
    // Only on or off reaches AudioManager; the sound volume itself stays in the profile.
    AudioManager::IsSoundOpen(true);
  } else {
    if (eng::UIImage* image = soundImage.get()) image->image = soundClosed;
    AudioManager::IsSoundOpen(false);
  }
}

void GameSettings::SaveData() {
  if (!_cloudVariables) _cloudVariables = CloudVariables::Instance();
  // Copied once more before the save, so what is stored matches the sliders even if no change
  // event came.
  if (eng::Slider* s = soundSlider.get()) _cloudVariables->SoundVolume(s->value());
  if (eng::Slider* s = musicSlider.get()) _cloudVariables->MusicVolume(s->value());
  PlayGames::Instance()->SaveGameStatus();
  _saved = true;
}

void GameSettings::OnPressSignIn() {
  if (PlayGames::IsSignedIn()) {
    eng::Console::Log("settings: already signed in");
    return;
  }
  PlayGames::Instance()->InitializeAndLoad();
}

void GameSettings::OnPressLeaderboard() { PlayGames::Instance()->ShowLeaderBoard(); }

void GameSettings::OnPressFullscreen() {
  eng::Application::fullscreen(!eng::Application::fullscreen());
  // Asked again after the switch, so the log shows the mode the application itself reports.
  eng::Console::Log(std::string("settings: fullscreen ") +
                    (eng::Application::fullscreen() ? "on" : "off"));
}

void GameSettings::OnClose() {
  if (_closed) return;  // a second press before the panel has gone
  _closed = true;
  // Saving and reporting both read the sliders, so they come before Destroy.
  SaveData();
  Tell("closed");
  eng::World::Current().Destroy(object());
}

void GameSettings::OnDestroy() {
  // Compared first, so that an older panel going away cannot clear the handle of a newer one.
  if (Instance.get() == this) Instance = {};
  if (_saved) return;
  // The scene is going with the panel open: what the player set is kept all the same. The
  // local copy only: the cloud copy follows with the next full save.
  CloudVariables* profile = _cloudVariables.get();
  // Uses the handle already held and does not ask for the instance: during teardown the profile
  // may be gone, and then nothing is written.
  if (!profile) return;
  // A slider may go before the panel does; the profile then keeps the volume it already had.
  if (eng::Slider* s = soundSlider.get()) profile->SoundVolume(s->value());
  if (eng::Slider* s = musicSlider.get()) profile->MusicVolume(s->value());
  PlayGames::SaveInLocal();
  _saved = true;
  eng::Console::Log("settings: the panel went with its scene; volumes saved");
}

void GameSettings::Tell(const std::string& what) {
  // Minus one marks a missing slider, which keeps it apart from a volume of 0.
  float sound = soundSlider.get() ? soundSlider->value() : -1.f;
  float music = musicSlider.get() ? musicSlider->value() : -1.f;
  eng::Report::Append("settings", {{"did", what}, {"sound", sound}, {"music", music}});
  char line[96];
  std::snprintf(line, sizeof line, "settings: %s (sound %.2f, music %.2f)", what.c_str(),
                double(sound), double(music));
  eng::Console::Log(line);
}

void GameSettings::Register() {
  eng::Registry::Get()
      .Type<GameSettings>("GameSettings")
      .field("soundSlider", &GameSettings::soundSlider)
      .field("musicSlider", &GameSettings::musicSlider)
      .field("soundImage", &GameSettings::soundImage)
      .field("musicImage", &GameSettings::musicImage)
      .field("soundClosed", &GameSettings::soundClosed)
      .field("soundOpened", &GameSettings::soundOpened)
      .field("musicClosed", &GameSettings::musicClosed)
      .field("musicOpened", &GameSettings::musicOpened)
      .op("OnChangedMusicSliderValue", &GameSettings::OnChangedMusicSliderValue)
      .op("OnChangedSoundSliderValue", &GameSettings::OnChangedSoundSliderValue)
      .op("OnPressSignIn", &GameSettings::OnPressSignIn)
      .op("OnPressLeaderboard", &GameSettings::OnPressLeaderboard)
      .op("OnPressFullscreen", &GameSettings::OnPressFullscreen)
      .op("OnClose", &GameSettings::OnClose);
  // Activate is static and needs no existing panel, so it can be stored directly.
  UiLinks::openSettings = Activate;
}
