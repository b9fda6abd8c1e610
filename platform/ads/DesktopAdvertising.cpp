#include "platform/ads/DesktopAdvertising.h"

#include <utility>

namespace plat {

DesktopAdvertising::DesktopAdvertising(MainThreadQueue& queue,
                                       std::chrono::milliseconds initDelay)
    : queue_(queue), initDelay_(initDelay) {}

void DesktopAdvertising::Initialize(InitializedCallback done) {
  // Started once; later callers hear at the next frame that it is ready.
  auto delay = initialized_ ? std::chrono::milliseconds(0) : initDelay_;
  initialized_ = true;
  queue_.PostAfter(delay, [alive = std::weak_ptr<int>(alive_), done = std::move(done)] {
    if (!alive.expired()) done();
  });
}

}  // namespace plat
