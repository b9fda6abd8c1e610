/*
 * Keeps the store panel's price labels in step with IAPManager and forwards its buttons there.
 * Awake subscribes to the price event, Start copies whatever prices exist by then, and OnDestroy
 * ends the subscription. Opening and closing only switch the panel object, while the component
 * holds the labels.
 */
#include "game/economy/StorePanel.h"

#include "engine/core/Report.h"
#include "engine/data/Registry.h"
#include "game/economy/IAPManager.h"

void StorePanel::Awake() {
  // The event is static and outlives the component, so the handler holds a handle and checks it
  // rather than keeping a bare pointer.
  eng::Handle<StorePanel> self(this);
  _pricesUpdated = IAPManager::PricesUpdated.Add([self] {
    if (StorePanel* me = self.get()) me->UpdatePrices();
  });
}

// The event fires when the store becomes ready; a panel created later would miss it and needs this
// first copy.
void StorePanel::Start() { UpdatePrices(); }

void StorePanel::OnDestroy() { IAPManager::PricesUpdated.Remove(_pricesUpdated); }

void StorePanel::UpdatePrices() {
  auto put = [](eng::Handle<eng::Label>& label, const std::string& price) {
    // A label that is not set is skipped, so a panel may show fewer than the eight prices.
    if (eng::Label* l = label.get()) l->SetText(price.empty() ? NoPrice : price);
  };
  put(noAdsPrice, IAPManager::NoAdsPrice);
  put(coins1000Price, IAPManager::Coins1000Price);
  put(coins2000Price, IAPManager::Coins2000Price);
  put(coins4500Price, IAPManager::Coins4500Price);
  put(coins5500Price, IAPManager::Coins5500Price);
  put(coins6500Price, IAPManager::Coins6500Price);
  put(coins19999Price, IAPManager::Coins19999Price);
  put(starterPackPrice, IAPManager::StarterPackPrice);
}

void StorePanel::Open() {
  if (eng::Object* o = panel.get()) o->SetActive(true);
  eng::Report::Append("storePanel", "opened");
}

void StorePanel::Close() {
  if (eng::Object* o = panel.get()) o->SetActive(false);
}

// These buttons do not check the store themselves: BuyProductID logs and returns if it has not
// started or the product is unavailable.
void StorePanel::BuyNoAds() { IAPManager::BuyNoAds(); }
void StorePanel::BuyStarterPack() { IAPManager::BuyStarterPack(); }
void StorePanel::BuyCoins1000() { IAPManager::BuyCoins1000(); }
void StorePanel::BuyCoins2000() { IAPManager::BuyCoins2000(); }
void StorePanel::BuyCoins4500() { IAPManager::BuyCoins4500(); }
void StorePanel::BuyCoins5500() { IAPManager::BuyCoins5500(); }
void StorePanel::BuyCoins6500() { IAPManager::BuyCoins6500(); }
void StorePanel::BuyCoins19999() { IAPManager::BuyCoins19999(); }

void StorePanel::Register() {
  eng::Registry::Get()
      .Type<StorePanel>("StorePanel")
      .field("panel", &StorePanel::panel)
      .field("noAdsPrice", &StorePanel::noAdsPrice)
      .field("coins1000Price", &StorePanel::coins1000Price)
      .field("coins2000Price", &StorePanel::coins2000Price)
      .field("coins4500Price", &StorePanel::coins4500Price)
      .field("coins5500Price", &StorePanel::coins5500Price)
      .field("coins6500Price", &StorePanel::coins6500Price)
      .field("coins19999Price", &StorePanel::coins19999Price)
      .field("starterPackPrice", &StorePanel::starterPackPrice)
      .op("Open", &StorePanel::Open)
      .op("Close", &StorePanel::Close)
      .op("UpdatePrices", &StorePanel::UpdatePrices)
      .op("BuyNoAds", &StorePanel::BuyNoAds)
      .op("BuyStarterPack", &StorePanel::BuyStarterPack)
      .op("BuyCoins1000", &StorePanel::BuyCoins1000)
      .op("BuyCoins2000", &StorePanel::BuyCoins2000)
      .op("BuyCoins4500", &StorePanel::BuyCoins4500)
      .op("BuyCoins5500", &StorePanel::BuyCoins5500)
      .op("BuyCoins6500", &StorePanel::BuyCoins6500)
      .op("BuyCoins19999", &StorePanel::BuyCoins19999);
}
