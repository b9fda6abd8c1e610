#include "game/level/ExtraFunctions.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/level/CoinsManager.h"
#include "game/level/ExitScript.h"
#include "game/level/LevelLinks.h"
#include "game/ui/AlertManager.h"

namespace {

void SetDescription(const std::string& text) {
  if (AlertManager* alerts = AlertManager::Instance)
    if (eng::Label* label = alerts->descriptionText.get()) label->SetText(text);
}

}  // namespace

void ExtraFunctions::SetHomeAlertDescriptions(int totalGold) {
  std::optional<int> collected =
      LevelLinks::objectsLoopLength ? LevelLinks::objectsLoopLength() : std::nullopt;
  if (!collected) {
    // Without the loop nothing counts the gold; a goal of 0 must not end the level by itself.
    eng::Console::Warn("gold goal: the level has no objects loop to count the gold");
    return;
  }
  int count = *collected;
  SetDescription("You have collected " + std::to_string(count) +
                 " Golds. \nYou need Total: " + std::to_string(totalGold) + " Golds");
  if (count < totalGold || _finished) return;
  _finished = true;
  SetDescription("Nice!\nYou have collected " + std::to_string(count) +
                 " Golds. \nYou have awarded with " + std::to_string(count) + " Coins");
  if (CoinsManager* coins = CoinsManager::Instance) coins->IncrementCoins(count);
  invokeObj.Invoke();
  if (ExitScript* exit = ExitScript::Instance) exit->ExitLevel();
}
