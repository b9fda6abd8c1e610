#include "game/economy/Register.h"

#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "game/core/RemoteVariables.h"
#include "game/economy/AdOverlay.h"
#include "game/economy/Adverts.h"
#include "game/economy/IAPManager.h"
#include "game/economy/StoreOverlay.h"
#include "game/economy/StorePanel.h"
#include "game/level/LevelLinks.h"
#include "game/ui/NewUpdateAlert.h"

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

  // The version gate's notice: closable only for an optional update.
  RemoteVariables::ShowUpdateAlert = [](bool closeNeeded, const std::string& text) {
    NewUpdateAlert* notice = NewUpdateAlert::Instance();
    if (!notice) {
      eng::Console::Log("update notice (no alert window in this scene): " + text);
      return;
    }
    if (eng::Object* close = notice->close.get()) close->SetActive(closeNeeded);
    if (eng::Label* info = notice->updateInfoText.get()) info->SetText(text);
    notice->object()->SetActive(true);
  };

  // Level play reaches the interstitial through its links; it is made on first use.
  LevelLinks::loadInterstitial = [] { Interstitial::Instance()->LoadInterstitial(); };
  LevelLinks::showInterstitial = [] { Interstitial::Instance()->ShowAd(); };
}
