#pragma once
// Playing a looping clip faster or slower than it was recorded: an engine that revs, a pump that
// speeds up. The mixer has no rate control of its own, so a looping channel carries a voice that
// writes each block from the clip's own samples, read `rate` clip frames per output frame with
// linear interpolation. The read position wraps inside the clip, so a pitched loop repeats as
// cleanly as the clip does.
//
// Rules:
// - A rate is a speed factor: 1 plays as recorded, 2 an octave up; it is kept within
//   [MinRate, MaxRate].
// - The game thread only stores the target (an atomic); the audio thread glides from the rate
//   it played last to the target across one block, so a sudden change makes no step.
// - Render allocates nothing and takes no lock: it runs inside the mixer's callback.
// - Samples are interleaved signed 16-bit frames of `channels` channels, the device's format.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace eng {

class PitchVoice {
 public:
  static constexpr float MinRate = 0.25f;
  static constexpr float MaxRate = 4.f;

  // The clip to read, from its first frame, at `rate`. Not while Render may run.
  void Reset(const int16_t* samples, size_t frames, int channels, float rate);
  // Any thread.
  void target(float rate);
  float target() const { return target_.load(std::memory_order_relaxed); }

  // Audio thread: fills `outFrames` frames of `out`.
  void Render(int16_t* out, size_t outFrames);
  double position() const { return phase_; }  // clip frames, in [0, frames)
  int channels() const { return channels_; }

 private:
  const int16_t* samples_ = nullptr;
  size_t frames_ = 0;
  int channels_ = 1;
  double phase_ = 0;
  float rate_ = 1;
  std::atomic<float> target_{1};
};

}  // namespace eng
