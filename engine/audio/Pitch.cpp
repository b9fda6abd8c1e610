/*
 * Resamples a looping clip block by block. Each Render loads the target once, ramps rate_ to it
 * and leaves phase_ where the next block picks up. Only target_ is atomic; Render uses the other
 * members unguarded.
 */
#include "engine/audio/Pitch.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

float Bounded(float rate) {
  if (!std::isfinite(rate)) return 1;
  return std::clamp(rate, PitchVoice::MinRate, PitchVoice::MaxRate);
}

}  // namespace

void PitchVoice::Reset(const int16_t* samples, size_t frames, int channels, float rate) {
  samples_ = samples;
  frames_ = frames;
  channels_ = std::max(channels, 1);
  phase_ = 0;
  rate_ = Bounded(rate);
  target_.store(rate_, std::memory_order_relaxed);
}

void PitchVoice::target(float rate) { target_.store(Bounded(rate), std::memory_order_relaxed); }

void PitchVoice::Render(int16_t* out, size_t outFrames) {
  const size_t ch = size_t(channels_);
  if (!samples_ || frames_ == 0) {
    std::fill(out, out + outFrames * ch, int16_t(0));
    return;
  }
  const float goal = target_.load(std::memory_order_relaxed);
  // Going from 1 to 2 over 500 frames adds 0.002 per frame.
  const float step = outFrames ? (goal - rate_) / float(outFrames) : 0.f;
  const double length = double(frames_);
  double phase = phase_;
  float rate = rate_;
  for (size_t f = 0; f < outFrames; ++f) {
    size_t i = size_t(phase);
    if (i >= frames_) i = frames_ - 1;  // rounding at the very end of the clip
    // The last frame blends into the first: in a 4-frame clip, phase 3.5 mixes frames 3 and 0
    // equally.
    size_t j = i + 1 == frames_ ? 0 : i + 1;
    float t = float(phase - double(i));
    const int16_t* a = samples_ + i * ch;
    const int16_t* b = samples_ + j * ch;
    for (size_t c = 0; c < ch; ++c) {
      float v = float(a[c]) + (float(b[c]) - float(a[c])) * t;
      out[f * ch + c] = int16_t(std::lround(std::clamp(v, -32768.f, 32767.f)));
    }
    rate += step;
    // One step can pass the end more than once, as with a 2-frame clip at rate 4, hence a loop.
    phase += double(rate);
    while (phase >= length) phase -= length;
  }
  phase_ = phase;
  // Storing the goal itself discards the rounding error of the summed steps.
  rate_ = goal;
}

}  // namespace eng
