/*
 * Switches one vehicle between driven and idle and keeps its engine volume in step with the drive
 * stick. Awake builds the engine source and links the drive; after that, IsActive(bool) passes
 * each change on to the camera, sounds, petrol and motor. Hold latches the vehicle off, and
 * IsActive tests that latch first, so a later activation turns into a deactivation.
 */
#include "game/machines/MachineController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/core/CloudVariables.h"
#include "game/machines/MachineEfficiency.h"
#include "game/machines/MotorController.h"
#include "game/ui/AudioManager.h"

float MachineController::SoundVolume() const {
  CloudVariables* profile = _cloudVariables.get();
  return profile ? profile->SoundVolume() : 1.f;
}

void MachineController::Awake() {
  _cloudVariables = CloudVariables::Instance();
  if (!machineEfficiency) machineEfficiency = GetComponent<MachineEfficiency>();
  if (engineSound.empty()) return;  // silent vehicle; a drive then comes wired in the data

  auto* source = object()->AddComponent<eng::AudioSource>();
  source->loop = true;
  source->playOnAwake = false;
  source->clip = engineSound;
  source->volume(engineVolume * SoundVolume());
  _engineAudioSource = source;

  // The link runs both ways: this class switches the motor, and the motor reads the stick and
  // vehicleSpeed back through machineController.
  if (vehicleJoystick) {
    auto* motor = object()->GetComponentInChildren<MotorController>(true);
    motorController = motor;
    if (motor) motor->machineController = this;
  }
}

void MachineController::Update() {
  // The engine idles at its floor and grows with the throttle, whether or not we drive.
  eng::Joystick* stick = vehicleJoystick.get();
  eng::AudioSource* source = _engineAudioSource.get();
  if (!stick || !source) return;
  // With the default floor of 0.32, a stick at 0.1 gives 0.32 and one at -0.8 gives 0.8, before
  // the profile's volume scales it. engineVolume must not exceed 1, the upper bound of the clamp.
  float throttle = std::clamp(std::abs(stick->Horizontal()), engineVolume, 1.f);
  source->volume(throttle * SoundVolume());
}

void MachineController::Hold() {
  // Set before the call, so whatever reacts to the deactivation already finds the vehicle held.
  _held = true;
  IsActive(false);
}

void MachineController::IsActive(bool value) {
  if (_held) value = false;
  _isActive = value;
  if (value) {
    if (auto* cam = virtualCamera.get()) cam->object()->SetActive(true);
    StartSounds();
    if (auto* fuel = machineEfficiency.get()) fuel->IsActive(true);
    if (auto* motor = motorController.get()) motor->IsActive(true);
    onActive.Invoke();
    return;
  }
  if (auto* cam = virtualCamera.get()) cam->object()->SetActive(false);
  StopSounds();
  if (auto* fuel = machineEfficiency.get()) fuel->IsActive(false);
  if (auto* motor = motorController.get()) motor->IsActive(false);
  if (auto* stick = vehicleJoystick.get()) stick->Reset();
  for (auto& part : movingParts)
    if (auto* stick = part.movementJoystick.get()) stick->Reset();
}

void MachineController::StartSounds() {
  if (!AudioManager::IsSoundOpen()) return;
  if (!engineSound.empty())
    if (auto* source = _engineAudioSource.get()) source->Play();
  if (!movingPartSound.empty())
    for (auto& part : movingParts)
      if (auto* source = part.audioSource.get()) source->Play();
}

// Does not ask IsSoundOpen as StartSounds does, so loops already playing stop even after sound was
// switched off.
void MachineController::StopSounds() {
  if (auto* source = _engineAudioSource.get(); source && source->isPlaying()) source->Stop();
  for (auto& part : movingParts)
    if (auto* source = part.audioSource.get(); source && source->isPlaying()) source->Stop();
}
