/*
 * Converts between instants and calendar fields or round-trip text. Going out, the offset is added
 * to the instant and the result is split into a day and the time within it. Coming in, the parser
 * walks the text with one shared position, checks the ranges, then subtracts the offset to get
 * back to UTC.
 */
#include "platform/clock/DeviceClock.h"

#include <cstdio>

namespace plat {
namespace {

using namespace std::chrono;

// Reads exactly `digits` decimal digits at `pos`.
bool Digits(std::string_view text, std::size_t& pos, int digits, int& value) {
  // The length is checked before any character is read, and pos moves only on success.
  if (pos + std::size_t(digits) > text.size()) return false;
  value = 0;
  for (int i = 0; i < digits; ++i) {
    char c = text[pos + std::size_t(i)];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += std::size_t(digits);
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::string DeviceClock::LocalNowText() const {
  // The clock is read once, so the offset belongs to the very instant being written.
  Instant now = UtcNow();
  return FormatRoundTrip(now, LocalOffset(now));
}

Instant EarliestInstant() { return Instant(sys_days(year(1) / January / 1)); }

std::tm CalendarOf(Instant at, seconds offset) {
  Instant local = at + duration_cast<ClockTicks>(offset);
  // Rounds down, not towards zero, so the time within the day is never negative: one hour before
  // the 1970 epoch is day -1 at 23:00, not day 0 at -1:00.
  sys_days day = floor<days>(local);
  year_month_day ymd(day);
  auto inDay = duration_cast<std::chrono::seconds>(local - Instant(day));
  std::tm tm{};
  tm.tm_year = int(ymd.year()) - 1900;
  tm.tm_mon = int(unsigned(ymd.month())) - 1;
  tm.tm_mday = int(unsigned(ymd.day()));
  // For 3725 seconds into the day these give 1, 2 and 5, that is 01:02:05.
  tm.tm_hour = int(inDay.count() / 3600);
  tm.tm_min = int(inDay.count() / 60 % 60);
  tm.tm_sec = int(inDay.count() % 60);
  tm.tm_wday = int(weekday(day).c_encoding());
  tm.tm_yday = int((day - sys_days(ymd.year() / January / 1)).count());
  tm.tm_gmtoff = long(offset.count());
  return tm;
}

std::string FormatRoundTrip(Instant at, seconds offset) {
  Instant local = at + duration_cast<ClockTicks>(offset);
  sys_days day = floor<days>(local);
  year_month_day ymd(day);
  ClockTicks inDay = local - Instant(day);
  auto h = duration_cast<hours>(inDay);
  auto m = duration_cast<minutes>(inDay - h);
  auto s = duration_cast<std::chrono::seconds>(inDay - h - m);
  auto ticks = (inDay - h - m - s).count();
  long off = long(offset.count());
  // The sign is split off first so that the divisions work on a positive number: -5400 becomes
  // "-", 1 and 30, written "-01:30".
  char sign = off < 0 ? '-' : '+';
  if (off < 0) off = -off;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lld.%07lld%c%02ld:%02ld",
                int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()), long(h.count()),
                long(m.count()), static_cast<long long>(s.count()), static_cast<long long>(ticks),
                sign, off / 3600, (off / 60) % 60);
  return text;
}

std::optional<ParsedTime> ParseRoundTrip(std::string_view text) {
  std::size_t pos = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!Digits(text, pos, 4, y) || !Expect(text, pos, '-') || !Digits(text, pos, 2, mo) ||
      !Expect(text, pos, '-') || !Digits(text, pos, 2, d) || !Expect(text, pos, 'T') ||
      !Digits(text, pos, 2, h) || !Expect(text, pos, ':') || !Digits(text, pos, 2, mi) ||
      !Expect(text, pos, ':') || !Digits(text, pos, 2, s))
    return std::nullopt;
  std::int64_t fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    int n = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (++n > 7) return std::nullopt;
      fraction = fraction * 10 + (text[pos++] - '0');
    }
    if (n == 0) return std::nullopt;
    // Pads to seven digits so that the number counts ticks: ".5" reads as 5 and becomes 5000000
    // ticks, half a second.
    for (; n < 7; ++n) fraction *= 10;
  }
  seconds offset{0};
  if (pos < text.size() && text[pos] == 'Z') {
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    bool negative = text[pos++] == '-';
    int oh = 0, om = 0;
    if (!Digits(text, pos, 2, oh) || !Expect(text, pos, ':') || !Digits(text, pos, 2, om))
      return std::nullopt;
    // The limit is on the total of 840 minutes, so 14:00 passes and 14:01 does not.
    if (om > 59 || oh * 60 + om > 14 * 60) return std::nullopt;
    offset = seconds((oh * 60 + om) * 60);
    if (negative) offset = -offset;
  }
  if (pos != text.size()) return std::nullopt;
  year_month_day ymd{year(y), month(unsigned(mo)), day(unsigned(d))};
  // ok() refuses days the month lacks, such as 29 February 2021. Year 0 is valid to chrono, so it
  // needs its own test.
  if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  Instant local =
      Instant(sys_days(ymd)) + hours(h) + minutes(mi) + seconds(s) + ClockTicks(fraction);
  // 15:04:05 at +02:00 becomes 13:04:05 UTC.
  return ParsedTime{local - duration_cast<ClockTicks>(offset), offset};
}

}  // namespace plat
