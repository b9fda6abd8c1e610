#pragma once
// A device clock that stands where it was set and moves only when advanced: the clock of a
// headless run started with --clock (advanced by each frame's time) and the tests' double.
// Its local offset is fixed until changed, so a test can play a daylight-saving change.
#include "platform/clock/DeviceClock.h"

namespace plat {

class ManualClock : public DeviceClock {
 public:
  ManualClock() = default;
  explicit ManualClock(const ParsedTime& start) : now_(start.instant), offset_(start.offset) {}

  Instant UtcNow() const override {
    return now_ + std::chrono::round<ClockTicks>(std::chrono::duration<double>(advanced_));
  }
  std::chrono::seconds LocalOffset(Instant) const override { return offset_; }
  using DeviceClock::LocalOffset;
  // Frame times add up unrounded, so many short frames do not drift.
  void Advance(double seconds) override {
    if (seconds > 0) advanced_ += seconds;
  }

  void Set(Instant now) {
    now_ = now;
    advanced_ = 0;
  }
  // Sets the instant and the offset from a round-trip text; false (nothing changed) if it
  // does not read.
  bool Set(std::string_view text) {
    auto parsed = ParseRoundTrip(text);
    if (!parsed) return false;
    Set(parsed->instant);
    offset_ = parsed->offset;
    return true;
  }
  void SetOffset(std::chrono::seconds offset) { offset_ = offset; }
  void Move(ClockTicks by) { now_ += by; }

 private:
  Instant now_ = Instant(std::chrono::sys_days(std::chrono::year(2026) / 1 / 1));
  std::chrono::seconds offset_{0};
  double advanced_ = 0;  // seconds of frames since the last Set
};

}  // namespace plat
