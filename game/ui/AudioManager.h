#pragma once
// The background music and the two sound switches. One music track plays at a time: the menu
// piece on the home screen, the level piece anywhere else, each looping. Its volume is the
// profile's MusicVolume (0..1) times a factor: 1 on the home screen, DimMusicVolume elsewhere.
//
// Rules:
// - Music stays off until the profile has loaded; then it plays when MusicVolume > 0, and
//   IsSoundOpen follows SoundVolume > 0.
// - The two toggles change only the switches, never the profile's volumes.
// - Sound effects ask IsSoundOpen() before they start a sound (engines, coins, clicks).
// - On every scene change after start-up: the home screen restores the factor 1 and takes the
//   loading panel away (the first home screen keeps its panel for the loading bar); any other
//   scene dims the music. The banner advert shows and hides itself by scene (Banner).
// - Every change of the music is reported under "music" (scene, clip, playing, factor, volume)
//   and written to the console.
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

  // Level data.
  eng::AssetRef bgMusic;                      // the home screen's piece
  eng::AssetRef levelMusic;                   // the levels' piece; empty: bgMusic everywhere
  eng::Handle<eng::AudioSource> audioSource;  // made on the manager's object when not set
  eng::AssetRef pausedMusic, playMusic, playSound, pausedSound;  // toggle icons

  // The factor last applied to the music (1 or DimMusicVolume).
  float currentMusicVolume = 1;

  void Awake() override;
  void Start() override;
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
  const eng::AssetRef& SceneMusic() const;
  eng::AudioSource* Source();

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

  static inline bool _isMusicOpen = false;
  static inline bool _isSoundOpen = false;
  std::string _playingClip;  // path of the clip on the source
  eng::Connection _loadingCompleted;
  eng::World* _world = nullptr;
  eng::Event<int, const std::string&>::Id _sceneChangedId = 0;
};
