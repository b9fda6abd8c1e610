#pragma once
// The home screen's store: a panel of buy buttons, each with the store's price text beside it,
// so no purchase starts without its price on screen. The labels follow IAPManager's prices and
// show "..." until the store has started.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"

class StorePanel : public eng::Component {
 public:
  static constexpr const char* NoPrice = "...";

  eng::Handle<eng::Object> panel;
  eng::Handle<eng::Label> noAdsPrice;
  eng::Handle<eng::Label> coins1000Price;
  eng::Handle<eng::Label> coins2000Price;
  eng::Handle<eng::Label> coins4500Price;
  eng::Handle<eng::Label> coins5500Price;
  eng::Handle<eng::Label> coins6500Price;
  eng::Handle<eng::Label> coins19999Price;
  eng::Handle<eng::Label> starterPackPrice;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Open();
  void Close();
  // The buttons' operations; each buys its product through IAPManager.
  void BuyNoAds();
  void BuyStarterPack();
  void BuyCoins1000();
  void BuyCoins2000();
  void BuyCoins4500();
  void BuyCoins5500();
  void BuyCoins6500();
  void BuyCoins19999();

  // Copies IAPManager's eight price texts into the labels.
  void UpdatePrices();

  static void Register();

 private:
  eng::Event<>::Id _pricesUpdated = 0;
};
