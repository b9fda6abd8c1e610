#pragma once
// Advertising for tests: start-up completes only when the test says so (or never); every advert
// made is kept so the test can finish its load, raise its events in any order and see what the
// game asked of it.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/Advertising.h"

namespace plat {

class FakeBannerView : public BannerView {
 public:
  void LoadAd() override { ++loads; }
  bool IsLoaded() const override { return loaded; }
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  std::string unit;
  AdPosition position = AdPosition::TopRight;
  int loads = 0;
  bool loaded = false;
  bool visible = false;
};

class FakeInterstitialAd : public InterstitialAd {
 public:
  void LoadAd() override { ++loads; }
  bool IsLoaded() const override { return loaded; }
  void Show() override {
    if (!loaded) return;
    loaded = false;
    ++shows;
  }
  // The test's side: the load finished (with an advert or without), the viewer closed it.
  void FinishLoad(bool filled = true) { loaded = filled; }
  void Close() { OnAdClosed.Invoke(); }
  std::string unit;
  int loads = 0;
  int shows = 0;
  bool loaded = false;
};

class FakeRewardedAd : public RewardedAd {
 public:
  void LoadAd() override { ++loads; }
  bool IsLoaded() const override { return loaded; }
  void Show() override {
    if (!loaded) return;
    loaded = false;
    ++shows;
  }
  void FinishLoad(bool filled = true) { loaded = filled; }
  void Earn() { OnUserEarnedReward.Invoke(); }
  void Close() { OnAdClosed.Invoke(); }
  std::string unit;
  int loads = 0;
  int shows = 0;
  bool loaded = false;
};

class FakeAdvertising : public Advertising {
 public:
  void Initialize(InitializedCallback done) override {
    ++initializeCount_;
    pending_.push_back(std::move(done));
  }
  std::shared_ptr<BannerView> CreateBanner(const std::string& unit, AdSize,
                                           AdPosition position) override {
    auto made = std::make_shared<FakeBannerView>();
    made->unit = unit;
    made->position = position;
    banners.push_back(made);
    return made;
  }
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unit) override {
    auto made = std::make_shared<FakeInterstitialAd>();
    made->unit = unit;
    interstitials.push_back(made);
    return made;
  }
  std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unit) override {
    auto made = std::make_shared<FakeRewardedAd>();
    made->unit = unit;
    rewarded.push_back(made);
    return made;
  }

  int InitializeCount() const { return initializeCount_; }
  std::size_t PendingCount() const { return pending_.size(); }
  // Completes every start-up requested so far.
  void CompleteInitialize() {
    std::vector<InitializedCallback> ready = std::move(pending_);
    pending_.clear();
    for (InitializedCallback& done : ready) done();
  }

  std::vector<std::shared_ptr<FakeBannerView>> banners;
  std::vector<std::shared_ptr<FakeInterstitialAd>> interstitials;
  std::vector<std::shared_ptr<FakeRewardedAd>> rewarded;

 private:
  int initializeCount_ = 0;
  std::vector<InitializedCallback> pending_;
};

}  // namespace plat
