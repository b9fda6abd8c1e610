/*
 * Compares the number of collected objects with a goal and writes the progress into the alert.
 * Once the goal is met it pays coins, runs the wired actions and ends the level. The goal is
 * tested only when the method is called.
 */
#include "game/level/ExtraFunctions.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/level/CoinsManager.h"
#include "game/level/ExitScript.h"
#include "game/level/LevelLinks.h"
#include "game/ui/AlertManager.h"
#include "game/ui/Terms.h"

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
  SetDescription(TermFormat("You have collected {0} Golds. \nYou need Total: {1} Golds",
                            {std::to_string(count), std::to_string(totalGold)}));
  if (count < totalGold || _finished) return;
  // Set before the payout and the wired actions, so a call made from one of them cannot pay twice.
  _finished = true;
  SetDescription(
      TermFormat("Nice!\nYou have collected {0} Golds. \nYou have awarded with {0} Coins",
                 {std::to_string(count)}));
  // Paid before the level ends, because IncrementCoins credits nothing once the game is over. With
  // a goal of 10 and 12 pieces held, the player gets 12 coins.
  if (CoinsManager* coins = CoinsManager::Instance) coins->IncrementCoins(count);
  invokeObj.Invoke();
  if (ExitScript* exit = ExitScript::Instance) exit->ExitLevel();
}
