#pragma once
// The desktop's own advert provider. Its start-up and every load take a configured while, like
// a real SDK's; a configured share of loads get an advert (and a switch makes every load fail).
// The game draws what it shows: a banner strip while a loaded banner is shown, and over the
// whole window an interstitial or a video with a countdown. A video pays (OnUserEarnedReward)
// when its countdown ends; a tap or the back key closes either at any time (CloseShowing). A
// run that watches by itself (headless) closes the advert when the countdown ends, and its
// start-up and loads take no time, so such runs repeat exactly whatever the machine's speed.
// Countdowns run on the real frame time the game passes to Tick, so a paused game still plays
// its advert.
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/Advertising.h"
#include "platform/core/MainThreadQueue.h"

namespace plat {

struct Settings;

struct DesktopAdsOptions {
  std::chrono::milliseconds initDelay{0};
  std::chrono::milliseconds loadDelay{0};
  int fillPercent = 100;
  float interstitialSeconds = 3;
  float videoSeconds = 5;
  bool failLoads = false;

  static DesktopAdsOptions From(const Settings& settings);
};

class DesktopAdvertising : public Advertising {
 public:
  DesktopAdvertising(MainThreadQueue& queue, DesktopAdsOptions options);
  DesktopAdvertising(MainThreadQueue& queue, std::chrono::milliseconds initDelay);
  ~DesktopAdvertising() override;

  void Initialize(InitializedCallback done) override;
  std::shared_ptr<BannerView> CreateBanner(const std::string& unit, AdSize size,
                                           AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unit) override;
  std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unit) override;

  struct BannerState {
    std::string unit;
    AdPosition position = AdPosition::TopRight;
  };
  // The banner on screen, if any.
  std::optional<BannerState> VisibleBanner() const;

  struct Showing {
    std::string unit;
    bool rewarded = false;
    float seconds = 0;    // how long it runs
    float remaining = 0;  // of the countdown; 0 once done
    bool earned = false;
  };
  // The full-window advert being shown, if any.
  std::optional<Showing> CurrentShowing() const;
  // Advances the countdown by `seconds` of real time; raises the advert's events when due.
  void Tick(float seconds);
  // The viewer closes the advert (tap or back key).
  void CloseShowing();
  void SetWatchesByItself(bool value);

  class Banner;
  class Interstitial;
  class Rewarded;

 private:
  friend class Banner;
  friend class Interstitial;
  friend class Rewarded;
  struct Loadable;

  void Load(const std::shared_ptr<Loadable>& ad, const std::string& unit);
  bool Begin(const std::shared_ptr<Loadable>& ad, const std::string& unit, bool rewarded);

  MainThreadQueue& queue_;
  DesktopAdsOptions options_;
  std::optional<MainThreadQueue::Clock::time_point> readyAt_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::mt19937 fill_{20240611u};
  bool watchesByItself_ = false;
  std::vector<std::weak_ptr<Banner>> banners_;
  struct Current {
    std::weak_ptr<Loadable> ad;
    Showing showing;
  };
  std::optional<Current> current_;
};

}  // namespace plat
