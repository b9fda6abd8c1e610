#pragma once
// The advertising SDK: start-up, then banners, interstitials and rewarded adverts made per ad
// unit. Loads use an empty request (no targeting).
//
// Rules every backend keeps:
// - Completions and advert events reach the game on the main thread, never inside the call
//   that caused them.
// - A loaded interstitial or rewarded advert is good for one showing; load again afterwards.
// - A rewarded advert raises `OnUserEarnedReward` (at most once per showing, when the viewer
//   has watched long enough) and `OnAdClosed` (once per showing), in either order.
// - An advert the game has let go of raises nothing more.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace plat {

enum class AdSize { Banner };  // the standard banner, 320 x 50
enum class AdPosition { TopRight, Top, Bottom };

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() const = 0;
  // Nothing when none is loaded.
  virtual void Show() = 0;
  eng::Event<> OnAdClosed;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() const = 0;
  // Nothing when none is loaded.
  virtual void Show() = 0;
  eng::Event<> OnUserEarnedReward;
  eng::Event<> OnAdClosed;
};

class Advertising {
 public:
  using InitializedCallback = std::function<void()>;

  virtual ~Advertising() = default;

  // Starts the SDK; `done` runs on the main thread once it is ready.
  virtual void Initialize(InitializedCallback done) = 0;

  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unit, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unit) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unit) = 0;
};

}  // namespace plat
