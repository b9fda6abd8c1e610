/*
 * Decides when adverts are loaded and shown, and pays coins for watched videos. Each manager holds
 * one advert object from the installed advertising service and reads the ad removal flag from the
 * profile at the moment it is needed, so a purchase counts from the next call. The banner follows
 * scene changes, while interstitials act only when called. A rewarded video goes through a longer
 * path: a showing is recorded, the earned report marks it, and a delayed call pays it by id, while
 * closing the video separately schedules a fresh advert.
 */
#include "game/economy/Adverts.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "game/core/CloudVariables.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "game/level/LevelLinks.h"
#include "game/ui/AlertManager.h"
#include "game/ui/Terms.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Settings.h"

namespace {

bool AdsRemoved() { return CloudVariables::Instance()->IsAdsPurchased(); }

void ShowMessage(const char* heading, const std::string& description) {
  // Reported before looking for the alert window, so the message is on record even in a scene that
  // has none.
  eng::Report::Append("messageAlerts", description);
  AlertManager* alert = AlertManager::Instance;
  if (!alert) {
    eng::Console::Log("message alert (no alert window in this scene): " + description);
    return;
  }
  // Its own heading and sizes: nothing of the alert shown before carries over.
  alert->ShowMessage(heading ? heading : AlertManager::DefaultHeading, description);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Banner

void Banner::Awake() {
  GenericSingletonClass::Awake();
  // A duplicate that is not the registered instance stops here, so it creates no second banner and
  // never listens for scene changes.
  if (!IsRegisteredInstance()) return;
  _bannerView = Services::advertising()->CreateBanner(
      Services::settings()->ads.bannerUnit, plat::AdSize::Banner, plat::AdPosition::TopRight);
  _world = &eng::World::Current();
  // The listener holds a handle and not a bare pointer, so a call that arrives after this object
  // is gone does nothing.
  eng::Handle<Banner> self(this);
  _sceneChangedId = _world->activeSceneChanged.Add([self](int buildIndex, const std::string&) {
    if (Banner* me = self.get()) me->OnActiveSceneChanged(buildIndex);
  });
}

void Banner::OnDestroy() {
  // A duplicate never set these fields, so nothing is removed for it.
  if (_world && _sceneChangedId) _world->activeSceneChanged.Remove(_sceneChangedId);
  _world = nullptr;
  _sceneChangedId = 0;
}

void Banner::OnActiveSceneChanged(int buildIndex) {
  // Build index 0 hides the banner whatever was bought. With ads removed every scene change hides
  // it, including a banner that was already showing.
  if (buildIndex == 0 || AdsRemoved()) {
    Hide();
    return;
  }
  // An advert that is already loaded is kept across scenes. Show follows without waiting for a new
  // load to finish.
  if (_bannerView && !_bannerView->IsLoaded()) RequestBannerIfAllowed();
  Show();
}

void Banner::RequestBannerIfAllowed() {
  if (!AdsRemoved()) RequestBanner();
}

// Does not look at ad removal; callers that must respect it use RequestBannerIfAllowed.
void Banner::RequestBanner() {
  if (_bannerView) _bannerView->LoadAd();
}

void Banner::Show() {
  if (_bannerView) _bannerView->Show();
}

void Banner::Hide() {
  if (_bannerView) _bannerView->Hide();
}

// ---------------------------------------------------------------------------------------------
// Interstitial

void Interstitial::RequestInterstitiallyIfAllowed() {
  if (!AdsRemoved()) RequestInterstitial();
}

void Interstitial::RequestInterstitial() {
  // The new advert has to be stored before LoadInterstitial runs, because that method comes back
  // here when it finds none. Any earlier advert is replaced, loaded or not.
  _interstitial =
      Services::advertising()->CreateInterstitial(Services::settings()->ads.interstitialUnit);
  LoadInterstitial();
}

void Interstitial::LoadInterstitial() {
  if (AdsRemoved()) return;
  // Made on first use, so a load never finds it missing.
  if (!_interstitial) return RequestInterstitial();
  _interstitial->LoadAd();
}

void Interstitial::ShowAd() {
  // An advert that is not ready is skipped silently, so the game carries on without a wait or a
  // message.
  if (AdsRemoved() || !_interstitial || !_interstitial->IsLoaded()) return;
  eng::Report::Append("adverts", "interstitial shown");
  _interstitial->Show();
}

// ---------------------------------------------------------------------------------------------
// RewardedVideoAd

void RewardedVideoAd::Start() {
  // The id doubles as a flag against subscribing twice.
  if (!IsRegisteredInstance() || _adsReadyId) return;
  eng::Handle<RewardedVideoAd> self(this);
  _adsReadyId = GlobalGameManager::OnMobileAdsInitialized.Add([self] {
    if (RewardedVideoAd* me = self.get()) me->CreateAndLoadRewardedAd();
  });
}

void RewardedVideoAd::OnDestroy() {
  // The event is static and outlives this object, so the subscription has to be taken back here.
  if (_adsReadyId) GlobalGameManager::OnMobileAdsInitialized.Remove(_adsReadyId);
  _adsReadyId = 0;
  if (_rewardedAd && _subscribed) {
    _rewardedAd->OnUserEarnedReward.Remove(_earnedId);
    _rewardedAd->OnAdClosed.Remove(_closedId);
  }
  _subscribed = false;
}

void RewardedVideoAd::CreateAndLoadRewardedAd() {
  // The old advert's events are dropped before it is replaced, so a late report from it cannot be
  // credited to a newer showing.
  if (_rewardedAd && _subscribed) {
    _rewardedAd->OnUserEarnedReward.Remove(_earnedId);
    _rewardedAd->OnAdClosed.Remove(_closedId);
  }
  _rewardedAd = Services::advertising()->CreateRewarded(Services::settings()->ads.rewardedUnit);
  eng::Handle<RewardedVideoAd> self(this);
  // The earned report belongs to the showing of this advert that is on screen now.
  _earnedId = _rewardedAd->OnUserEarnedReward.Add([self] {
    // Ids start at 1, so -1 matches no showing and a report without one is ignored.
    if (RewardedVideoAd* me = self.get())
      me->HandleUserEarnedReward(me->_showings.empty() ? -1 : me->_showings.back().id);
  });
  _closedId = _rewardedAd->OnAdClosed.Add([self] {
    if (RewardedVideoAd* me = self.get()) me->HandleAdClosed();
  });
  _subscribed = true;
  // Resets only the shared flag. Showings already recorded keep their own choice, so a reload
  // between the earned report and the payment does not alter what is paid.
  _giveReward = true;
  _rewardedAd->LoadAd();
}

// Both callers have checked that the advert exists and is loaded. A showing that is earned but
// still waiting for its delayed payment survives the clean-up below.
void RewardedVideoAd::StartShowing(bool giveReward) {
  _giveReward = giveReward;
  // Keep only showings that may still pay; older ones have had their chance.
  std::erase_if(_showings, [](const Showing& s) { return s.paid || !s.giveReward; });
  // Recorded before Show, so an earned report raised during that call already finds its showing.
  _showings.push_back({++_nextShowing, giveReward, false, false});
  eng::Report::Append("adverts", giveReward ? "video shown" : "video shown without reward");
  _rewardedAd->Show();
}

void RewardedVideoAd::ShowRewardedAd(bool giveReward) {
  if (_rewardedAd && _rewardedAd->IsLoaded()) {
    StartShowing(giveReward);
    return;
  }
  // Not ready: start a new load for a later try and tell the player. The request itself is not
  // remembered, so nothing plays when the load completes.
  CreateAndLoadRewardedAd();
  ShowMessage(N_("Ohh!"), N_("Video is not available right now\nTry again later!"));
}

// Unlike ShowRewardedAd, a refusal here is silent and starts no load.
void RewardedVideoAd::ShowRewardedAdIfAllowed(bool giveReward) {
  if (_rewardedAd && _rewardedAd->IsLoaded() && !AdsRemoved()) StartShowing(giveReward);
}

void RewardedVideoAd::HandleUserEarnedReward(int showing) {
  for (Showing& s : _showings) {
    // A repeated earned report for the same showing is ignored, so only one payment is scheduled.
    if (s.id != showing || s.earned) continue;
    s.earned = true;
    // The id is captured, not a pointer, because the list can change during the wait. If the video
    // closes 0.1 seconds after the report, the reload comes at 0.8 and the payment at 1, still
    // finding its showing.
    Invoke([this, showing] { PayShowing(showing); }, RewardDelay);
  }
}

void RewardedVideoAd::HandleAdClosed() {
  Invoke([this] { OnAdClosed(); }, ReloadDelay);
}

void RewardedVideoAd::OnAdClosed() {
  // A new advert for the next request; the closed one's events are let go with it.
  CreateAndLoadRewardedAd();
}

void RewardedVideoAd::GiveReward() {
  // Searches from the newest showing back and pays without waiting for the delay. The delayed call
  // then finds it paid and does nothing.
  for (auto it = _showings.rbegin(); it != _showings.rend(); ++it)
    if (it->earned && !it->paid) return PayShowing(it->id);
}

void RewardedVideoAd::PayShowing(int showing) {
  auto found = std::find_if(_showings.begin(), _showings.end(),
                            [showing](const Showing& s) { return s.id == showing; });
  if (found == _showings.end() || found->paid) return;
  // Marked before anything is handed out, so a second call for this showing stops above. A showing
  // without a reward is marked too, and ends with no coins or message.
  found->paid = true;
  if (!found->giveReward) return;
  const int coins = GlobalGameManager::VideoAdRewardCoins;
  ShowMessage(nullptr, TermFormat("Awesome!\nYou Got {0} Coins...", {std::to_string(coins)}));
  CloudVariables& profile = *CloudVariables::Instance();
  profile.Coins(profile.Coins() + coins);
  Services::analytics()->Resource(plat::ResourceFlow::Source, ToString(GameCurrencyType::Coin),
                                  float(coins), ToString(ResourceType::GamePlay), "VideoAd");
  // Saved at once, so leaving or closing the game cannot lose the reward.
  PlayGames::Instance()->SaveGameStatus();
  eng::Report::Append("videoRewards", {{"coins", coins}, {"balance", profile.Coins()}});
}
