#include "game/minigames/Register.h"

#include "game/minigames/HourlyReward.h"

void RegisterMiniGames() { HourlyReward::Register(); }
