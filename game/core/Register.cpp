#include "game/core/Register.h"

#include "engine/data/Registry.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/RemoteVariables.h"

void RegisterCore() {
  auto& r = eng::Registry::Get();
  // The profile's values come from the save text, never from scene data.
  r.Type<CloudVariables>("CloudVariables");
  r.Type<PlayGames>("PlayGames")
      .field("autoSignInAfter", &PlayGames::autoSignInAfter)
      .field("onLoadingCompleted", &PlayGames::onLoadingCompleted)
      .op("InitializeAndLoad", &PlayGames::InitializeAndLoad)
      .op("SaveGameStatus", &PlayGames::SaveGameStatus)
      .op("ShowLeaderBoard", &PlayGames::ShowLeaderBoard)
      .op("ShowSpinnerLeaderBoard", &PlayGames::ShowSpinnerLeaderBoard)
      .op("ShowCardLeaderBoard", &PlayGames::ShowCardLeaderBoard)
      .op("ShowAchievement", &PlayGames::ShowAchievement);
  r.Type<RemoteVariables>("RemoteVariables").field("alertCanvas", &RemoteVariables::alertCanvas);
}
