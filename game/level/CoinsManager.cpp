#include "game/level/CoinsManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "game/level/LevelProfile.h"
#include "game/level/MenuManager.h"
#include "game/ui/AlertManager.h"

namespace {

// The profile's coin setter keeps the level's counter current, whoever changes the coins. One
// handler serves every wallet, and only while one exists.
int liveManagers = 0;
eng::Connection coinsChanged;  // held while any manager lives

void ShowOnCounter(int coins) {
  if (CoinsManager* manager = CoinsManager::Instance)
    if (eng::Label* text = manager->coinsText.get()) text->SetText(std::to_string(coins));
}

}  // namespace

CoinsManager::CoinsManager() {
  Instance = this;
  if (liveManagers++ == 0) coinsChanged = CloudVariables::CoinsChanged.Connect(ShowOnCounter);
}

CoinsManager::~CoinsManager() {
  if (Instance == this) Instance = nullptr;
  if (--liveManagers == 0) coinsChanged.Disconnect();
}

void CoinsManager::Start() { _cloudVariables = LevelProfile(); }

CloudVariables& CoinsManager::Profile() {
  if (!_cloudVariables) _cloudVariables = LevelProfile();
  return *_cloudVariables;
}

void CoinsManager::ShowCoins(int coins) {
  if (eng::Label* text = coinsText.get()) text->SetText(std::to_string(coins));
}

void CoinsManager::IncrementCoins(int coins) {
  // The end panel has told the player what the level paid; nothing is added behind it.
  if (MenuManager* menu = MenuManager::Instance; menu && menu->isGameOver) {
    eng::Console::Log("coins after the end panel are not credited: " + std::to_string(coins));
    return;
  }
  _coinsEarned = eng::SaturatingAdd(_coinsEarned, coins);
  CloudVariables& profile = Profile();
  profile.Coins(eng::SaturatingAdd(profile.Coins(), coins));
  ShowCoins(profile.Coins());
  SaveLevelProgress();
}

bool CoinsManager::DecrementCoinsFromAccount(int coinsToDecrement) {
  CloudVariables& profile = Profile();
  if (profile.Coins() < coinsToDecrement) {
    LowCoinsAlert::Instance()->Show();
    return false;
  }
  profile.Coins(eng::SaturatingSub(profile.Coins(), coinsToDecrement));
  ShowCoins(profile.Coins());
  return true;
}
