/*
 * Pins down how clock text, calendar fields and the two clocks behave, using instants built from
 * UTC calendar parts as the expected values. The text tests go both ways between an instant with
 * its offset and the round-trip form, then check which spellings the parser accepts and refuses.
 * The manual clock is started from such parsed text, while the desktop clock can only be compared
 * loosely with the system clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/clock/DesktopClock.h"
#include "platform/clock/ManualClock.h"

namespace {

using namespace std::chrono;

plat::Instant Utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return plat::Instant(sys_days(year(y) / month(mo) / day(d))) + hours(h) + minutes(mi) +
         seconds(s);
}

TEST(DeviceClockText, RoundTripFormKeepsTheLocalReadingAndItsOffset) {
  // The 1234567 ticks print as the seven digits .1234567, so one tick is 100 ns.
  plat::Instant at = Utc(2021, 6, 15, 13, 4, 5) + plat::ClockTicks(1234567);
  EXPECT_EQ(plat::FormatRoundTrip(at, hours(2)), "2021-06-15T15:04:05.1234567+02:00");
  // Minus 330 minutes moves 13:04:05 back to 07:34:05 and must print as -05:30, with the sign
  // applying to hours and minutes together.
  EXPECT_EQ(plat::FormatRoundTrip(at, -minutes(330)), "2021-06-15T07:34:05.1234567-05:30");
  auto back = plat::ParseRoundTrip("2021-06-15T15:04:05.1234567+02:00");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->instant, at);
  EXPECT_EQ(back->offset, hours(2));
}

TEST(DeviceClockText, ReadsTheFormsWrittenByHandAndTheEarliestClaim) {
  struct Case {
    const char* text;
    plat::Instant instant;
  };
  // A text without an offset counts as UTC. An offset is subtracted to reach the instant:
  // 23:59:59-01:00 on leap day becomes 00:59:59 on 1 March.
  const Case cases[] = {
      {"2026-05-01T10:00:00+00:00", Utc(2026, 5, 1, 10, 0, 0)},
      {"2026-05-01T10:00:00Z", Utc(2026, 5, 1, 10, 0, 0)},
      {"2026-05-01T12:00:00.5+02:00", Utc(2026, 5, 1, 10, 0, 0) + milliseconds(500)},
      {"2026-05-01T10:00:00", Utc(2026, 5, 1, 10, 0, 0)},
      {plat::kEarliestText, plat::EarliestInstant()},
      {"2024-02-29T23:59:59-01:00", Utc(2024, 3, 1, 0, 59, 59)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = plat::ParseRoundTrip(c.text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->instant, c.instant);
  }
}

TEST(DeviceClockText, RefusesAnythingElse) {
  // Each text breaks one rule, such as a day missing from its month, an eighth fraction digit, an
  // offset of 15 hours or a trailing space.
  for (const char* text :
       {"", "yesterday", "2026-05-01", "2026-05-01 10:00:00", "2026-13-01T10:00:00Z",
        "2026-02-30T10:00:00Z", "2026-05-01T24:00:00Z", "2026-05-01T10:60:00Z",
        "0000-01-01T00:00:00Z", "2026-05-01T10:00:00.12345678Z", "2026-05-01T10:00:00.Z",
        "2026-05-01T10:00:00+15:00", "2026-05-01T10:00:00+0200", "2026-05-01T10:00:00Zjunk",
        "2026-05-01T10:00:00+02:00 "}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(plat::ParseRoundTrip(text));
  }
}

TEST(DeviceClockText, CalendarFieldsFollowTheOffset) {
  // One hour past 23:30 on 31 December 2026 crosses day, month and year at once. In std::tm years
  // count from 1900 and months from 0.
  std::tm tm = plat::CalendarOf(Utc(2026, 12, 31, 23, 30, 0), hours(1));
  EXPECT_EQ(tm.tm_year, 2027 - 1900);
  EXPECT_EQ(tm.tm_mon, 0);
  EXPECT_EQ(tm.tm_mday, 1);
  EXPECT_EQ(tm.tm_hour, 0);
  EXPECT_EQ(tm.tm_min, 30);
  EXPECT_EQ(tm.tm_wday, 5);  // a Friday
}

TEST(ManualClock, StandsStillUntilAdvancedAndTakesItsOffsetFromTheText) {
  plat::ManualClock clock(*plat::ParseRoundTrip("2026-05-01T12:00:00+02:00"));
  EXPECT_EQ(clock.UtcNow(), Utc(2026, 5, 1, 10, 0, 0));
  EXPECT_EQ(clock.LocalNowText(), "2026-05-01T12:00:00.0000000+02:00");
  clock.Advance(1.5);
  clock.Advance(-3);  // a clock never runs back by itself
  EXPECT_EQ(clock.UtcNow(), Utc(2026, 5, 1, 10, 0, 1) + milliseconds(500));
  // A refused text returns false and leaves the clock at 10:00:01.5.
  EXPECT_FALSE(clock.Set("not a time"));
  EXPECT_EQ(clock.UtcNow(), Utc(2026, 5, 1, 10, 0, 1) + milliseconds(500));
}

TEST(DesktopClock, AgreesWithTheSystemClockAndItsZone) {
  plat::DesktopClock clock;
  auto system = system_clock::now();
  // The system clock may tick finer than ClockTicks, so its reading is cast before subtracting.
  auto diff = clock.UtcNow().time_since_epoch() -
              duration_cast<plat::ClockTicks>(system.time_since_epoch());
  EXPECT_LT(std::chrono::abs(diff), seconds(5));
  EXPECT_LE(std::chrono::abs(clock.LocalOffset()), hours(14));
}

}  // namespace
