#pragma once
// The three advert managers over the advertising SDK. Banners and interstitials stay away once
// the player has bought ad removal (the profile's IsAdsPurchased); rewarded videos stay
// available when the player asks for one, since they pay coins, and only
// ShowRewardedAdIfAllowed respects ad removal.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/core/GenericSingletonClass.h"
#include "platform/ads/Advertising.h"

// A banner in the top-right corner. Until the audio and settings module shows and hides it by
// scene, it does so itself: hidden on the home screen, requested and shown elsewhere unless ads
// were removed.
class Banner : public GenericSingletonClass<Banner> {
 public:
  void Awake() override;
  void OnDestroy() override;

  void RequestBannerIfAllowed();
  void RequestBanner();
  void Show();
  void Hide();

  plat::BannerView* BannerView() const { return _bannerView.get(); }

 private:
  void OnActiveSceneChanged(int buildIndex);

  std::shared_ptr<plat::BannerView> _bannerView;
  eng::World* _world = nullptr;
  eng::Event<int, const std::string&>::Id _sceneChangedId = 0;
};

// Full-screen adverts between levels.
class Interstitial : public GenericSingletonClass<Interstitial> {
 public:
  void RequestInterstitiallyIfAllowed();
  void RequestInterstitial();
  void LoadInterstitial();
  void ShowAd();

  plat::InterstitialAd* Advert() const { return _interstitial.get(); }

 private:
  std::shared_ptr<plat::InterstitialAd> _interstitial;
};

// Videos the player chooses to watch for VideoAdRewardCoins coins. Each showing pays at most
// once, and only if it was asked for with giveReward; the choice is taken when the video starts,
// so a later request or a fresh load cannot change what an earlier showing pays. The coins are
// saved at once.
class RewardedVideoAd : public GenericSingletonClass<RewardedVideoAd> {
 public:
  static constexpr float RewardDelay = 1.f;   // seconds after the earned report
  static constexpr float ReloadDelay = 0.7f;  // seconds after the video closed

  // Whether the next earned reward pays; kept for callers that read it. Each showing keeps its
  // own copy taken when it started.
  static inline bool _giveReward = true;

  void Start() override;
  void OnDestroy() override;

  void CreateAndLoadRewardedAd();
  void ShowRewardedAd(bool giveReward);
  void ShowRewardedAdIfAllowed(bool giveReward);
  // Pays the showing that last reported an earned reward, once.
  void GiveReward();

  plat::RewardedAd* Advert() const { return _rewardedAd.get(); }

 private:
  struct Showing {
    int id = 0;
    bool giveReward = true;
    bool earned = false;
    bool paid = false;
  };
  void StartShowing(bool giveReward);
  void HandleUserEarnedReward(int showing);
  void HandleAdClosed();
  void OnAdClosed();
  void PayShowing(int showing);

  std::shared_ptr<plat::RewardedAd> _rewardedAd;
  eng::Event<>::Id _earnedId = 0;
  eng::Event<>::Id _closedId = 0;
  eng::Event<>::Id _adsReadyId = 0;
  bool _subscribed = false;
  int _nextShowing = 0;
  // Showings whose reward may still come (at most a couple at a time).
  std::vector<Showing> _showings;
};
