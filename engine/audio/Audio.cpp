#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Pitch.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace eng {

namespace {

struct ChannelUse {
  uint64_t token = 0;
  float volume = 1;  // the source's share, before the master volume
  // The loop's voice while the channel plays a pitched loop; the mixer's thread renders it.
  std::unique_ptr<PitchVoice> voice;
  bool pitched = false;
};

struct State {
  bool headless = false;
  bool tried = false;
  bool open = false;
  bool pitchable = false;  // the device plays signed 16-bit samples, which the voices write
  int deviceChannels = 2;
  float master = 1;
  uint64_t nextToken = 0;
  // The index is the mixer's channel number, so this must stay as long as the mixer's own channel
  // list.
  std::vector<ChannelUse> channels;
  std::vector<int> held;  // channels HoldAll paused
};

State& S() {
  static State s;
  return s;
}

// Enough for every looping engine and part of a busy level; more are added when needed.
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

int MixVolume(float volume) {
  // Both factors are clamped first, so the result stays within 0 to 128: a volume of 0.5 under a
  // master of 0.5 gives 32.
  return int(std::lround(Clamp(volume, 0, 1) * Clamp(S().master, 0, 1) * MIX_MAX_VOLUME));
}

bool Open() {
  State& s = S();
  s.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Console::Warn(std::string("no sound: ") + SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Console::Warn(std::string("no sound: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  s.channels.clear();
  s.channels.resize(size_t(Mix_AllocateChannels(kInitialChannels)));
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  s.pitchable = format == AUDIO_S16SYS && channels > 0;
  s.deviceChannels = std::max(channels, 1);
  s.open = true;
  // The samples must go before the device does, whoever forgets to shut down.
  static bool atExit = false;
  if (!atExit) {
    atExit = true;
    std::atexit([] { Audio::Shutdown(); });
  }
  return true;
}

// The mixer's thread: a pitched loop writes its block from its own read position.
void RenderVoice(int, void* stream, int len, void* voice) {
  auto* v = static_cast<PitchVoice*>(voice);
  v->Render(static_cast<int16_t*>(stream), size_t(len) / sizeof(int16_t) / size_t(v->channels()));
}

// Readies the channel's voice on the chunk; the channel is halted and about to start it.
void StartVoice(size_t channel, Mix_Chunk* chunk, float pitch) {
  State& s = S();
  ChannelUse& use = s.channels[channel];
  use.pitched = false;
  if (!s.pitchable) return;
  size_t frames = chunk->alen / sizeof(int16_t) / size_t(s.deviceChannels);
  if (frames == 0) return;
  if (!use.voice) use.voice = std::make_unique<PitchVoice>();
  // The channel is halted: the mixer dropped its effects, nothing renders the voice now.
  use.voice->Reset(reinterpret_cast<const int16_t*>(chunk->abuf), frames, s.deviceChannels, pitch);
  use.pitched = Mix_RegisterEffect(int(channel), RenderVoice, nullptr, use.voice.get()) != 0;
}

bool Valid(int channel, uint64_t token) {
  State& s = S();
  return s.open && channel >= 0 && size_t(channel) < s.channels.size() && token != 0 &&
         s.channels[size_t(channel)].token == token;
}

}  // namespace

void Audio::SetHeadless(bool headless) {
  S().headless = headless;
  if (headless)
    Shutdown();
  else
    S().tried = false;  // a windowed run may try the device again
}

bool Audio::headless() { return S().headless; }

bool Audio::Available() {
  State& s = S();
  if (s.open) return true;
  if (s.headless || s.tried) return false;
  return Open();
}

float Audio::masterVolume() { return S().master; }

void Audio::masterVolume(float volume) {
  State& s = S();
  s.master = Clamp(volume, 0, 1);
  if (!s.open) return;
  // Channels without a token are skipped; they get the new master volume when Play next uses them.
  for (size_t i = 0; i < s.channels.size(); ++i)
    if (s.channels[i].token) Mix_Volume(int(i), MixVolume(s.channels[i].volume));
}

void Audio::Shutdown() {
  State& s = S();
  if (s.open) {
    // Order matters: sounds stop before their samples are freed, and samples are freed while the
    // mixer is still open.
    Mix_HaltChannel(-1);
    AudioClip::ReleaseSamples();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s.open = false;
  s.tried = false;
  // Sources may still hold channels and tokens from before. nextToken is not reset, so those
  // tokens match nothing after a reopen.
  s.channels.clear();
}

uint64_t Audio::NewToken() { return ++S().nextToken; }

int Audio::Play(Mix_Chunk* chunk, bool loop, float volume, uint64_t token, float pitch) {
  State& s = S();
  if (!s.open || !chunk || token == 0) return -1;
  // A channel is free when nobody holds it or its sound has ended (paused ones still play).
  auto isFree = [&](size_t i) { return s.channels[i].token == 0 || !Mix_Playing(int(i)); };
  size_t channel = 0;
  while (channel < s.channels.size() && !isFree(channel)) ++channel;
  if (channel == s.channels.size()) {
    if (s.channels.size() >= size_t(kMaxChannels)) return -1;
    size_t grown = std::min(s.channels.size() * 2, size_t(kMaxChannels));
    s.channels.resize(size_t(Mix_AllocateChannels(int(grown))));
    if (channel >= s.channels.size()) return -1;
  }
  Mix_Volume(int(channel), MixVolume(volume));
  // Halted first, so the channel's old effects are gone before its voice is reused.
  Mix_HaltChannel(int(channel));
  // A loop's voice is in place before it starts, so its first block already comes from it.
  if (loop) StartVoice(channel, chunk, pitch);
  if (Mix_PlayChannel(int(channel), chunk, loop ? -1 : 0) < 0) {
    Mix_UnregisterAllEffects(int(channel));
    s.channels[channel].pitched = false;
    return -1;
  }
  s.channels[channel].token = token;
  s.channels[channel].volume = volume;
  return int(channel);
}

void Audio::Halt(int channel, uint64_t token) {
  if (!Valid(channel, token)) return;
  Mix_HaltChannel(channel);
  S().channels[size_t(channel)].token = 0;
}

void Audio::Pause(int channel, uint64_t token) {
  if (Valid(channel, token)) Mix_Pause(channel);
}

void Audio::Resume(int channel, uint64_t token) {
  if (Valid(channel, token)) Mix_Resume(channel);
}

void Audio::SetVolume(int channel, uint64_t token, float volume) {
  if (!Valid(channel, token)) return;
  S().channels[size_t(channel)].volume = volume;
  Mix_Volume(channel, MixVolume(volume));
}

void Audio::SetPitch(int channel, uint64_t token, float pitch) {
  if (!Valid(channel, token)) return;
  ChannelUse& use = S().channels[size_t(channel)];
  if (use.pitched && use.voice) use.voice->target(pitch);
}

bool Audio::Owns(int channel, uint64_t token) {
  // A paused sound still counts as playing for the mixer, so its source keeps the channel.
  return Valid(channel, token) && Mix_Playing(channel);
}

int Audio::channelCount() { return int(S().channels.size()); }

void Audio::HoldAll() {
  State& s = S();
  // A second call while sounds are held changes nothing, so the list for ReleaseAll is kept.
  if (!s.open || !s.held.empty()) return;
  for (size_t i = 0; i < s.channels.size(); ++i)
    if (Mix_Playing(int(i)) && !Mix_Paused(int(i))) {
      Mix_Pause(int(i));
      s.held.push_back(int(i));
    }
}

void Audio::ReleaseAll() {
  State& s = S();
  if (s.open)
    for (int channel : s.held) Mix_Resume(channel);
  s.held.clear();
}

}  // namespace eng
