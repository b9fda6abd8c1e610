// The shipped sounds as the game decodes them (through SDL's dummy device): nothing reaches full
// scale, and the music pieces are equally loud, never fall silent and loop without a click.
//
// Levels are in dB relative to full scale, measured the way `sox FILE -n stats` does: the peak
// is the largest sample, the RMS level the root mean square of all samples.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/data/Host.h"

namespace {

namespace fs = std::filesystem;

constexpr float PeakLimitDb = -1;        // every sound peaks below this
constexpr float MusicSpreadDb = 2;       // loudest piece's RMS minus the quietest's
constexpr float QuietestWindowDb = -40;  // no stretch of a piece is quieter than this
constexpr float WindowSeconds = 0.4f;

float Db(double level) { return float(20 * std::log10(std::max(level, 1e-9))); }

struct Measured {
  std::string name;
  float peakDb = 0, rmsDb = 0, quietestWindowDb = 0;
  int seamStep = 0, largestStep = 0;  // sample steps across the loop point and inside (frames)
};

class SoundLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Audio::SetHeadless(false);
    ASSERT_TRUE(eng::Audio::Available()) << "the check needs SDL's dummy audio driver";
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    ASSERT_EQ(format, AUDIO_S16SYS);
    rate_ = frequency;
    channels_ = channels;
  }
  void TearDown() override {
    eng::AudioClip::ClearCache();
    eng::Audio::SetHeadless(true);
  }

  // Every file of content/sounds whose name starts with `prefix`, sorted by name.
  static std::vector<fs::path> Files(const std::string& prefix) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(eng::DefaultContentRoot() / "sounds"))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  Measured Measure(const fs::path& file) {
    Measured m;
    m.name = file.filename().string();
    std::string label = "sounds/" + m.name;
    auto clip = eng::AudioClip::Get(label, file);
    Mix_Chunk* chunk = clip ? clip->chunk() : nullptr;
    EXPECT_NE(chunk, nullptr) << label;
    if (!chunk) return m;
    const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    size_t samples = chunk->alen / sizeof(int16_t);
    size_t frames = samples / size_t(channels_);
    int peak = 0;
    double sum = 0;
    for (size_t i = 0; i < samples; ++i) {
      peak = std::max(peak, std::abs(int(s[i])));
      sum += double(s[i]) * s[i];
    }
    m.peakDb = Db(peak / 32768.0);
    m.rmsDb = Db(std::sqrt(sum / double(std::max<size_t>(samples, 1))) / 32768.0);
    // Windows overlapping by half, over the first channel.
    size_t window = size_t(WindowSeconds * float(rate_));
    m.quietestWindowDb = 0;
    for (size_t start = 0; start + window <= frames; start += window / 2) {
      double w = 0;
      for (size_t f = start; f < start + window; ++f) {
        double v = s[f * size_t(channels_)];
        w += v * v;
      }
      m.quietestWindowDb =
          std::min(m.quietestWindowDb, Db(std::sqrt(w / double(window)) / 32768.0));
    }
    for (size_t f = 1; f < frames; ++f)
      m.largestStep = std::max(
          m.largestStep, std::abs(int(s[f * size_t(channels_)]) - s[(f - 1) * size_t(channels_)]));
    if (frames > 0) m.seamStep = std::abs(int(s[0]) - s[(frames - 1) * size_t(channels_)]);
    return m;
  }

  int rate_ = 0;
  int channels_ = 0;
};

TEST_F(SoundLevels, EveryEffectPeaksBelowFullScale) {
  std::vector<fs::path> effects = Files("");
  std::erase_if(effects, [](const fs::path& p) { return p.extension() != ".wav"; });
  ASSERT_GE(effects.size(), 10u);
  for (const fs::path& file : effects) {
    Measured m = Measure(file);
    EXPECT_LT(m.peakDb, PeakLimitDb) << m.name;
  }
}

TEST_F(SoundLevels, MusicPiecesAreEquallyLoudWithoutClippingSilenceOrAClickAtTheLoop) {
  std::vector<fs::path> pieces = Files("music-");
  ASSERT_GE(pieces.size(), 5u);  // the menu theme and one piece per season look
  float loudest = -200, quietest = 0;
  for (const fs::path& file : pieces) {
    Measured m = Measure(file);
    SCOPED_TRACE(m.name);
    EXPECT_LT(m.peakDb, PeakLimitDb);
    EXPECT_GT(m.quietestWindowDb, QuietestWindowDb);
    // Across the loop point the wave moves no further than it does anywhere inside.
    EXPECT_LE(m.seamStep, m.largestStep);
    loudest = std::max(loudest, m.rmsDb);
    quietest = std::min(quietest, m.rmsDb);
  }
  EXPECT_LE(loudest - quietest, MusicSpreadDb);
}

}  // namespace
