#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "platform/ads/Advertising.h"
#include "platform/core/MainThreadQueue.h"

namespace plat {

// The desktop's own advert provider. Its start-up takes a configured while, like a real SDK's,
// so the game's start-up order is exercised on the desktop too.
class DesktopAdvertising : public Advertising {
 public:
  DesktopAdvertising(MainThreadQueue& queue, std::chrono::milliseconds initDelay);

  void Initialize(InitializedCallback done) override;

 private:
  MainThreadQueue& queue_;
  std::chrono::milliseconds initDelay_;
  std::optional<MainThreadQueue::Clock::time_point> readyAt_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace plat
