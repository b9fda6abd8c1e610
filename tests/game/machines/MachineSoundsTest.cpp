#include <gtest/gtest.h>

#include <string>

#include "game/machines/MachineSounds.h"

namespace {

using namespace machine_sound;

TEST(EngineTone, PitchAndVolumeFollowWheelSpeedAndLoad) {
  struct Case {
    const char* what;
    float wheels, throttle;
    float pitch, volume;
  } cases[] = {
      {"selected and still: idle", 0, 0, IdlePitch, 0.3f},
      {"full speed, easy", 1, 1, TopPitch, 1},
      {"half speed coasting", 0.5f, 0, (IdlePitch + TopPitch) / 2, 0.5f},
      {"stick full, wheels stuck (pushing a load)", 0, 1, IdlePitch + LoadPitch, 1},
      {"stick half, wheels a quarter", 0.25f, 0.5f,
       IdlePitch + (TopPitch - IdlePitch) * 0.25f + LoadPitch * 0.25f, 0.5f},
      {"reverse counts like forward", 0.5f, -0.5f, (IdlePitch + TopPitch) / 2, 0.5f},
      {"wheels spinning past top speed are cut", 3, 1, TopPitch, 1},
      {"a quiet stick stays at the idle floor", 0.1f, 0.1f,
       IdlePitch + (TopPitch - IdlePitch) * 0.1f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tone t = EngineTone(c.wheels, c.throttle, 0.3f);
    EXPECT_NEAR(t.pitch, c.pitch, 1e-5);
    EXPECT_NEAR(t.volume, c.volume, 1e-5);
  }
}

TEST(EngineTone, ThePitchEasesTowardsItsTargetWithoutOvershooting) {
  float p = IdlePitch;
  float last = p;
  for (int frame = 0; frame < 60; ++frame) {
    p = EasePitch(p, TopPitch, 1 / 60.f);
    EXPECT_GE(p, last);
    EXPECT_LE(p, TopPitch);
    last = p;
  }
  EXPECT_NEAR(p, TopPitch, 0.01f);  // a second is plenty, but one frame is no jump:
  EXPECT_LT(EasePitch(IdlePitch, TopPitch, 1 / 60.f), IdlePitch + 0.2f);
  EXPECT_FLOAT_EQ(EasePitch(1.2f, TopPitch, 0), 1.2f);  // a paused game holds it
}

TEST(ImpactLoudness, SilentBelowTheFloorThenGrowingToACap) {
  struct Case {
    float impulse, loudness;
  } cases[] = {
      {0, 0},          {ImpactFloor * 0.99f, 0}, {ImpactFloor, 0.25f},
      {ImpactFull, 1}, {ImpactFull * 10, 1},     {-5, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(ImpactLoudness(c.impulse), c.loudness, 1e-5) << c.impulse;
  float mid = ImpactLoudness((ImpactFloor + ImpactFull) / 2);
  EXPECT_GT(mid, 0.25f);
  EXPECT_LT(mid, 1.f);
}

TEST(ImpactLimiter, APileOfHitsPlaysAFewAndEachBodyRestsBetweenKnocks) {
  SoundFacts::Reset();
  ImpactLimiter limiter;
  float hard = ImpactFull;
  limiter.BeginFrame(1, 1.0f);
  // Ten crates land in one frame: only the frame's allowance plays.
  int played = 0;
  for (uint64_t crate = 1; crate <= 10; ++crate) played += limiter.Admit(hard, crate, 0);
  EXPECT_EQ(played, ImpactsPerFrame);
  EXPECT_EQ(SoundFacts::Get().impactsHeld, 10 - ImpactsPerFrame);
  // The next frame, too soon for the crates that just sounded; a fresh one is heard.
  limiter.BeginFrame(2, 1.0f + 1 / 60.f);
  EXPECT_FALSE(limiter.Admit(hard, 1, 0));
  EXPECT_TRUE(limiter.Admit(hard, 7, 0));
  // Once rested, crate 1 knocks again; a knock under the floor never plays.
  limiter.BeginFrame(3, 1.0f + ImpactBodyGap + 0.01f);
  EXPECT_TRUE(limiter.Admit(hard, 1, 0));
  EXPECT_FALSE(limiter.Admit(ImpactFloor / 2, 2, 0));
  EXPECT_EQ(SoundFacts::Get().impactsQuiet, 1);
}

}  // namespace

TEST(MagnetMoments, ALoadClanksOnceWhenPulledInAndTheMagnetClicksWhenItLetsGo) {
  SoundFacts::Reset();
  MagnetMoments magnet;
  magnet.Pull(true);
  // A light touch still clanks audibly, a hard one up to full; a held load does not again.
  EXPECT_FLOAT_EQ(magnet.Hit(1, 0.5f, true), MagnetClankFloor);
  EXPECT_FLOAT_EQ(magnet.Hit(2, ImpactFull, true), 1.f);
  EXPECT_FLOAT_EQ(magnet.Hit(1, ImpactFull, true), 0.f);
  EXPECT_EQ(magnet.held(), 2u);
  // One load drops out of the field; switching off lets go of the other with one click.
  magnet.Leave(2);
  EXPECT_FALSE(magnet.Pull(true));
  EXPECT_TRUE(magnet.Pull(false));
  EXPECT_FALSE(magnet.Pull(false));
  EXPECT_EQ(magnet.held(), 0u);
  // Switched off, a load knocking against it is an ordinary hit, and nothing is let go.
  EXPECT_FLOAT_EQ(magnet.Hit(3, ImpactFull, false), 0.f);
  magnet.Pull(true);
  EXPECT_FALSE(magnet.Pull(false));
  EXPECT_EQ(SoundFacts::Get().magnetClanks, 2);
  EXPECT_EQ(SoundFacts::Get().magnetReleases, 1);
}

TEST(RopeStop, KnocksOnceWhenTheStickRunsTheRopeIntoAnEnd) {
  SoundFacts::Reset();
  RopeStop stop;
  struct Frame {
    float scale, push;
    bool knock;
  } frames[] = {
      {0.5f, 1, false},                    // reeling out in the middle
      {1.0f, 1, true},                     // reaches the long end
      {1.0f, 1, false},                    // held against it
      {1.0f, 0, false},                    // let go
      {1.0f, 1, false},                    // pushed again without leaving the end
      {0.8f, -1, false},                   // reeling in
      {0.2f, -1, true},                    // the short end
      {0.2f, 1, false},                    // pushing away from an end is no knock
      {0.6f, 1, false},  {1.0f, 1, true},  // the long end again
  };
  int knocks = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.scale);
    bool knock = stop.Follow(f.scale, 0.2f, 1.0f, f.push);
    EXPECT_EQ(knock, f.knock);
    knocks += knock;
  }
  EXPECT_EQ(SoundFacts::Get().ropeStops, knocks);
}

TEST(MaterialOf, HitsKnockInTheMaterialTheirSidesAreMadeOf) {
  struct Case {
    bool wheel;
    const char* a;
    const char* b;
    Material material;
  } cases[] = {
      {true, "RearWheel", "Ground", Material::Stone},  // a tyre landing thuds
      {true, "FrontWheel", "Crate", Material::Stone},
      {false, "Crate", "Ground", Material::Wood},
      {false, "Body", "WoodenPlank", Material::Wood},
      {false, "Boulder", "RockPile", Material::Stone},
      {false, "Body", "Ground", Material::Metal},
      {false, "Cargo", "Magnet", Material::Metal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " on " + c.b);
    EXPECT_EQ(MaterialOf(c.wheel, c.a, c.b), c.material);
    EXPECT_EQ(MaterialOf(c.wheel, c.b, c.a), c.material);
  }
}
