/*
 * Keeps play state from the clock alone: Play stamps a start time, Pause and UnPause shift it, and
 * time() and isPlaying() compute from it without asking the mixer. Mixer calls run alongside, each
 * passing the channel and token held in a Voice. Clips go through Resolve, which holds them until
 * OnDestroy.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Pitch.h"
#include "engine/core/World.h"

namespace eng {

namespace {

// Sound plays in real time: a paused game (time scale 0) does not stop a clip or its end.
float Clock() { return World::HasCurrent() ? Time().unscaledTime : 0.f; }

}  // namespace

std::shared_ptr<AudioClip> AudioSource::Resolve(const AssetRef& ref) {
  auto c = AudioClip::Get(ref);
  if (c && std::find(loaded_.begin(), loaded_.end(), c) == loaded_.end()) loaded_.push_back(c);
  return c;
}

void AudioSource::volume(float v) {
  volume_ = std::clamp(v, 0.f, 1.f);
  Audio::SetVolume(main_.channel, main_.token, volume_);
  // Each shot keeps its own scale, so the product can be rebuilt: volume 0.5 with scale 0.5 plays
  // at 0.25.
  for (auto& shot : oneShots_) Audio::SetVolume(shot.channel, shot.token, volume_ * shot.scale);
}

void AudioSource::pitch(float p) {
  // The finite test comes first because clamp would let a NaN through; infinities also become 1,
  // not a limit.
  pitch_ = std::isfinite(p) ? std::clamp(p, PitchVoice::MinRate, PitchVoice::MaxRate) : 1.f;
  Audio::SetPitch(main_.channel, main_.token, pitch_);
}

void AudioSource::Awake() {
  // Read the file at load time, so a broken clip is reported with the scene.
  Resolve(clip);
}

void AudioSource::OnEnable() {
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  Stop();
  current_.reset();
  loaded_.clear();
}

void AudioSource::Play() {
  Audio::Halt(main_.channel, main_.token);
  main_ = {};
  current_ = Resolve(clip);
  // Set before a chunk is asked for, so a clip with no chunk still runs its course by the clock.
  playing_ = current_ != nullptr;
  paused_ = false;
  looping_ = loop;
  startedAt_ = Clock();
  if (!playing_) return;
  if (Mix_Chunk* chunk = current_->chunk()) {
    main_.token = Audio::NewToken();
    main_.channel = Audio::Play(chunk, looping_, volume_, main_.token, pitch_);
  }
}

void AudioSource::Stop() {
  HaltAll();
  playing_ = false;
  paused_ = false;
}

void AudioSource::HaltAll() {
  Audio::Halt(main_.channel, main_.token);
  main_ = {};
  for (auto& shot : oneShots_) Audio::Halt(shot.channel, shot.token);
  oneShots_.clear();
}

void AudioSource::Pause() {
  // Also ignores a second Pause, which would otherwise overwrite pausedAt_ and lose the first
  // pause's position.
  if (!isPlaying()) return;
  paused_ = true;
  pausedAt_ = Clock();
  Audio::Pause(main_.channel, main_.token);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Started at 10, paused at 12, resumed at 20: the start moves to 18, so time() goes on from 2.
  startedAt_ += Clock() - pausedAt_;
  Audio::Resume(main_.channel, main_.token);
}

float AudioSource::time() const {
  if (!playing_ || !current_) return 0;
  float elapsed = (paused_ ? pausedAt_ : Clock()) - startedAt_;
  float length = current_->length();
  // A zero length would make fmod return NaN. With length 3, an elapsed 7.5 reads as 1.5.
  if (looping_) return length > 0 ? std::fmod(elapsed, length) : 0.f;
  return std::min(elapsed, length);
}

bool AudioSource::isPlaying() const {
  if (!playing_ || paused_ || !current_) return false;
  return looping_ || Clock() - startedAt_ < current_->length();
}

void AudioSource::PlayOneShot(const AssetRef& oneShot, float volumeScale) {
  auto c = Resolve(oneShot);
  if (!c) return;
  Mix_Chunk* chunk = c->chunk();
  if (!chunk) return;
  // Forget one-shots that have ended before adding one.
  std::erase_if(oneShots_, [](const Voice& v) { return !Audio::Owns(v.channel, v.token); });
  Voice shot;
  shot.scale = std::clamp(volumeScale, 0.f, 1.f);
  shot.token = Audio::NewToken();
  shot.channel = Audio::Play(chunk, false, volume_ * shot.scale, shot.token);
  // A shot that got no channel has nothing to halt or rescale later, so it is dropped.
  if (shot.channel >= 0) oneShots_.push_back(shot);
}

}  // namespace eng
