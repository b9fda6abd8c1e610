#include "game/level/ExitScript.h"

#include "engine/core/World.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/Services.h"
#include "game/level/CoinsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/LevelProfile.h"
#include "game/level/MenuManager.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/MachineController.h"
#include "game/ui/AlertManager.h"
#include "platform/analytics/Analytics.h"

ExitScript::ExitScript() { Instance = this; }

ExitScript::~ExitScript() {
  if (Instance == this) Instance = nullptr;
}

void ExitScript::Start() { _cloudVariables = LevelProfile(); }

CloudVariables& ExitScript::Profile() {
  if (!_cloudVariables) _cloudVariables = LevelProfile();
  return *_cloudVariables;
}

void ExitScript::OnContactBegin(const eng::Contact& contact) {
  // The tag that counts is the one of the body's object, whichever of its shapes touched.
  eng::Component* body = contact.otherBody.get();
  eng::Object* other = body ? body->object() : contact.other.get();
  if (!other) return;
  if (other->tag == EndTag || (!endTag.empty() && other->tag == endTag)) ExitLevel();
}

void ExitScript::ExitLevel() {
  if (isLevelExit) return;
  InitializedEffect();
  UnlockNextScene();
  ShowEndPanel();
  isLevelExit = true;
}

void ExitScript::ShowEndPanel() {
  // A deferred call, not a sequence: it must still come when the level data switches the exit
  // off (onExit hiding it, or a goal reached while it is hidden). Like every game-time wait it
  // stands still while the game is paused.
  Invoke(
      [] {
        if (MenuManager* menu = MenuManager::Instance) menu->ShowEndPanel();
      },
      waitForPanel);
}

void ExitScript::SkipLevel(int decrementCoins) {
  if (isLevelExit) return;
  CoinsManager* coins = CoinsManager::Instance;
  if (!coins) return;
  if (!coins->DecrementCoinsFromAccount(decrementCoins)) {
    Services::analytics()->Design("LowCoins:LevelSkip");
    return;
  }
  Services::analytics()->Resource(plat::ResourceFlow::Sink, ToString(GameCurrencyType::Coin),
                                  float(decrementCoins), ToString(ResourceType::LevelSkip),
                                  eng::World::Current().activeScene().name);
  InitializedEffect();
  UnlockNextScene();
  if (AlertManager* alerts = AlertManager::Instance) alerts->CloseAlert();
  if (MenuManager* menu = MenuManager::Instance) menu->ShowEndPanel();
  isLevelExit = true;
}

void ExitScript::InitializedEffect() {
  onExit.Invoke();
  if (MachineController* car = endingCar.get()) car->StopSounds();
  // The level is over: from here on nothing the player touches drives or works a vehicle.
  if (CarInputManager* cars = CarInputManager::Instance) cars->HoldVehicles();
  if (MenuManager* menu = MenuManager::Instance) menu->HidePlayPanel();
  // Level scenes play the music dimmed; the end of the level plays it at full volume.
  if (LevelLinks::changeMusicVolume) LevelLinks::changeMusicVolume(1.0f);
}

std::optional<ExitScript::LevelPlace> ExitScript::PlaceOf(int buildIndex) {
  if (buildIndex < 1 || buildIndex > 120) return std::nullopt;
  return LevelPlace{(buildIndex - 1) / 20 + 1, (buildIndex - 1) % 20 + 1};
}

void ExitScript::UnlockNextScene() {
  CloudVariables& profile = Profile();
  if (auto place = PlaceOf(eng::World::Current().activeScene().buildIndex)) {
    // Only completing the season's highest open level opens the next one.
    int unlocked = profile.LevelsUnlocked(place->season);
    if (place->level == unlocked) profile.LevelsUnlocked(place->season, unlocked + 1);
  }
  SaveLevelProgress();
}
