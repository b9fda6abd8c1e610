#pragma once
// The device's wall clock: the one way the game learns the date and time. Instants are UTC,
// counted in ticks of 100 ns (the seven fractional digits of the stored round-trip texts); the
// local offset is what the device's time zone adds to UTC at a given instant, so a change of
// daylight-saving time moves the local reading but never the instant.
//
// Rules:
// - Time comparisons (claims, waits) are made between instants, never between local readings.
// - Advance is called once per frame with the frame's unscaled duration, in seconds. The desktop
//   clock ignores it (the system keeps its own time); a manual clock moves by exactly that much,
//   so a headless run started at a given moment stays repeatable.
// - The text forms are the round-trip ISO 8601 form: "2021-06-15T15:04:05.1234567+02:00" (local
//   reading, then its offset). Reading also takes "Z" for UTC, no offset (read as UTC) and
//   fewer fractional digits, as written by hand for --clock; anything else is refused.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>

namespace plat {

using ClockTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using Instant = std::chrono::sys_time<ClockTicks>;

class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  virtual Instant UtcNow() const = 0;
  // Local time minus UTC at `at`.
  virtual std::chrono::seconds LocalOffset(Instant at) const = 0;
  virtual void Advance(double /*seconds*/) {}

  std::chrono::seconds LocalOffset() const { return LocalOffset(UtcNow()); }
  // Now as round-trip text with the local offset.
  std::string LocalNowText() const;
};

// The earliest moment the stored texts can hold: 0001-01-01T00:00:00 UTC.
Instant EarliestInstant();
// "0001-01-01T00:00:00.0000000", the text of a claim that never happened.
inline constexpr const char* kEarliestText = "0001-01-01T00:00:00.0000000";

// The calendar fields of `at` read at `offset` (tm_gmtoff set to it), for strftime.
std::tm CalendarOf(Instant at, std::chrono::seconds offset);

// `at` as the local reading at `offset`, with seven fractional digits and the offset.
std::string FormatRoundTrip(Instant at, std::chrono::seconds offset);

struct ParsedTime {
  Instant instant;              // UTC
  std::chrono::seconds offset;  // as written (0 for "Z" or none)
};
// Years 1-9999, months, days, hours 0-23, minutes and seconds 0-59, up to seven fractional
// digits, offsets up to ±14:00. None for anything else, trailing text included.
std::optional<ParsedTime> ParseRoundTrip(std::string_view text);

}  // namespace plat
