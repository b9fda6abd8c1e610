#pragma once
// The settings panel: music and sound volumes on two sliders, sign-in, the leaderboards, the
// window's fullscreen switch, and a slot for the language chooser ("LanguageSlot"). Made from
// the alert window's gameSettings template.
//
// Rules:
// - At most one panel exists; opening it again while it is open does nothing.
// - The sliders are set from the profile without notifying, so opening the panel never starts
//   or stops the music by itself.
// - Volumes take effect while sliding (music volume = MusicVolume x the scene's factor) and are
//   stored (local and cloud copy) when the panel closes: by its close button, by the back key,
//   or by leaving the scene with the panel open.
// - Opening and closing are reported under "settings" (with both volumes).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/data/AssetRef.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIImage.h"
#include "game/core/CloudVariables.h"

class GameSettings : public eng::Component {
 public:
  // Level data.
  eng::Handle<eng::Slider> soundSlider;
  eng::Handle<eng::Slider> musicSlider;
  eng::Handle<eng::UIImage> soundImage;
  eng::Handle<eng::UIImage> musicImage;
  eng::AssetRef soundClosed, soundOpened, musicClosed, musicOpened;

  // The open panel, if any.
  static inline eng::Handle<GameSettings> Instance;

  // Opens the panel (the home menu's settings button).
  static void Activate();

  void SetData();
  void SaveData();
  void OnChangedMusicSliderValue(float result);
  void OnChangedSoundSliderValue(float result);
  void OnPressSignIn();
  void OnPressLeaderboard();
  void OnPressFullscreen();
  void OnClose();

  void OnDestroy() override;

  static void Register();

 private:
  void Tell(const std::string& what);

  eng::Handle<CloudVariables> _cloudVariables;
  bool _saved = false;  // closing saved already; the destruction that follows need not
  bool _closed = false;
};
