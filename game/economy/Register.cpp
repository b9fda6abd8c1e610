/*
 * Connects the economy code to the rest of the game in one call. RegisterEconomy makes the
 * component types known to the engine's registry by name, then fills function hooks owned by
 * RemoteVariables, LevelLinks and UiLinks, so those callers reach adverts and purchases without
 * including the economy headers. The hooks look up their target when called, so they can be set
 * before any scene object exists.
 */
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
#include "game/ui/MainMenu.h"
#include "game/ui/NewUpdateAlert.h"
#include "game/ui/UiLinks.h"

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
    // Looked up at each call, so a scene without the notice logs the text instead of showing it.
    NewUpdateAlert* notice = NewUpdateAlert::Instance();
    if (!notice) {
      eng::Console::Log("update notice (no alert window in this scene): " + text);
      return;
    }
    // Set both ways on each call, so the close button of an earlier optional notice does not stay
    // on a compulsory one.
    if (eng::Object* close = notice->close.get()) close->SetActive(closeNeeded);
    if (eng::Label* info = notice->updateInfoText.get()) info->SetText(text);
    notice->object()->SetActive(true);
  };

  // Level play reaches the interstitial through its links; it is made on first use.
  LevelLinks::loadInterstitial = [] { Interstitial::Instance()->LoadInterstitial(); };
  LevelLinks::showInterstitial = [] { Interstitial::Instance()->ShowAd(); };

  // The alert window, the low-coins offer and the home screen reach the store and the rewarded
  // video through their links.
  UiLinks::buyCoins1000 = IAPManager::BuyCoins1000;
  UiLinks::buyCoins2000 = IAPManager::BuyCoins2000;
  UiLinks::buyProduct = IAPManager::BuyProductID;
  UiLinks::price = [](const std::string& productId) -> std::optional<std::string> {
    std::string price = IAPManager::GetPrice(productId);
    // GetPrice gives an empty text before the store has started and for an id it does not know;
    // callers get no value in both cases.
    if (price.empty()) return std::nullopt;
    return price;
  };
  UiLinks::showRewardedAd = [](bool giveReward) {
    RewardedVideoAd::Instance()->ShowRewardedAd(giveReward);
  };
  UiLinks::loadInterstitial = [] { Interstitial::Instance()->LoadInterstitial(); };
  static eng::Event<>::Id pricesId = 0;
  // The kept id stops a repeated call of RegisterEconomy from subscribing again; the hooks above
  // are merely overwritten.
  if (!pricesId)
    pricesId = IAPManager::PricesUpdated.Add([] {
      if (MainMenu* menu = MainMenu::Instance) menu->SetLocalizedPrices();
    });
}
