#pragma once
// The level's refuel panel: the petrol price and a buy button that refuels the driven vehicle.
// It exists (and publishes Instance) from construction, so vehicles find the level's fuel bar
// through it while it is hidden. Each time it is shown it hides itself 8 s of game time later
// unless closed sooner. OpenHealthAlert opens it, from a press on a vehicle or a button.
// Report facts: refuelPanelShown (times opened).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Label.h"

class CarInputManager;
class LoadingBar;

class MachineHealthAlert : public eng::Component {
 public:
  static constexpr float AutoHideSeconds = 8;

  static inline MachineHealthAlert* Instance = nullptr;
  MachineHealthAlert() { Instance = this; }
  ~MachineHealthAlert() override;

  eng::Handle<eng::Label> petrolCoinsText;
  eng::Handle<LoadingBar> fuelLoadingBar;

  void Start() override;
  void OnEnable() override;

  void InsertPetrol();
  void HideAlert();
  void IncreaseService() {}  // servicing drives nothing

 private:
  eng::Handle<CarInputManager> _carInputManager;
  TimerId _hideTimer = 0;
};

// Opens the refuel panel; on a vehicle, touching the vehicle opens it too (while play is on).
class OpenHealthAlert : public eng::Component {
 public:
  void OpenAlert();
  void OnPress(const eng::Press& press) override;
};
