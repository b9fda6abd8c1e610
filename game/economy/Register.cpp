#include "game/economy/Register.h"

#include "engine/data/Registry.h"
#include "game/economy/AdOverlay.h"
#include "game/economy/Adverts.h"
#include "game/economy/IAPManager.h"
#include "game/economy/StoreOverlay.h"
#include "game/economy/StorePanel.h"
#include "game/level/LevelLinks.h"

void RegisterEconomy() {
  auto& r = eng::Registry::Get();
  r.Type<IAPManager>("IAPManager").field("onUpdatePrizes", &IAPManager::onUpdatePrizes);
  StorePanel::Register();
  StoreOverlay::Register();

  r.Type<Banner>("Banner");
  r.Type<Interstitial>("Interstitial");
  r.Type<RewardedVideoAd>("RewardedVideoAd");
  r.Type<AdButtons>("AdButtons")
      .op("ShowRewardedAd", &AdButtons::ShowRewardedAd)
      .op("ShowRewardedAdIfAllowed", &AdButtons::ShowRewardedAdIfAllowed)
      .op("RequestBannerIfAllowed", &AdButtons::RequestBannerIfAllowed)
      .op("RequestInterstitiallyIfAllowed", &AdButtons::RequestInterstitiallyIfAllowed)
      .op("LoadInterstitial", &AdButtons::LoadInterstitial)
      .op("ShowInterstitial", &AdButtons::ShowInterstitial);
  AdOverlay::Register();

  // Level play reaches the interstitial through its links; it is made on first use.
  LevelLinks::loadInterstitial = [] { Interstitial::Instance()->LoadInterstitial(); };
  LevelLinks::showInterstitial = [] { Interstitial::Instance()->ShowAd(); };
}
