#include "game/ui/MainMenu.h"

#include <string>

#include "engine/data/Registry.h"
#include "game/core/CloudVariables.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/PlayGames.h"

void MainMenu::Awake() {
  _coinsChanged = CloudVariables::CoinsChanged.Add([this](int coins) {
    if (auto* label = coinsText.get()) label->SetText(std::to_string(coins));
  });
}

void MainMenu::OnDestroy() { CloudVariables::CoinsChanged.Remove(_coinsChanged); }

void MainMenu::Start() {
  if (auto* label = coinsText.get())
    label->SetText(std::to_string(CloudVariables::Instance()->Coins()));
}

void MainMenu::CloseLowCoinsAlert() {
  if (auto* o = lowCoinsAlert.get()) o->SetActive(false);
}

void MainMenu::CloseFreeCoinsAlert() {
  if (auto* o = freeCoinsAlert.get()) o->SetActive(false);
}

void MainMenu::LoadLeaderBoard() { PlayGames::Instance()->ShowLeaderBoard(); }

void MainMenu::LoadAchievements() { PlayGames::Instance()->ShowAchievement(); }

void MainMenu::Register() {
  eng::Registry::Get()
      .Type<MainMenu>("MainMenu")
      .field("loadingPanel", &MainMenu::loadingPanel)
      .field("coinsText", &MainMenu::coinsText)
      .field("lowCoinsAlert", &MainMenu::lowCoinsAlert)
      .field("freeCoinsAlert", &MainMenu::freeCoinsAlert)
      .op("CloseLowCoinsAlert", &MainMenu::CloseLowCoinsAlert)
      .op("CloseFreeCoinsAlert", &MainMenu::CloseFreeCoinsAlert)
      .op("LoadLeaderBoard", &MainMenu::LoadLeaderBoard)
      .op("LoadAchievements", &MainMenu::LoadAchievements);

  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  GlobalGameManager::FindMainMenu = []() -> GlobalGameManager::MainMenuType* {
    return MainMenu::Instance;
  };
  GlobalGameManager::ShowLowCoinsAlert = [] {
    if (MainMenu::Instance)
      if (auto* o = MainMenu::Instance->lowCoinsAlert.get()) o->SetActive(true);
  };
  GlobalGameManager::ShowFreeCoinsAlert = [] {
    if (MainMenu::Instance)
      if (auto* o = MainMenu::Instance->freeCoinsAlert.get()) o->SetActive(true);
  };
}
