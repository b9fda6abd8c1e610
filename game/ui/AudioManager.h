#pragma once
// The background music and the two sound switches. One music track plays at a time, looping:
// the piece the active scene asks for through a SceneMusic component (each season look of the
// levels brings its own with the level's background), else the menu theme (bgMusic: the home
// screen with its season map, the mini-games hub, scenes without a look). Its volume is the
// profile's MusicVolume (0..1) times a factor (1 on the home screen, DimMusicVolume elsewhere)
// times the fade.
//
// Rules:
// - Music stays off until the profile has loaded; then it plays when MusicVolume > 0, and
//   IsSoundOpen follows SoundVolume > 0.
// - The two toggles change only the switches, never the profile's volumes.
// - Sound effects ask IsSoundOpen() before they start a sound (engines, coins, clicks).
// - On every scene change after start-up: the home screen restores the factor 1 and takes the
//   loading panel away (the first home screen keeps its panel for the loading bar); any other
//   scene dims the music. The banner advert shows and hides itself by scene (Banner).
// - A scene that asks for another piece than the one playing fades it out over FadeOutSeconds,
//   starts its own from the beginning and fades that in over FadeInSeconds (real seconds: a
//   paused game fades too). A scene asking for the playing piece leaves it running; one asking
//   for it again during its fade-out fades it back in. Switching the music on starts the
//   scene's piece at once, switching it off stops it at once.
// - Every change of the music is reported under "music" (did, scene, clip, open, playing,
//   factor, volume) and written to the console: "play" names the piece that starts, "fade" the
//   piece that is fading out for the scene's.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/data/AssetRef.h"
#include "engine/ui/UIImage.h"
#include "game/core/GenericSingletonClass.h"

class AudioManager : public GenericSingletonClass<AudioManager> {
 public:
  static constexpr float DimMusicVolume = 0.3f;

  // The music is playing / sound effects may play.
  static bool IsMusicOpen() { return _isMusicOpen; }
  static bool IsSoundOpen() { return _isSoundOpen; }
  static void IsSoundOpen(bool value) { _isSoundOpen = value; }

  static constexpr float FadeOutSeconds = 0.4f;
  static constexpr float FadeInSeconds = 0.8f;

  // Level data.
  eng::AssetRef bgMusic;                      // the menu theme, for scenes without SceneMusic
  eng::Handle<eng::AudioSource> audioSource;  // made on the manager's object when not set
  eng::AssetRef pausedMusic, playMusic, playSound, pausedSound;  // toggle icons

  // The factor last applied to the music (1 or DimMusicVolume).
  float currentMusicVolume = 1;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void StopMusic();
  void PlayMusic();
  // The music source's volume = MusicVolume x volume; remembers volume as the factor.
  void ChangeMusicVolume(float volume);
  // Re-applies the factor after MusicVolume changed.
  static void ResetMusicVolume();
  void InvertMusic(eng::UIImage* musicImage);
  static void InvertSound(eng::UIImage* soundImage);

  // The clip the current scene plays.
  const eng::AssetRef& MusicForScene() const;
  eng::AudioSource* Source();
  // The path of the piece on the source ("" when stopped) and the fade's gain (0..1).
  const std::string& PlayingClip() const { return _playingClip; }
  float fade() const { return _fade; }

  // Back to the state of a fresh run, for tests.
  static void ResetSwitches() {
    _isMusicOpen = false;
    _isSoundOpen = false;
  }

  // Registers the manager and links the home menu and level play to it.
  static void Register();

 private:
  void OnLoadingCompleted();
  void OnActiveSceneChanged(const std::string& sceneName);
  void Tell(const std::string& what);
  void ApplyVolume();
  void StartMusicForScene();

  enum class Fading { None, Out, In };

  static inline bool _isMusicOpen = false;
  static inline bool _isSoundOpen = false;
  std::string _playingClip;  // path of the clip on the source
  Fading _fading = Fading::None;
  float _fade = 1;
  eng::Connection _loadingCompleted;
  eng::World* _world = nullptr;
  eng::Event<int, const std::string&>::Id _sceneChangedId = 0;
};

// The music a scene plays instead of the menu theme: the first active one in the loaded scenes
// names its piece. The level background templates carry one each, so a level's music follows
// its season look; a scene may carry its own instead.
class SceneMusic : public eng::Component {
 public:
  eng::AssetRef clip;
};
