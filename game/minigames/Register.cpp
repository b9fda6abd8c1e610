#include "game/minigames/Register.h"

#include "game/minigames/HourlyReward.h"
#include "game/minigames/MiniGamesManager.h"

void RegisterMiniGames() {
  HourlyReward::Register();
  MiniGamesManager::Register();
}
