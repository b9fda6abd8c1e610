/*
 * Takes the time from the system clock and the zone offset from the C library, or 0 if that
 * conversion fails.
 */
#include "platform/clock/DesktopClock.h"

#include <ctime>

namespace plat {

Instant DesktopClock::UtcNow() const {
  return std::chrono::time_point_cast<ClockTicks>(std::chrono::system_clock::now());
}

std::chrono::seconds DesktopClock::LocalOffset(Instant at) const {
  std::time_t seconds =
      std::time_t(std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count());
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return std::chrono::seconds(0);
  // This includes any daylight-saving time in force at that instant.
  return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace plat
