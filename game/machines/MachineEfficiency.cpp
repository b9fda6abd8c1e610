/*
 * Burns a vehicle's petrol as seconds of driving left and derives from them the whole percentage
 * that the bar, slider and profile receive. Start loads the seconds from the stored percentage,
 * Update counts them down while the vehicle is active, and TryInsertPetrol sells a full tank. At
 * empty, Update switches the vehicle off through MachineController, which calls back into IsActive
 * here; a refuel can switch it on again by the same path. _stoppedEmpty carries the reason for the
 * stop from one to the other.
 */
#include "game/machines/MachineEfficiency.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Report.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/core/GlobalGameManager.h"
#include "game/core/PlayGames.h"
#include "game/core/RemoteVariables.h"
#include "game/core/Services.h"
#include "game/level/CoinsManager.h"
#include "game/level/LevelProfile.h"
#include "game/level/MenuManager.h"
#include "game/level/SnackbarMessages.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/LoadingBar.h"
#include "game/machines/MachineController.h"
#include "game/machines/MachineHealthAlert.h"
#include "platform/analytics/Analytics.h"

namespace {
constexpr float SaveGuardSeconds = 1.5f;
}

// Start, Update and TryInsertPetrol test this before they divide by petrolTime or index
// Machines(); SavePercentage relies on Update having done so.
bool MachineEfficiency::Usable() const {
  return efficiencyData && efficiencyData->petrolTime > 0 && efficiencyData->machineNumber >= 0 &&
         efficiencyData->machineNumber < int(CloudVariables::MachineSlots) && _cloudVariables;
}

// Activation clears the empty stop even without a refuel; if the tank is still at 0, the next
// Update stops the vehicle and sets the flag again.
void MachineEfficiency::IsActive(bool value) {
  _isActive = value;
  if (value) _stoppedEmpty = false;
}

void MachineEfficiency::Start() {
  _machineController = GetComponent<MachineController>();
  _cloudVariables = LevelProfile();
  if (MachineHealthAlert* panel = MachineHealthAlert::Instance) _loadingBar = panel->fuelLoadingBar;
  _remoteVariables = RemoteVariables::Instance();
  _menuManager = MenuManager::Instance;
  _snackbarMessages = SnackbarMessages::Instance;
  if (!Usable()) {
    eng::Console::Warn("petrol: " + object()->name +
                       (efficiencyData ? " has a record outside the profile's slots or without a "
                                         "petrol time; it burns no petrol"
                                       : " has no efficiency record; it burns no petrol"));
    return;
  }
  _currentMachineEfficiencyData = _cloudVariables->Machines()[efficiencyData->machineNumber];
  int p = std::clamp(_currentMachineEfficiencyData.Petrol, 0, 100);
  // A petrolTime of 200 and a stored 40 percent give 80 seconds.
  _remainingPetrolTime = float(efficiencyData->petrolTime) / 100.f * float(p);
  _petrolTimeUsed = efficiencyData->petrolTime;
  // The tank is known before the first frame, so a refuel now is judged on what is stored.
  _currentPetrolPercentage = p;
  // Vehicles that found the same panel share this bar, so the last one to start shows its level
  // until an active one's Update writes its own.
  if (LoadingBar* bar = _loadingBar.get()) bar->percentage = float(p);
}

void MachineEfficiency::SavePercentage(int percentage) {
  _isSaved = true;
  // Once the guard opens, a percentage that has not changed yet is stored again: at a petrolTime
  // of 200 one percent lasts 2 seconds, so 40 can be saved twice.
  Invoke([this] { _isSaved = false; }, SaveGuardSeconds);
  _cloudVariables->Machines()[efficiencyData->machineNumber].Petrol = percentage;
  PlayGames::SaveInLocal();
  // Repeated saves of one value are reported once.
  if (percentage != _lastReportedSave) {
    _lastReportedSave = percentage;
    eng::Report::Append("petrolSaved", percentage);
  }
}

void MachineEfficiency::Update() {
  if (!Usable()) return;
  // Remote settings may retune the kind during the level: the tank keeps its level and burns
  // at the new rate from now on (the percentage never jumps past 100).
  if (efficiencyData->petrolTime != _petrolTimeUsed && _petrolTimeUsed > 0) {
    // With 80 of 200 seconds left, a new petrolTime of 100 gives 40 seconds, still 40 percent.
    // This comes before the _isActive test, so vehicles standing idle are rescaled too.
    _remainingPetrolTime *= float(efficiencyData->petrolTime) / float(_petrolTimeUsed);
    _petrolTimeUsed = efficiencyData->petrolTime;
  }
  if (!_isActive) return;
  // Never below 0: a frame that jumps past the end still leaves an empty tank to save.
  _remainingPetrolTime = std::max(0.f, _remainingPetrolTime - eng::Time().deltaTime);
  // Truncation makes anything under one percent count as empty: 1.9 of 200 seconds is 0.95
  // percent, which becomes 0.
  int percentage = _remainingPetrolTime > 0
                       ? int(_remainingPetrolTime / float(efficiencyData->petrolTime) * 100.f)
                       : 0;
  percentage = std::clamp(percentage, 0, 100);
  _currentPetrolPercentage = percentage;
  if (LoadingBar* bar = _loadingBar.get()) bar->percentage = float(percentage);
  eng::Report::Set("petrolPercent", percentage);

  MenuManager* menu = _menuManager ? _menuManager.get() : MenuManager::Instance;
  if (percentage == 0) {
    MachineController* machine = _machineController.get();
    // This call also turns the camera off, so the camera can be switched back on only after it.
    // With _isActive false, later frames return early and the empty-tank steps run once per
    // activation.
    if (machine) machine->IsActive(false);
    _isActive = false;
    _stoppedEmpty = true;
    // The camera stays on the stopped vehicle instead of drifting to another.
    if (machine)
      if (eng::VirtualCamera* cam = machine->virtualCamera.get()) cam->object()->SetActive(true);
    SnackbarMessages* guide =
        _snackbarMessages ? _snackbarMessages.get() : SnackbarMessages::Instance;
    if (guide) guide->PetrolLow();
    if (menu)
      if (eng::Object* button = menu->petrolEmptyBtn.get()) button->SetActive(true);
    eng::Report::Set("petrolEmpty", object()->name);
    eng::Console::Log("petrol: " + object()->name + " has run out of petrol and stopped");
  }
  if (menu)
    if (eng::Slider* slider = menu->PetrolSlider.get())
      slider->value(std::clamp(float(percentage) / 100.f, 0.f, 1.f));
  // An empty tank is always stored, even inside the guard of the tenth saved just before it.
  if (percentage % 10 == 0 && _remainingPetrolTime >= 0 && (!_isSaved || percentage == 0))
    SavePercentage(percentage);
}

MachineEfficiency::Refuel MachineEfficiency::TryInsertPetrol() {
  if (!Usable()) {
    eng::Console::Warn("petrol: " + object()->name + " takes no petrol");
    // NotNeeded rather than Refused leaves the refuel panel open, since the panel hides itself on
    // Refused.
    return Refuel::NotNeeded;
  }
  if (_currentPetrolPercentage >= 90) return Refuel::NotNeeded;
  RemoteVariables* remote = _remoteVariables ? _remoteVariables.get() : RemoteVariables::Instance();
  int price = remote->CoinsForPetrol();
  if (price < 0) {
    eng::Console::Warn("petrol: a price of " + std::to_string(price) +
                       " coins is not a price; no refuel");
    return Refuel::Refused;
  }
  CoinsManager* coins = CoinsManager::Instance;
  if (!coins) {
    eng::Console::Warn("petrol: the level has no coin wallet to pay from; no refuel");
    return Refuel::Refused;
  }
  // Payment is the last step that can refuse: the refusals up to here leave the tank and its
  // stored level unchanged, and everything below assumes the coins are paid.
  if (!coins->DecrementCoinsFromAccount(price)) {
    Services::analytics()->Design("LowCoins:Petrol");
    eng::Report::Set("lowCoinsPetrol", true);
    eng::Console::Log("petrol: too few coins for " + std::to_string(price) + "; no refuel");
    return Refuel::Refused;
  }
  MachineController* machine = _machineController.get();
  std::string vehicle = machine ? ToString(machine->vehicleName) : object()->name;
  Services::analytics()->Resource(plat::ResourceFlow::Sink, ToString(GameCurrencyType::Coin),
                                  float(price), ToString(ResourceType::Petrol), vehicle);
  CloudVariables& profile = *_cloudVariables;
  profile.Machines()[efficiencyData->machineNumber].Petrol = 100;
  profile.PetrolFilled(profile.PetrolFilled() + 1);
  // The seconds and their reference are set together; had _petrolTimeUsed kept an old 200 while
  // the record says 100, the next Update would halve the tank just bought.
  _remainingPetrolTime = float(efficiencyData->petrolTime);
  _petrolTimeUsed = efficiencyData->petrolTime;
  _currentPetrolPercentage = 100;  // a second press in the same frame pays nothing
  if (LoadingBar* bar = _loadingBar.get()) bar->percentage = 100;
  SnackbarMessages* guide =
      _snackbarMessages ? _snackbarMessages.get() : SnackbarMessages::Instance;
  if (guide) guide->PetrolFill();
  PlayGames::Instance()->SaveGameStatus();
  MenuManager* menu = _menuManager ? _menuManager.get() : MenuManager::Instance;
  if (menu)
    if (eng::Object* button = menu->petrolEmptyBtn.get()) button->SetActive(false);
  eng::Report::Set("petrolFilled", profile.PetrolFilled());
  eng::Report::Set("coinsAfterRefuel", profile.Coins());
  eng::Console::Log("petrol: " + vehicle + " refuelled for " + std::to_string(price) + " coins");

  // Only the vehicle the empty tank stopped starts again, and only while it is driven and play
  // is on: a pause, a cut scene or the level's end keeps it still.
  CarInputManager* cars = CarInputManager::Instance;
  bool driven = !cars || cars->currentMachineController.get() == machine;
  bool playing = !menu || (menu->IsPlayPanelActive() && !menu->isGameOver);
  // _stoppedEmpty is cleared by this activation, not by the refuel itself; when a condition fails,
  // the flag stays set until the vehicle is next activated.
  if (!_isActive && _stoppedEmpty && driven && playing && machine && !machine->IsHeld())
    machine->IsActive(true);
  return Refuel::Filled;
}
