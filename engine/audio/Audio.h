#pragma once
// The sound device and its mixer channels. The device opens on first use; in headless mode,
// or when no device can be opened, nothing is played but every audio source keeps its state,
// so the game behaves the same with and without sound.
#include <cstdint>

struct Mix_Chunk;

namespace eng {

class Audio {
 public:
  // Headless runs never open a device; switching to headless closes one that is open.
  static void SetHeadless(bool headless);
  static bool headless();
  // True once a device is open (opening it now if it has not been tried yet).
  static bool Available();
  // Scales every source; changes apply to sounds already playing.
  static float masterVolume();
  static void masterVolume(float volume);
  // Stops every sound, frees the samples and closes the device. Safe to call twice.
  static void Shutdown();

  // Mixer channels, for the audio sources. Each play gets a token; a channel answers only to
  // the token of its latest play, so a source never stops a sound it no longer owns.
  static uint64_t NewToken();
  // Returns the channel, or -1 when nothing could be played. A looping play is pitched: it
  // plays at `pitch` times its recorded speed and follows SetPitch (see Pitch.h).
  static int Play(Mix_Chunk* chunk, bool loop, float volume, uint64_t token, float pitch = 1);
  static void Halt(int channel, uint64_t token);
  static void Pause(int channel, uint64_t token);
  static void Resume(int channel, uint64_t token);
  static void SetVolume(int channel, uint64_t token, float volume);
  // A looping play's speed factor; other plays ignore it.
  static void SetPitch(int channel, uint64_t token, float pitch);
  static bool Owns(int channel, uint64_t token);  // and the sound has not ended
  // Holds every playing sound (the window lost the focus) and lets exactly those go on again;
  // sounds paused by their sources stay paused.
  static void HoldAll();
  static void ReleaseAll();
  static int channelCount();
};

}  // namespace eng
