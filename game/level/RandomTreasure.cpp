/*
 * Decides at level start whether a treasure chest appears, rolls its reward and picks the chest
 * variant to match. Awake gathers the profile and remote settings that Start then uses, and either
 * handle is fetched again if it has gone empty. The purchase threshold is rolled once and kept in
 * the preference store, so it holds across scenes and runs.
 */
#include "game/level/RandomTreasure.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Report.h"
#include "engine/io/Prefs.h"
#include "game/core/RemoteVariables.h"
#include "game/level/LevelProfile.h"

RandomTreasure::~RandomTreasure() {
  if (Instance == this) Instance = nullptr;
}

void RandomTreasure::Awake() {
  Instance = this;
  _cloudVariables = LevelProfile();
  _remoteVariables = RemoteVariables::Instance();
}

void RandomTreasure::Start() { InstantiateTreasure(); }

int RandomTreasure::InstantiateAfterFilled() {
  int threshold = eng::Prefs::GetInt(InstantiateAfterFilledKey, 0);
  if (threshold != 0) return threshold;
  if (!_remoteVariables) _remoteVariables = RemoteVariables::Instance();
  const RemoteVariables& remote = *_remoteVariables;
  threshold = eng::Random::Range(remote.GiveChestAfterMin(), remote.GiveChestAfterMax());
  eng::Prefs::SetInt(InstantiateAfterFilledKey, threshold);
  return threshold;
}

int RandomTreasure::BoxIndexFor(int reward, int rewardMin, int rewardMax, int boxCount) {
  // Integer division; boxCount must not be 0. For rewards 0 to 100 and 3 boxes the step is 33 and
  // the bands end at 33, 66 and 99, so 66 gives box 1 and 100 falls through to box 2.
  int step = (rewardMax - rewardMin) / boxCount;
  for (int k = 0; k < boxCount; ++k)
    if (rewardMin + step * (k + 1) >= reward) return k;
  return boxCount - 1;
}

void RandomTreasure::InstantiateTreasure() {
  if (!_cloudVariables) _cloudVariables = LevelProfile();
  if (_cloudVariables->PetrolFilled() < InstantiateAfterFilled()) return;
  if (treasureBoxes.empty()) {
    eng::Console::Warn("treasure spawner \"" + object()->Path() + "\" has no chest templates");
    return;
  }
  if (!_remoteVariables) _remoteVariables = RemoteVariables::Instance();
  const RemoteVariables& remote = *_remoteVariables;
  // Stored before the chest is created, so code on the chest can already read it.
  ChestReward = eng::Random::Range(remote.GiveChestRewardMin(), remote.GiveChestRewardMax());
  int box = BoxIndexFor(ChestReward, remote.GiveChestRewardMin(), remote.GiveChestRewardMax(),
                        int(treasureBoxes.size()));
  treasureBoxes[size_t(box)].Instantiate(object());
  eng::Report::Append(
      "treasurePlaced",
      {{"reward", ChestReward},
       {"box", box},
       {"afterRefills", InstantiateAfterFilled()},
       {"rewardRange", {remote.GiveChestRewardMin(), remote.GiveChestRewardMax()}}});
}
