/*
 * Owns the one sound device and hands out its mixer channels. All state sits in a single static
 * State; Available opens the device on demand, and Play does not, so callers go through Available
 * first. Play marks a channel with the caller's token, and the later calls on that channel pass
 * through Valid, which ignores them once another play has taken it over. Shutdown frees the
 * samples, closes the device and forgets the channels, after which it can be opened again.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace eng {

namespace {

struct ChannelUse {
  // 0 means nobody holds the channel. The token stays after a sound ends by itself, so a nonzero
  // one does not prove that anything is playing.
  uint64_t token = 0;
  float volume = 1;  // the source's share, before the master volume
};

struct State {
  bool headless = false;
  // Keeps a failed open from being repeated, with its warning, on every later request.
  bool tried = false;
  bool open = false;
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
  s.channels.assign(size_t(Mix_AllocateChannels(kInitialChannels)), {});
  s.open = true;
  // The samples must go before the device does, whoever forgets to shut down.
  static bool atExit = false;
  // The device may be closed and opened many times, but the exit handler is needed just once.
  if (!atExit) {
    atExit = true;
    std::atexit([] { Audio::Shutdown(); });
  }
  return true;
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

int Audio::Play(Mix_Chunk* chunk, bool loop, float volume, uint64_t token) {
  State& s = S();
  if (!s.open || !chunk || token == 0) return -1;
  // A channel is free when nobody holds it or its sound has ended (paused ones still play).
  auto isFree = [&](size_t i) { return s.channels[i].token == 0 || !Mix_Playing(int(i)); };
  size_t channel = 0;
  while (channel < s.channels.size() && !isFree(channel)) ++channel;
  if (channel == s.channels.size()) {
    if (s.channels.size() >= size_t(kMaxChannels)) return -1;
    // Channels double from 32 to 64, 128 and at last 256. Beyond that a new sound is refused
    // rather than cutting off an old one.
    size_t grown = std::min(s.channels.size() * 2, size_t(kMaxChannels));
    s.channels.resize(size_t(Mix_AllocateChannels(int(grown))));
    if (channel >= s.channels.size()) return -1;
  }
  // Set before the sound starts, or it could begin at the level the channel's last user left.
  Mix_Volume(int(channel), MixVolume(volume));
  if (Mix_PlayChannel(int(channel), chunk, loop ? -1 : 0) < 0) return -1;
  s.channels[channel] = {token, volume};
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
