/*
 * Enters the core components and two enums in the engine's registry, pairing each C++ member with
 * the name it is reached by, then connects the sign-in e-mail to GlobalGameManager and adds a
 * system to the world setup hooks. The registry entries are made on every call, the two
 * connections only on the first.
 */
#include "game/core/Register.h"

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "game/core/CloudVariables.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/MainLoadingBar.h"
#include "game/core/PlayGames.h"
#include "game/core/RemoteVariables.h"
#include "game/core/SceneChanger.h"
#include "game/core/Services.h"

void RegisterCore() {
  auto& r = eng::Registry::Get();
  // The profile's values come from the save text, never from scene data.
  r.Type<CloudVariables>("CloudVariables");
  // The quoted names are separate from the C++ members, so renaming a member leaves its registered
  // name as it was.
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

  // Only names are passed, without values, so their order is what ties them to the enumerators.
  r.Enum<GameCurrencyType>("GameCurrencyType", {"Coin", "Spin", "Card"});
  r.Enum<ResourceType>("ResourceType", {"IAP", "GamePlay", "MiniGames", "SeasonCompleteChest",
                                        "Petrol", "LevelSkip"});

  // Its state is the game's constants and statics; nothing of it is set in scene data.
  r.Type<GlobalGameManager>("GlobalGameManager");
  r.Type<MainLoadingBar>("MainLoadingBar")
      .field("bar", &MainLoadingBar::bar)
      .op("RemoteSettingsOnCompleted", &MainLoadingBar::RemoteSettingsOnCompleted)
      .op("PlayGamesOnLoadingCompleted", &MainLoadingBar::PlayGamesOnLoadingCompleted)
      .op("CancelLoading", &MainLoadingBar::CancelLoading);
  r.Type<SceneChanger>("SceneChanger")
      .field("animator", &SceneChanger::animator)
      .op("LoadScene", &SceneChanger::LoadScene)
      .op("OnFadeCompleted", &SceneChanger::OnFadeCompleted);

  // Both lists below are static and outlive this call: without the flag, a second call would set
  // the e-mail twice per sign-in attempt and give a world two ServicesPump systems.
  static bool hooked = false;
  if (hooked) return;
  hooked = true;
  // Every sign-in attempt hands over the player's e-mail; the setter ignores an empty one.
  PlayGames::UserEmailReceived.Add(
      [](const std::string& email) { GlobalGameManager::UserEmail(email); });
  // Nothing is created here; the system is made when the hook runs, a separate one for the world
  // passed in.
  eng::World::SetupHooks().push_back(
      [](eng::World& world) { world.AddOwnedSystem(std::make_unique<ServicesPump>()); });
}
