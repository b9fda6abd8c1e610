#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/audio/Pitch.h"

namespace {

// A ramp 0, 100, 200, ... of `frames` stereo frames (both channels alike, the right one negated).
std::vector<int16_t> Ramp(size_t frames) {
  std::vector<int16_t> s;
  for (size_t i = 0; i < frames; ++i) {
    s.push_back(int16_t(i * 100));
    s.push_back(int16_t(-int(i) * 100));
  }
  return s;
}

TEST(PitchVoice, ReadsTheClipAtItsRateAndWrapsInsideTheLoop) {
  auto clip = Ramp(8);
  struct Case {
    float rate;
    std::vector<int16_t> left;  // the first output frames' left channel
  } cases[] = {
      {1, {0, 100, 200, 300, 400, 500, 600, 700, 0, 100}},  // as recorded, then round again
      {2, {0, 200, 400, 600, 0, 200}},                      // an octave up
      {0.5f, {0, 50, 100, 150, 200}},                       // an octave down, interpolated
      {1.5f, {0, 150, 300, 450, 600, 350, 100}},            // between the last and first frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    eng::PitchVoice v;
    v.Reset(clip.data(), 8, 2, c.rate);
    std::vector<int16_t> out(c.left.size() * 2);
    v.Render(out.data(), c.left.size());
    for (size_t f = 0; f < c.left.size(); ++f) {
      EXPECT_EQ(out[f * 2], c.left[f]) << "frame " << f;
      EXPECT_EQ(out[f * 2 + 1], -c.left[f]) << "frame " << f;
    }
  }
}

TEST(PitchVoice, ARateChangeGlidesAcrossOneBlockAndBlocksJoinWithoutAGap) {
  auto clip = Ramp(1000);
  eng::PitchVoice v;
  v.Reset(clip.data(), 1000, 2, 1);
  std::vector<int16_t> out(2 * 100);
  v.Render(out.data(), 100);
  EXPECT_DOUBLE_EQ(v.position(), 100);  // the next block starts where this one ended
  v.target(2);
  v.Render(out.data(), 100);
  // The step grows from 1 to 2 over the block, never jumping: about 150 frames read.
  for (size_t f = 1; f < 100; ++f) {
    int step = out[f * 2] - out[(f - 1) * 2];
    EXPECT_GE(step, 100 - 1);
    EXPECT_LE(step, 200 + 1);
  }
  EXPECT_NEAR(v.position(), 250, 1.0);
  v.Render(out.data(), 10);
  EXPECT_NEAR(out[2] - out[0], 200, 1);  // then steady at the new rate
}

TEST(PitchVoice, RatesAreKeptInRangeAndAnEmptyClipIsSilence) {
  eng::PitchVoice v;
  v.target(100);
  EXPECT_FLOAT_EQ(v.target(), eng::PitchVoice::MaxRate);
  v.target(0);
  EXPECT_FLOAT_EQ(v.target(), eng::PitchVoice::MinRate);
  std::vector<int16_t> out(8, 7);
  v.Render(out.data(), 8);  // Reset never called: one channel of silence
  for (int16_t s : out) EXPECT_EQ(s, 0);
}

}  // namespace
