#include "game/level/Register.h"

#include <string>
#include <vector>

#include "engine/data/Registry.h"
#include "game/level/CoinsIncrementer.h"
#include "game/level/CoinsManager.h"
#include "game/level/CutSceneManager.h"
#include "game/level/ExitScript.h"
#include "game/level/ExtraFunctions.h"
#include "game/level/MenuManager.h"
#include "game/level/RandomTreasure.h"
#include "game/level/SnackbarMessageController.h"
#include "game/level/SnackbarMessages.h"
#include "game/machines/MachineController.h"
#include "game/ui/UiLinks.h"

void RegisterLevel() {
  auto& r = eng::Registry::Get();
  // The alert window's skip button pays through the level's exit.
  UiLinks::skipLevel = [](int coins) {
    if (ExitScript* exit = ExitScript::Instance) exit->SkipLevel(coins);
  };
  r.Type<SnackbarMessages>("SnackbarMessages");
  using Zone = SnackbarMessageController;
  r.Enum<Zone::Tag>("Tag", Zone::TagNames());
  r.Enum<Zone::TriggerEvent>("TriggerEvent", {"TriggerEnter", "TriggerExit", "InvokeByUi"});
  r.Type<Zone>("SnackbarMessageController")
      .field("taskIndex", &Zone::taskIndex)
      .field("messageIndex", &Zone::messageIndex)
      .field("invokeOnSelectedEvent", &Zone::invokeOnSelectedEvent)
      .field("tags", &Zone::tags)
      .field("onTrigger", &Zone::onTrigger)
      .op("TriggerMessage", &Zone::TriggerMessage);

  r.Record<CoinType>("CoinType")
      .field("name", &CoinType::name)
      .field("increment", &CoinType::increment)
      .field("sound", &CoinType::sound)
      .field("effectTemplate", &CoinType::effectTemplate);
  r.Type<CoinsManager>("CoinsManager")
      .field("coinsText", &CoinsManager::coinsText)
      .field("coinTypes", &CoinsManager::coinTypes)
      .op("IncrementCoins", &CoinsManager::IncrementCoins);
  r.Type<CoinsIncrementer>("CoinsIncrementer");
  r.Type<RandomTreasure>("RandomTreasure")
      .field("treasureBoxes", &RandomTreasure::treasureBoxes,
             std::function<std::string(const std::vector<TemplateRef>&)>(
                 [](const std::vector<TemplateRef>& boxes) {
                   return std::string(boxes.empty() ? "needs at least one chest template" : "");
                 }));

  r.Type<MenuManager>("MenuManager")
      .field("pausedPanel", &MenuManager::pausedPanel)
      .field("playPanel", &MenuManager::playPanel)
      .field("endPanel", &MenuManager::endPanel)
      .field("petrolEmptyBtn", &MenuManager::petrolEmptyBtn)
      .field("PetrolSlider", &MenuManager::PetrolSlider)
      .field("pausedMenuLevelName", &MenuManager::pausedMenuLevelName)
      .field("gameOverMenuLevelName", &MenuManager::gameOverMenuLevelName)
      .op("PauseGame", &MenuManager::PauseGame)
      .op("PlayGame", &MenuManager::PlayGame)
      .op("ShowHome", &MenuManager::ShowHome)
      .op("RestartScene", &MenuManager::RestartScene)
      .op("LoadScene", &MenuManager::LoadScene)
      .op("HidePlayPanel", &MenuManager::HidePlayPanel)
      .op("ShowEndPanel", &MenuManager::ShowEndPanel)
      .op("InvertMusic", &MenuManager::InvertMusic)
      .op("InvertSound", &MenuManager::InvertSound)
      .op("PauseCurrentVehicle", &MenuManager::PauseCurrentVehicle)
      .op("ResumeCurrentVehicle", &MenuManager::ResumeCurrentVehicle)
      .op("CutSceneStart", &MenuManager::CutSceneStart)
      .op("CutSceneEnd", &MenuManager::CutSceneEnd);
  r.Type<ExitScript>("ExitScript")
      .field("waitForPanel", &ExitScript::waitForPanel,
             std::function<std::string(const float&)>([](const float& seconds) {
               return std::string(seconds >= 0 ? "" : "must not be negative");
             }))
      .field("endingCar", &ExitScript::endingCar)
      .field("endTag", &ExitScript::endTag)
      .field("onExit", &ExitScript::onExit)
      .op("ExitLevel", &ExitScript::ExitLevel)
      .op("SkipLevel", &ExitScript::SkipLevel);
  r.Type<CutSceneManager>("CutSceneManager")
      .op("CutSceneStart", &CutSceneManager::CutSceneStart)
      .op("CutSceneEnd", &CutSceneManager::CutSceneEnd);
  r.Type<ExtraFunctions>("ExtraFunctions")
      .field("invokeObj", &ExtraFunctions::invokeObj)
      .op("SetHomeAlertDescriptions", &ExtraFunctions::SetHomeAlertDescriptions);
}
