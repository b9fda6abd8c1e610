/*
 * Shows and hides the refuel panel and passes its buy button on to the driven vehicle's petrol.
 * OpenHealthAlert activates the panel object, OnEnable starts the timer that closes it again, and
 * InsertPetrol looks up the current vehicle at the moment of the press.
 */
#include "game/machines/MachineHealthAlert.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Report.h"
#include "game/core/RemoteVariables.h"
#include "game/level/MenuManager.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/MachineController.h"
#include "game/machines/MachineEfficiency.h"

MachineHealthAlert::~MachineHealthAlert() {
  // A newer panel may already have taken Instance over, and its pointer must survive this one's
  // destruction.
  if (Instance == this) Instance = nullptr;
}

void MachineHealthAlert::Start() {
  _carInputManager = CarInputManager::Instance;
  if (eng::Label* text = petrolCoinsText.get())
    text->SetText(std::to_string(RemoteVariables::Instance()->CoinsForPetrol()) + " COINS");
}

void MachineHealthAlert::OnEnable() {
  // A timer left from an earlier showing would close the panel before its full 8 seconds.
  if (_hideTimer) CancelInvoke(_hideTimer);
  _hideTimer = Invoke([this] { HideAlert(); }, AutoHideSeconds);
  auto& shown = eng::Report::Data()["refuelPanelShown"];
  shown = shown.is_number() ? shown.get<int>() + 1 : 1;
  eng::Console::Log("refuel panel: shown");
}

void MachineHealthAlert::HideAlert() {
  if (_hideTimer) CancelInvoke(_hideTimer);
  // Zero means no timer is pending, which both CancelInvoke guards test.
  _hideTimer = 0;
  if (object()->activeSelf()) eng::Console::Log("refuel panel: hidden");
  object()->SetActive(false);
}

void MachineHealthAlert::InsertPetrol() {
  CarInputManager* cars = _carInputManager.get();
  if (!cars) cars = CarInputManager::Instance;
  MachineController* machine = cars ? cars->currentMachineController.get() : nullptr;
  MachineEfficiency* fuel = machine ? machine->GetComponent<MachineEfficiency>() : nullptr;
  if (!fuel) return;
  // A refusal opens the low-coins offer, which puts the refuel panel away.
  if (fuel->TryInsertPetrol() == MachineEfficiency::Refuel::Refused) HideAlert();
}

void OpenHealthAlert::OpenAlert() {
  MachineHealthAlert* panel = MachineHealthAlert::Instance;
  if (!panel) {
    eng::Console::Warn("the level has no refuel panel");
    return;
  }
  panel->object()->SetActive(true);
}

void OpenHealthAlert::OnPress(const eng::Press&) {
  // Not behind the pause or end panel, nor during a cut scene.
  MenuManager* menu = MenuManager::Instance;
  // Only a press is gated here; a direct call to OpenAlert opens the panel in any state.
  if (menu && (!menu->IsPlayPanelActive() || menu->isGameOver)) return;
  OpenAlert();
}
