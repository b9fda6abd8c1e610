#pragma once
// The profile as level play uses it. A level may be the first scene of a run (a tool, a test,
// `tavrolo --scene N`): the stored copy is applied before the level changes anything, so the
// first save of the level cannot overwrite the player's progress with a blank profile.
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"

inline CloudVariables* LevelProfile() {
  PlayGames::EnsureLocalLoaded();
  return CloudVariables::Instance();
}

inline void SaveLevelProgress() { PlayGames::Instance()->SaveGameStatus(); }
