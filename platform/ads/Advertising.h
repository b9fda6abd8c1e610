#pragma once

#include <functional>

namespace plat {

// The advertising SDK. Only its start-up for now; banners, interstitials and rewarded adverts
// join it with the game's advert managers.
class Advertising {
 public:
  using InitializedCallback = std::function<void()>;

  virtual ~Advertising() = default;

  // Starts the SDK; `done` runs on the main thread once it is ready.
  virtual void Initialize(InitializedCallback done) = 0;
};

}  // namespace plat
