#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/machines/MachineController.h"
class SnackbarMessages;

// The level's vehicles and which one is driven; the arrow buttons, and the pad's shoulder
// buttons (RB next, LB previous), switch to the next or previous one, wrapping around.
class CarInputManager : public eng::Component {
 public:
  struct Car {
    eng::Handle<MachineController> carObject;
    std::vector<eng::Handle<eng::Object>> objectsToHide;
    std::vector<eng::Handle<eng::Object>> objectsToShow;
  };

  static inline CarInputManager* Instance = nullptr;

  std::vector<Car> cars;
  eng::Handle<MachineController> currentMachineController;
  int currentMachineIndex = 0;
  eng::Event<> OnVehicleChanged;

  CarInputManager();
  ~CarInputManager() override;

  // Switching does nothing once the vehicles are held.
  void ControlNextMachine();
  void ControlPreMachine();
  // The level is over: every vehicle of the scene is held (MachineController::Hold), so no
  // stick, key or pad drives or works one any more.
  void HoldVehicles();
  bool VehiclesHeld() const { return _held; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SwitchTo(int index);
  SnackbarMessages* _snackbarMessages = nullptr;
  bool _held = false;
};
