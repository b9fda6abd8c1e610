/*
 * Checks reward timers against a hand-moved clock and an in-memory preference store, so that
 * waiting periods, stored claim texts and clock changes need no real waiting. The fixture installs
 * both where the timers look for them, in Services and eng::Prefs, and takes them out again after
 * the test. A timer test makes a timer, moves the clock and reads the shared `remaining` output,
 * which holds the answer of the latest timer call only. The formatting test at the end uses plain
 * durations and no fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "game/core/Services.h"
#include "game/minigames/TimedReward.h"
#include "platform/clock/ManualClock.h"

namespace {

using namespace std::chrono;
using Span = TimedReward::TimeSpan;

class TimedRewardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replace hands back the store that was in use; it is kept so that TearDown can reinstall it.
    previous_ = eng::Prefs::Replace(eng::PrefStore::OpenInMemory());
    ASSERT_TRUE(clock.Set("2026-05-01T10:00:00+00:00"));
    Services::clock(&clock);
    eng::Console::Clear();
  }
  void TearDown() override {
    // The clock is a member of the fixture, so the pointer must be gone from Services before the
    // fixture is.
    Services::clock(nullptr);
    eng::Prefs::Replace(std::move(previous_));
  }
  plat::ManualClock clock;
  Span remaining{};

 private:
  std::unique_ptr<eng::PrefStore> previous_;
};

TEST_F(TimedRewardTest, TheGameHasThreeTimersWithTheirPeriodsAndKeys) {
  EXPECT_EQ(TimedReward::Hourly().ClaimAfterMinutes(), 60);
  EXPECT_EQ(TimedReward::Hourly().PlayerPrefKey(), "HRT");
  EXPECT_EQ(TimedReward::Spinner().ClaimAfterMinutes(), 180);
  EXPECT_EQ(TimedReward::Spinner().PlayerPrefKey(), "SpinnerClaim");
  EXPECT_EQ(TimedReward::Card().ClaimAfterMinutes(), 240);
  EXPECT_EQ(TimedReward::Card().PlayerPrefKey(), "CardClaim");
}

TEST_F(TimedRewardTest, AFreshInstallMayClaimAtOnceAndTheClaimIsStoredAsLocalRoundTripText) {
  clock.SetOffset(hours(2));
  TimedReward timer = TimedReward::Hourly();
  EXPECT_TRUE(timer.IsTimePassed(remaining));
  EXPECT_LT(remaining, Span::zero());
  EXPECT_TRUE(timer.ClaimRewardIfReady(remaining));
  EXPECT_EQ(remaining, minutes(60));
  // 10:00 UTC read two hours ahead is 12:00. The offset is part of the text, so the instant can be
  // recovered after the zone changes.
  EXPECT_EQ(eng::Prefs::GetString("HRT"), "2026-05-01T12:00:00.0000000+02:00");
  EXPECT_FALSE(timer.ClaimRewardIfReady(remaining)) << "claiming twice pays once";
}

TEST_F(TimedRewardTest, ThePeriodRunsOutExactlyAndTheRemainingTimeCountsDown) {
  TimedReward timer = TimedReward::Hourly();
  ASSERT_TRUE(timer.ClaimRewardIfReady(remaining));
  clock.Move(minutes(30));
  EXPECT_FALSE(timer.IsTimePassed(remaining));
  EXPECT_EQ(remaining, minutes(30));
  EXPECT_EQ(FormatMinutesSeconds(remaining), "30:00");
  // 30:00 plus 29:59 is one second short of the hour. The refused claim must not restart the
  // period, or the claim two seconds later, at 60:01, would fail.
  clock.Move(minutes(30) - seconds(1));
  EXPECT_FALSE(timer.ClaimRewardIfReady(remaining));
  EXPECT_EQ(FormatMinutesSeconds(remaining), "00:01");
  clock.Move(seconds(2));
  EXPECT_TRUE(timer.ClaimRewardIfReady(remaining));
}

TEST_F(TimedRewardTest, AClockSetBackCountsTheClaimAsMadeNowAndNeverWaitsLongerThanThePeriod) {
  TimedReward timer = TimedReward::Hourly();
  ASSERT_TRUE(timer.ClaimRewardIfReady(remaining));
  // The clock now reads 05:00 against a claim at 10:00. Plain subtraction would leave 360 minutes
  // to wait; instead the stored claim moves to 05:00 and 60 remain.
  clock.Move(-hours(5));
  EXPECT_FALSE(timer.ClaimRewardIfReady(remaining));
  EXPECT_EQ(remaining, minutes(60));
  EXPECT_EQ(eng::Prefs::GetString("HRT"), "2026-05-01T05:00:00.0000000+00:00");
  clock.Move(minutes(59));
  EXPECT_FALSE(timer.IsTimePassed(remaining));
  EXPECT_EQ(remaining, minutes(1));
  clock.Move(minutes(1));
  EXPECT_TRUE(timer.ClaimRewardIfReady(remaining));
}

TEST_F(TimedRewardTest, ADaylightSavingChangeShiftsNothing) {
  clock.SetOffset(hours(2));
  TimedReward timer = TimedReward::Hourly();
  ASSERT_TRUE(timer.ClaimRewardIfReady(remaining));
  // The zone goes back an hour: the local reading is an hour earlier than the stored one, but
  // only ten real minutes have passed.
  clock.SetOffset(hours(1));
  // It is now 11:10+01:00, which is 10:10 UTC, ten minutes after the stored 12:00+02:00. Comparing
  // local readings would look like a clock set back by 50 minutes and rewrite the claim.
  clock.Move(minutes(10));
  EXPECT_FALSE(timer.IsTimePassed(remaining));
  EXPECT_EQ(remaining, minutes(50));
  EXPECT_EQ(eng::Prefs::GetString("HRT"), "2026-05-01T12:00:00.0000000+02:00") << "not rewritten";
}

TEST_F(TimedRewardTest, AnUnreadableStoredTimeCountsAsNeverClaimedWithAConsoleLine) {
  for (const char* stored : {"", "15/06/2021 15:04", "2021-06-15T15:04:05.1234567+02:00x"}) {
    SCOPED_TRACE(stored);
    eng::Console::Clear();
    eng::Prefs::SetString("HRT", stored);
    TimedReward timer = TimedReward::Hourly();
    EXPECT_TRUE(timer.IsTimePassed(remaining));
    bool said = false;
    for (const std::string& line : eng::Console::Lines())
      said |= line.find("\"HRT\" does not read") != std::string::npos;
    EXPECT_TRUE(said);
  }
}

TEST_F(TimedRewardTest, TimersWithDifferentKeysDoNotInfluenceEachOther) {
  TimedReward hourly = TimedReward::Hourly(), spinner = TimedReward::Spinner(),
              card = TimedReward::Card();
  ASSERT_TRUE(spinner.ClaimRewardIfReady(remaining));
  clock.Move(minutes(100));
  EXPECT_TRUE(hourly.IsTimePassed(remaining));
  EXPECT_TRUE(card.ClaimRewardIfReady(remaining));
  EXPECT_FALSE(spinner.IsTimePassed(remaining));
  // The spinner was claimed at minute 0, so 180 - 100 = 80. At minute 300 it is ready, while the
  // card, claimed at minute 100, has 240 - 200 = 40 left.
  EXPECT_EQ(remaining, minutes(80));
  clock.Move(minutes(200));
  EXPECT_TRUE(spinner.IsTimePassed(remaining));
  EXPECT_FALSE(card.IsTimePassed(remaining));
  EXPECT_EQ(remaining, minutes(40));
}

TEST(FormatMinutesSeconds, ShowsWholeMinutesAndSeconds) {
  EXPECT_EQ(FormatMinutesSeconds(seconds(75)), "01:15");
  EXPECT_EQ(FormatMinutesSeconds(minutes(60)), "60:00");
  // Part seconds are cut, not rounded up, and a negative time shows as zero.
  EXPECT_EQ(FormatMinutesSeconds(milliseconds(59'999)), "00:59");
  EXPECT_EQ(FormatMinutesSeconds(-seconds(3)), "00:00");
}

}  // namespace
