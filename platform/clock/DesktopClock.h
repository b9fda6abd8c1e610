#pragma once
// The device clock of a desktop computer: the system's real time and its time zone.
#include "platform/clock/DeviceClock.h"

namespace plat {

class DesktopClock : public DeviceClock {
 public:
  Instant UtcNow() const override;
  std::chrono::seconds LocalOffset(Instant at) const override;
  using DeviceClock::LocalOffset;
};

}  // namespace plat
