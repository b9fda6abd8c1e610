/*
 * Runs the engine's registration and then the game modules' in a fixed order, a single time per
 * process however often it is called.
 */
#include "game/Modules.h"

#include "engine/Modules.h"
#include "game/core/Register.h"
#include "game/economy/Register.h"
#include "game/level/Register.h"
#include "game/machines/Register.h"
#include "game/minigames/Register.h"
#include "game/rating/RateGame.h"
#include "game/ui/Register.h"

namespace tavrolo {

void RegisterAllModules() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a nested call returns too.
  done = true;
  eng::RegisterEngineModules();
  RegisterCore();
  RegisterMachines();
  RegisterLevel();
  RegisterEconomy();
  RegisterUiShell();
  RateGame::Register();
  RegisterMiniGames();
}

}  // namespace tavrolo
