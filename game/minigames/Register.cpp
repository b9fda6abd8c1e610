/*
 * Runs each mini-game type's own Register in turn; the Spinner's also sets the hooks through which
 * the hub reaches it.
 */
#include "game/minigames/Register.h"

#include "game/minigames/Cards.h"
#include "game/minigames/DailyRewards.h"
#include "game/minigames/HourlyReward.h"
#include "game/minigames/MiniGamesManager.h"
#include "game/minigames/Spinner.h"

void RegisterMiniGames() {
  HourlyReward::Register();
  MiniGamesManager::Register();
  Spinner::Register();
  Cards::Register();
  DailyRewards::Register();
}
