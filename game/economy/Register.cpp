#include "game/economy/Register.h"

#include "engine/data/Registry.h"
#include "game/economy/IAPManager.h"
#include "game/economy/StorePanel.h"

void RegisterEconomy() {
  auto& r = eng::Registry::Get();
  r.Type<IAPManager>("IAPManager").field("onUpdatePrizes", &IAPManager::onUpdatePrizes);
  StorePanel::Register();
}
