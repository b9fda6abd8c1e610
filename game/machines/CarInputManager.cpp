/*
 * One vehicle of the list is active at a time, and the other systems are told when that changes.
 * Awake picks the first, Start activates it, and the pad keys or the public Control methods choose
 * a neighbour's index for SwitchTo, which does the whole handover. HoldVehicles ends this for good
 * by setting _held, which both Control methods check.
 */
#include "game/machines/CarInputManager.h"

#include "engine/core/Object.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/level/SnackbarMessages.h"
#include "game/machines/MachineController.h"

CarInputManager::CarInputManager() { Instance = this; }

CarInputManager::~CarInputManager() {
  // If a newer manager has taken over Instance, destroying the older one leaves it alone.
  if (Instance == this) Instance = nullptr;
}

void CarInputManager::Awake() {
  currentMachineIndex = 0;
  if (!cars.empty()) currentMachineController = cars[0].carObject;
}

void CarInputManager::Start() {
  // Every vehicle of the level has been created by now, with its sounds and motor link.
  if (auto* machine = currentMachineController.get()) machine->IsActive(true);
  _snackbarMessages = SnackbarMessages::Instance;
  eng::Report::Append("activeVehicle", currentMachineIndex);  // what a headless run shows
}

void CarInputManager::Update() {
  if (eng::Input::GetKeyDown("Pad RB")) ControlNextMachine();
  if (eng::Input::GetKeyDown("Pad LB")) ControlPreMachine();
}

void CarInputManager::ControlNextMachine() {
  if (cars.empty() || _held) return;
  int next = currentMachineIndex + 1;
  // With three vehicles, index 2 goes to 3 and wraps to 0.
  if (next == int(cars.size())) next = 0;
  SwitchTo(next);
}

void CarInputManager::ControlPreMachine() {
  if (cars.empty() || _held) return;
  int previous = currentMachineIndex - 1;
  if (previous < 0) previous = int(cars.size()) - 1;
  SwitchTo(previous);
}

void CarInputManager::SwitchTo(int index) {
  // The old vehicle goes off before the new one comes on, so in a list of one the same vehicle
  // still ends active.
  if (auto* machine = currentMachineController.get()) machine->IsActive(false);
  currentMachineIndex = index;
  Car& car = cars[index];
  currentMachineController = car.carObject;
  if (auto* machine = currentMachineController.get()) machine->IsActive(true);
  for (auto& h : car.objectsToHide)
    if (auto* o = h.get()) o->SetActive(false);
  // Showing comes after hiding, so an object in both lists ends up visible.
  for (auto& h : car.objectsToShow)
    if (auto* o = h.get()) o->SetActive(true);
  if (SnackbarMessages* messages = SnackbarMessages::Instance) messages->MachineChanged(index);
  eng::Report::Append("activeVehicle", index);
  // Listeners run last and already find the new index and controller in place.
  if (OnVehicleChanged.HasSubscribers()) OnVehicleChanged.Invoke();
}

void CarInputManager::HoldVehicles() {
  _held = true;
  // Every vehicle of the scene, also one the level data left out of the list.
  for (MachineController* machine :
       eng::World::Current().FindObjectsOfType<MachineController>(true))
    machine->Hold();
  eng::Report::Set("vehiclesHeld", true);  // what a headless run shows
}
