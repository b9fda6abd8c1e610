/*
 * Exercises audio sources and clips first without a sound device, then with SDL_mixer running so
 * its channels can be inspected. The fixtures write a short tone into a temporary content folder,
 * build a world on that folder and advance it in fixed frames, so elapsed sound time is a step
 * count times the frame time. The device fixture extends the headless one and switches the mixer
 * on after the shared set-up. Headless mode, master volume and the clip cache are reached through
 * static calls, so the tear-downs put them back before another test runs.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/Host.h"

namespace {

namespace fs = std::filesystem;

// A content folder of its own, with a few sound files written by the test.
class TempContent {
 public:
  TempContent() {
    // mkdtemp replaces the X's in place, so it needs a writable, named string rather than a
    // temporary.
    std::string pattern = (fs::temp_directory_path() / "tavrolo-audio-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::create_directories(root_ / "sounds");
  }
  ~TempContent() {
    // With an error code, remove_all reports a failed deletion there instead of throwing out of
    // the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

  // A mono 16-bit tone of the given length.
  eng::AssetRef Wav(const std::string& name, float seconds, int rate = 22050) {
    // For the 0.5 s tone at 22050 Hz this gives 11025 frames, hence 22050 data bytes and a RIFF
    // size field of 22086.
    uint32_t frames = uint32_t(std::lround(seconds * float(rate)));
    uint32_t bytes = frames * 2;
    std::string d;
    // WAV fields are little-endian, so the bytes are written out by shifting, whatever the host's
    // byte order.
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) d += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
      d += char(v & 0xff);
      d += char(v >> 8);
    };
    d += "RIFF";
    u32(36 + bytes);
    d += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    // Byte rate, then below it the bytes per frame and the bits per sample; these must agree with
    // the mono 16-bit samples that follow.
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    d += "data";
    u32(bytes);
    for (uint32_t i = 0; i < frames; ++i)
      u16(uint16_t(int16_t(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
    return Write(name, d);
  }

  eng::AssetRef Write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller gets the reference.
    std::ofstream(root_ / "sounds" / name, std::ios::binary) << bytes;
    return {"sounds/" + name, root_ / "sounds" / name};
  }

 private:
  fs::path root_;
};

struct HeadlessAudio : ::testing::Test {
  // Declaration order matters: the host and the tone both need the folder to exist, and it is
  // deleted only after they are destroyed.
  TempContent content;
  eng::Host host{content.root()};
  eng::AssetRef tone = content.Wav("tone.wav", 0.5f);

  void SetUp() override {
    eng::Audio::SetHeadless(true);
    // One step is 0.05 s, so the 0.5 s tone lasts about ten steps.
    host.frameTime = 0.05f;
  }
  void TearDown() override { eng::AudioClip::ClearCache(); }

  eng::AudioSource* Source(const eng::AssetRef& clip, bool loop) {
    auto* s = host.world().CreateObject("Speaker")->AddComponent<eng::AudioSource>();
    s->clip = clip;
    s->loop = loop;
    return s;
  }
};

TEST_F(HeadlessAudio, LoopingClipKeepsPlayingWithoutADeviceUntilStopped) {
  auto* s = Source(tone, true);
  s->Play();
  host.Step(200);  // ten seconds, twenty times the clip
  EXPECT_TRUE(s->isPlaying());
  // The position wraps at the clip's length instead of growing to ten seconds.
  EXPECT_LT(s->time(), 0.5f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  host.Step(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(HeadlessAudio, OneShotClipEndsAfterItsLength) {
  auto* s = Source(tone, false);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // The checks fall either side of 0.5 s, so rounding in ten additions of 0.05 cannot decide the
  // result.
  host.Step(9);  // 0.45 s
  EXPECT_TRUE(s->isPlaying());
  host.Step(2);  // 0.55 s
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // plays again from the start
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(HeadlessAudio, SoundRunsOnTheRealClockWhileTheGameIsPaused) {
  auto* s = Source(tone, false);
  host.world().time.timeScale = 0;
  s->Play();
  // 0.55 s of frame time passes although the scaled game clock stands still.
  host.Step(11);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(HeadlessAudio, PauseHoldsTheClipsPlaceUntilUnpaused) {
  auto* s = Source(tone, false);
  s->Play();
  host.Step(4);  // 0.2 s in
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  // Two seconds paused, four times the clip's length, must not count towards its position.
  host.Step(40);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
  host.Step(5);  // 0.45 s in
  EXPECT_TRUE(s->isPlaying());
  host.Step(2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(HeadlessAudio, PlayOnAwakePlaysOnEachSwitchOnAndSwitchingOffStops) {
  // Music leaves playOnAwake out, so this also fixes its default as on; Quiet turns it off
  // explicitly.
  ASSERT_TRUE(host.LoadText(R"({"objects": [{"name": "Music", "components": [
      {"type": "AudioSource", "clip": "sounds/tone.wav", "loop": true, "volume": 0.5}]},
      {"name": "Quiet", "components": [
      {"type": "AudioSource", "clip": "sounds/tone.wav", "playOnAwake": false}]}]})"))
      << host.errors()[0];
  host.Step(1);
  auto* music = host.world().Find("Music")->GetComponent<eng::AudioSource>();
  auto* quiet = host.world().Find("Quiet")->GetComponent<eng::AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume(), 0.5f);
  EXPECT_FALSE(quiet->isPlaying());
  music->object()->SetActive(false);
  // No step runs between the switch and the check: the source must stop within SetActive itself.
  EXPECT_FALSE(music->isPlaying());
  music->object()->SetActive(true);
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(HeadlessAudio, BadSourceDataIsALoadErrorNamingTheProblem) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {R"("clip": "sounds/missing.wav")", "missing asset \"sounds/missing.wav\""},
      {R"("clip": "../outside.wav")", "must stay inside content/"},
      {R"("clip": "sounds/tone.wav", "volume": 1.5)", "volume must be between 0 and 1"},
      {R"("clip": "sounds/tone.wav", "loop": "yes")", "expected true or false"},
  };
  for (const Case& c : cases) {
    std::string scene = std::string(R"({"objects": [{"name": "Speaker", "components": [
        {"type": "AudioSource", )") +
                        c.fields + "}]}]}";
    EXPECT_FALSE(host.LoadText(scene)) << c.fields;
    // Must be an ASSERT, because the lines below index the first error.
    ASSERT_FALSE(host.errors().empty());
    EXPECT_NE(host.errors()[0].find("AudioSource"), std::string::npos) << host.errors()[0];
    EXPECT_NE(host.errors()[0].find(c.expected), std::string::npos) << host.errors()[0];
  }
}

TEST_F(HeadlessAudio, UnreadableClipIsReportedOnceAndPlaysAsSilence) {
  // The explicit length 16 keeps the embedded zero bytes; as a plain C string the header would end
  // after five bytes.
  auto corrupt = content.Write("corrupt.wav",
                               std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(40, '\x7f'));
  auto notSound = content.Write("notes.wav", "just some text");
  for (const eng::AssetRef& bad : {corrupt, notSound}) {
    // Clearing per clip makes the count below cover this clip alone: three Play calls and a
    // one-shot, across two sources, may yield one line.
    eng::Console::Clear();
    auto* a = Source(bad, false);
    auto* b = Source(bad, true);
    a->Play();
    b->Play();
    a->Play();
    a->PlayOneShot(bad, 1);
    host.Step(2);
    long reports = std::count_if(
        eng::Console::Lines().begin(), eng::Console::Lines().end(),
        [&](const std::string& line) { return line.find(bad.path) != std::string::npos; });
    EXPECT_EQ(reports, 1) << bad.path;
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());  // a silent loop still keeps its state
    EXPECT_FALSE(eng::AudioClip::Get(bad)->ok());
  }
}

TEST(AudioClip, LengthsOfTheShippedSoundsAreKnownWithoutADevice) {
  eng::Audio::SetHeadless(true);
  struct Case {
    const char* path;
    float seconds;
  };
  const Case cases[] = {
      {"sounds/engine-small.wav", 1.f},    {"sounds/part-hydraulic.wav", 1.f},
      {"sounds/music-menu.ogg", 32.f},     {"sounds/music-summer.ogg", 28.16f},
      {"sounds/music-autumn.ogg", 38.4f},  {"sounds/music-winter.ogg", 32.64f},
      {"sounds/music-desert.ogg", 35.84f},
  };
  fs::path root = eng::DefaultContentRoot();
  for (const Case& c : cases) {
    auto clip = eng::AudioClip::Get(eng::AssetRef{c.path, root / c.path});
    ASSERT_TRUE(clip->ok()) << c.path;
    EXPECT_NEAR(clip->length(), c.seconds, 0.01f) << c.path;
    EXPECT_EQ(clip->sampleRate(), 22050) << c.path;
  }
  // This test has no fixture, so it empties the cache itself.
  eng::AudioClip::ClearCache();
}

// With SDL's dummy driver the mixer really runs, so channels and volumes can be checked.
struct DeviceAudio : HeadlessAudio {
  void SetUp() override {
    // The base set-up leaves audio headless; the driver variable must be set before the device is
    // opened below. Its last argument, 0, keeps a driver already chosen in the environment.
    HeadlessAudio::SetUp();
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::Audio::SetHeadless(false);
    if (!eng::Audio::Available()) GTEST_SKIP() << "no dummy audio driver";
  }
  void TearDown() override {
    eng::Audio::masterVolume(1);
    // The device goes before the base class clears the clip cache, so the mixer is no longer
    // playing from cached clips.
    eng::Audio::SetHeadless(true);
    HeadlessAudio::TearDown();
  }
  static int PlayingChannels() {
    int n = 0;
    for (int i = 0; i < eng::Audio::channelCount(); ++i) n += Mix_Playing(i) ? 1 : 0;
    return n;
  }
  // Meaningful only once PlayingChannels() is known to be 1. Check that first: the -1 returned for
  // none would make Mix_Volume address all channels.
  static int OnlyPlayingChannel() {
    for (int i = 0; i < eng::Audio::channelCount(); ++i)
      if (Mix_Playing(i)) return i;
    return -1;
  }
};

TEST_F(DeviceAudio, VolumeChangesReachThePlayingChannelAtOnce) {
  auto* s = Source(tone, true);
  s->volume(0.5f);
  s->Play();
  ASSERT_EQ(PlayingChannels(), 1);
  int ch = OnlyPlayingChannel();
  // A volume of -1 only queries. The mixer's scale ends at 128, so 0.5 reads 64 and 0.25 reads 32;
  // a master volume of 0.5 halves that to 16.
  EXPECT_EQ(Mix_Volume(ch, -1), 64);
  s->volume(0.25f);
  EXPECT_EQ(Mix_Volume(ch, -1), 32);
  eng::Audio::masterVolume(0.5f);
  EXPECT_EQ(Mix_Volume(ch, -1), 16);
  s->volume(3.f);  // clamped
  EXPECT_FLOAT_EQ(s->volume(), 1.f);
  // The clamped 1.0 times the master's 0.5 gives 64.
  EXPECT_EQ(Mix_Volume(ch, -1), 64);
}

TEST_F(DeviceAudio, EverySourceGetsItsOwnChannelAndStopsWithItsObject) {
  std::vector<eng::AudioSource*> sources;
  for (int i = 0; i < 40; ++i) {  // more than the mixer starts with
    sources.push_back(Source(tone, true));
    sources.back()->Play();
  }
  sources[0]->PlayOneShot(tone, 0.5f);
  // 40 loops plus a one-shot make 41; stopping the first source frees two channels, and the
  // deactivated and destroyed objects free one each, leaving 37.
  EXPECT_EQ(PlayingChannels(), 41);
  sources[0]->Stop();  // the clip and its one-shot
  EXPECT_EQ(PlayingChannels(), 39);
  sources[1]->object()->SetActive(false);
  host.world().Destroy(sources[2]->object());
  host.Step(1);
  EXPECT_EQ(PlayingChannels(), 37);
  // Starts at 3 because sources[2] belonged to the destroyed object and its pointer must not be
  // used again.
  for (int i = 3; i < 40; ++i) EXPECT_TRUE(sources[size_t(i)]->isPlaying());
}

TEST_F(DeviceAudio, ShippedSoundsDecodeToTheLengthMeasuredWithoutADevice) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_TRUE(Mix_QuerySpec(&freq, &format, &channels));
  // Decoded chunks are in the device's format, not the file's. With 16-bit stereo a frame is 2 *
  // 16 / 8 = 4 bytes, so 176400 bytes at 44100 Hz are one second.
  int frameBytes = channels * int(SDL_AUDIO_BITSIZE(format) / 8);
  fs::path root = eng::DefaultContentRoot();
  int files = 0;
  // Walks the folder itself, so any entry placed there must decode as a sound.
  for (auto& entry : fs::directory_iterator(root / "sounds")) {
    std::string rel = "sounds/" + entry.path().filename().string();
    auto clip = eng::AudioClip::Get(eng::AssetRef{rel, entry.path()});
    Mix_Chunk* chunk = clip->chunk();
    ASSERT_NE(chunk, nullptr) << rel;
    float decoded = float(chunk->alen) / float(frameBytes) / float(freq);
    EXPECT_NEAR(decoded, clip->length(), 0.01f) << rel;
    ++files;
  }
  // Keeps a nearly empty folder from passing with hardly anything checked; adding sounds needs no
  // change here.
  EXPECT_GE(files, 11);
}

TEST_F(DeviceAudio, SwitchingToHeadlessClosesTheDeviceButKeepsSourceState) {
  auto* s = Source(tone, true);
  s->Play();
  eng::Audio::SetHeadless(true);
  EXPECT_FALSE(eng::Audio::Available());
  EXPECT_TRUE(s->isPlaying());
  s->volume(0.1f);  // no channel any more: nothing to touch
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
