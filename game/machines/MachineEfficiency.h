#pragma once
// A vehicle's petrol. It burns while the vehicle is the driven one; the tank lasts the kind's
// petrolTime seconds of driving (game time, so nothing burns while the game is paused). The
// level is a whole percentage, truncated, shown in the level's fuel bar and petrol slider and
// stored in the profile's slot machineNumber.
// Rules:
// - The tank starts from the stored percentage before the first frame, so a full tank is
//   never refuelled (and charged for) by mistake.
// - At 0 % the vehicle stops (its camera stays on it), the guide says the tank is empty and
//   the empty-tank button shows. That state ends only with a refuel.
// - Each multiple of 10 % reached is saved locally (at most once per 1.5 s of game time); 0 %
//   is always saved, also inside that guard and when the last frame jumps past the end.
// - A refuel below 90 % costs CoinsForPetrol coins (remote settings, 8 unless tuned), fills the
//   tank, counts PetrolFilled and saves the profile fully. Too few coins: the low-coins offer
//   and "LowCoins:Petrol", nothing else changes. A negative price refuses the refuel.
// - A refuel restarts the vehicle only when the empty tank stopped it, it is still the driven
//   vehicle and play is on (never one held by a pause, a cut scene or the level's end).
// - A record retuned during the level (remote settings) keeps the tank's level; only the rate
//   changes.
// - No record, or a record refused by its file check: the vehicle burns no petrol.
// Report facts (headless runs): petrolPercent (driven vehicle), petrolSaved (each saved tenth),
// petrolEmpty, petrolFilled, coinsAfterRefuel, lowCoinsPetrol.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/CloudVariables.h"
#include "game/core/EfficiencyData.h"

class LoadingBar;
class MachineController;
class MenuManager;
class RemoteVariables;
class SnackbarMessages;

class MachineEfficiency : public eng::Component {
 public:
  std::shared_ptr<EfficiencyData> efficiencyData;

  // The vehicle's activation switches burning on and off.
  virtual bool IsActive() const { return _isActive; }
  virtual void IsActive(bool value);
  void Activated() { IsActive(true); }
  void Deactivated() { IsActive(false); }

  void InsertPetrol() { TryInsertPetrol(); }
  enum class Refuel { Filled, NotNeeded, Refused };
  Refuel TryInsertPetrol();

  void Start() override;
  void Update() override;

  int CurrentPetrolPercentage() const { return _currentPetrolPercentage; }
  float RemainingPetrolTime() const { return _remainingPetrolTime; }
  // The empty tank stopped the vehicle and no refuel has happened since.
  bool StoppedEmpty() const { return _stoppedEmpty; }

 protected:
  bool _isActive = false;

 private:
  bool Usable() const;
  void SavePercentage(int percentage);

  eng::Handle<CloudVariables> _cloudVariables;
  MachineEfficiencyData _currentMachineEfficiencyData;
  eng::Handle<LoadingBar> _loadingBar;
  float _remainingPetrolTime = 0;
  eng::Handle<MachineController> _machineController;
  eng::Handle<RemoteVariables> _remoteVariables;
  bool _isSaved = false;
  int _currentPetrolPercentage = 0;
  eng::Handle<MenuManager> _menuManager;
  eng::Handle<SnackbarMessages> _snackbarMessages;
  bool _started = false;
  bool _stoppedEmpty = false;
  int _lastReportedSave = -1;
  int _petrolTimeUsed = 0;  // the petrolTime _remainingPetrolTime was measured against
};
