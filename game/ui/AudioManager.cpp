/*
 * Drives the background music from two events and a per-frame fade. The profile-loaded callback
 * sets the switches and may start the music, while the scene-change callback picks the volume
 * factor and compares the scene's clip path with the one playing. That comparison only sets the
 * fade state; Update then moves the gain and swaps the clip once it reaches zero. Starting a clip
 * and changing the factor or the gain all end in ApplyVolume, which multiplies the three parts
 * afresh.
 */
#include "game/ui/AudioManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/ui/MainMenu.h"
#include "game/ui/UiLinks.h"

namespace {

constexpr const char* HomeSceneName = "Home";

float MusicVolume() { return CloudVariables::Instance()->MusicVolume(); }

std::string Fixed(float v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.2f", double(v));
  return buffer;
}

}  // namespace

void AudioManager::Awake() {
  GenericSingletonClass::Awake();
  if (!IsRegisteredInstance()) return;
  if (!audioSource) {
    auto* source = object()->GetComponent<eng::AudioSource>();
    if (!source) source = object()->AddComponent<eng::AudioSource>();
    source->playOnAwake = false;
    audioSource = source;
  }
  // At creation: the profile may finish loading in another object's start step, before ours.
  eng::Handle<AudioManager> self(this);
  // The callback holds a handle, not a bare pointer, so it does nothing once the manager is gone.
  _loadingCompleted = PlayGames::OnLoadingCompleted.Connect([self] {
    if (AudioManager* me = self.get()) me->OnLoadingCompleted();
  });
}

void AudioManager::Start() {
  if (!IsRegisteredInstance()) return;
  currentMusicVolume = 1;
  // From now on; the scene that is loading at start-up keeps its loading panel.
  _world = &eng::World::Current();
  eng::Handle<AudioManager> self(this);
  _sceneChangedId = _world->activeSceneChanged.Add([self](int, const std::string& name) {
    if (AudioManager* me = self.get()) me->OnActiveSceneChanged(name);
  });
}

// An instance that left Start early has no world stored, so there is no scene listener to remove.
void AudioManager::OnDestroy() {
  _loadingCompleted.Disconnect();
  if (_world && _sceneChangedId) _world->activeSceneChanged.Remove(_sceneChangedId);
  _world = nullptr;
  _sceneChangedId = 0;
}

// The last call re-applies the current factor, so the source gets the profile's volume even when
// the music stays off.
void AudioManager::OnLoadingCompleted() {
  CloudVariables* profile = CloudVariables::Instance();
  if (profile->MusicVolume() > 0) PlayMusic();
  _isSoundOpen = profile->SoundVolume() > 0;
  ChangeMusicVolume(currentMusicVolume);
}

// The factor changes at once, without a fade: with MusicVolume 0.5, leaving the home screen takes
// the full-gain volume from 0.5 to 0.15.
void AudioManager::OnActiveSceneChanged(const std::string& sceneName) {
  if (sceneName == HomeSceneName) {
    ChangeMusicVolume(1);
    if (MainMenu* menu = MainMenu::Instance)
      if (eng::Object* panel = menu->loadingPanel.get()) panel->SetActive(false);
  } else {
    ChangeMusicVolume(DimMusicVolume);
  }
  // With the music off, _playingClip is empty and would differ from the scene's piece; the fade
  // begun here would end with Update starting music the player switched off.
  if (!_isMusicOpen) return;
  if (MusicForScene().path != _playingClip) {
    // Another piece: the playing one fades out first (Update starts the scene's).
    if (_fading != Fading::Out) {
      // The next piece is not stored: Update looks it up when the fade ends, so after several
      // quick scene changes the last scene's piece starts.
      _fading = Fading::Out;
      Tell("fade");
    }
  } else if (_fading == Fading::Out) {
    _fading = Fading::In;  // back to the piece that was leaving
  }
}

void AudioManager::Update() {
  if (!IsRegisteredInstance() || _fading == Fading::None) return;
  float dt = std::max(eng::Time().unscaledDeltaTime, 0.f);
  if (_fading == Fading::Out) {
    // The fade runs from the present gain, so turning round midway causes no jump: from 0.5,
    // fading out takes 0.2 s.
    _fade -= dt / FadeOutSeconds;
    if (_fade > 0) {
      ApplyVolume();
      return;
    }
    _fade = 0;
    _fading = Fading::In;
    StartMusicForScene();
    Tell("play");
    return;
  }
  _fade += dt / FadeInSeconds;
  if (_fade >= 1) {
    _fade = 1;
    _fading = Fading::None;
  }
  ApplyVolume();
}

// The reference points into a component, possibly one of the scene's, so copy the clip rather than
// keep the reference.
const eng::AssetRef& AudioManager::MusicForScene() const {
  if (!eng::World::HasCurrent()) return bgMusic;
  auto* own = eng::World::Current().FindObjectOfType<SceneMusic>();
  return own && !own->clip.empty() ? own->clip : bgMusic;
}

void AudioManager::StartMusicForScene() {
  eng::AudioSource* source = Source();
  if (!source) return;
  source->clip = MusicForScene();
  source->loop = true;
  // Set before Play, so a piece starting after a fade-out begins silent.
  ApplyVolume();
  source->Play();
  _playingClip = source->clip.path;
}

void AudioManager::ApplyVolume() {
  if (eng::AudioSource* source = Source())
    source->volume(MusicVolume() * currentMusicVolume * _fade);
}

eng::AudioSource* AudioManager::Source() { return audioSource.get(); }

void AudioManager::ChangeMusicVolume(float volume) {
  currentMusicVolume = volume;
  ApplyVolume();
  Tell("volume");
}

void AudioManager::ResetMusicVolume() {
  AudioManager* me = Instance();
  me->ChangeMusicVolume(me->currentMusicVolume);
}

void AudioManager::PlayMusic() {
  if (_isMusicOpen) return;
  _isMusicOpen = true;
  // Clears any fade state, so the piece starts at full gain.
  _fading = Fading::None;
  _fade = 1;
  StartMusicForScene();
  Tell("play");
}

void AudioManager::StopMusic() {
  _isMusicOpen = false;
  // A fade left running would reach zero in Update and start the music again.
  _fading = Fading::None;
  _fade = 1;
  if (eng::AudioSource* source = Source()) source->Stop();
  _playingClip.clear();
  Tell("stop");
}

void AudioManager::InvertMusic(eng::UIImage* musicImage) {
  if (_isMusicOpen) {
    if (musicImage) musicImage->image = pausedMusic;
    StopMusic();
  } else {
    if (musicImage) musicImage->image = playMusic;
    PlayMusic();
  }
}

void AudioManager::InvertSound(eng::UIImage* soundImage) {
  AudioManager* me = Instance();
  if (_isSoundOpen) {
    if (soundImage) soundImage->image = me->pausedSound;
    _isSoundOpen = false;
  } else {
    if (soundImage) soundImage->image = me->playSound;
    _isSoundOpen = true;
  }
  eng::Console::Log(std::string("audio: sound effects ") + (_isSoundOpen ? "on" : "off"));
}

// Call it after the change: volume and playing state are read back from the source, and without
// one they are reported as 0 and false.
void AudioManager::Tell(const std::string& what) {
  eng::AudioSource* source = Source();
  float volume = source ? source->volume() : 0.f;
  bool playing = source && source->isPlaying();
  std::string scene = eng::World::HasCurrent() ? eng::World::Current().activeScene().name : "";
  eng::Report::Append("music", {{"did", what},
                                {"scene", scene},
                                {"clip", _playingClip},
                                {"open", _isMusicOpen},
                                {"playing", playing},
                                {"factor", currentMusicVolume},
                                {"volume", volume}});
  eng::Console::Log("music: " + what + " in " + (scene.empty() ? "no scene" : scene) + ", " +
                    (_isMusicOpen ? "playing " + _playingClip : std::string("stopped")) + " at " +
                    Fixed(volume) + " (factor " + Fixed(currentMusicVolume) + ")");
}

void AudioManager::Register() {
  eng::Registry::Get()
      .Type<AudioManager>("AudioManager")
      .field("bgMusic", &AudioManager::bgMusic)
      .field("audioSource", &AudioManager::audioSource)
      .field("pausedMusic", &AudioManager::pausedMusic)
      .field("playMusic", &AudioManager::playMusic)
      .field("playSound", &AudioManager::playSound)
      .field("pausedSound", &AudioManager::pausedSound);
  eng::Registry::Get().Type<SceneMusic>("SceneMusic").field("clip", &SceneMusic::clip);
  // The instance is looked up at each call, not when the link is made.
  UiLinks::invertMusic = [](eng::UIImage* image) { Instance()->InvertMusic(image); };
  UiLinks::invertSound = InvertSound;
}
