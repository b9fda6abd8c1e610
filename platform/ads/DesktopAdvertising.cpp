#include "platform/ads/DesktopAdvertising.h"

#include <algorithm>
#include <utility>

namespace plat {

DesktopAdvertising::DesktopAdvertising(MainThreadQueue& queue, std::chrono::milliseconds initDelay)
    : queue_(queue), initDelay_(initDelay) {}

void DesktopAdvertising::Initialize(InitializedCallback done) {
  // Started once; a later caller hears when that one start-up is done, never before.
  const auto now = MainThreadQueue::Clock::now();
  if (!readyAt_) readyAt_ = now + initDelay_;
  queue_.PostAfter(std::max(MainThreadQueue::Clock::duration::zero(), *readyAt_ - now),
                   [alive = std::weak_ptr<int>(alive_), done = std::move(done)] {
                     if (!alive.expired()) done();
                   });
}

}  // namespace plat
