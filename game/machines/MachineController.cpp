#include "game/machines/MachineController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/core/CloudVariables.h"
#include "game/machines/MachineEfficiency.h"
#include "game/machines/MachineSounds.h"
#include "game/machines/MotorController.h"
#include "game/ui/AudioManager.h"

float MachineController::SoundVolume() const {
  CloudVariables* profile = _cloudVariables.get();
  return profile ? profile->SoundVolume() : 1.f;
}

void MachineController::Awake() {
  _cloudVariables = CloudVariables::Instance();
  // The sound switches follow the profile's load, also in a level started on its own (the
  // manager has to be listening before the profile's load completes, in the start step).
  AudioManager::Instance();
  machine_sound::SoundFacts::Get();
  if (!machineEfficiency) machineEfficiency = GetComponent<MachineEfficiency>();
  if (engineSound.empty()) return;  // silent vehicle; a drive then comes wired in the data

  auto* source = object()->AddComponent<eng::AudioSource>();
  source->loop = true;
  source->playOnAwake = false;
  source->clip = engineSound;
  source->volume(engineVolume * SoundVolume());
  _engineAudioSource = source;

  if (vehicleJoystick) {
    auto* motor = object()->GetComponentInChildren<MotorController>(true);
    motorController = motor;
    if (motor) motor->machineController = this;
  }
}

float MachineController::WheelShare() const {
  MotorController* motor = motorController.get();
  float top = std::abs(vehicleSpeed);  // its sign only says which way the stick drives
  if (!motor || top <= 0) return 0;
  float sum = 0;
  int n = 0;
  for (auto& h : motor->wheels)
    if (auto* wheel = h.get()) {
      sum += std::abs(wheel->jointSpeed());
      ++n;
    }
  return n ? sum / float(n) / top : 0.f;
}

void MachineController::Update() {
  // The engine idles at its floor; its loudness follows the stick and the wheels, its pitch
  // the wheels and the load, whether or not we drive.
  eng::Joystick* stick = vehicleJoystick.get();
  eng::AudioSource* source = _engineAudioSource.get();
  if (!stick || !source) return;
  float throttle = _isActive ? stick->Horizontal() : 0.f;
  float wheels = _isActive ? WheelShare() : 0.f;
  machine_sound::Tone tone = machine_sound::EngineTone(wheels, throttle, engineVolume);
  _enginePitch = machine_sound::EasePitch(_enginePitch, tone.pitch, eng::Time().deltaTime);
  source->pitch(_enginePitch);
  source->volume(tone.volume * SoundVolume());
  if (source->isPlaying()) machine_sound::SoundFacts::Get().Engine(_enginePitch, tone.volume);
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
    if (auto* source = _engineAudioSource.get()) {
      _enginePitch = machine_sound::IdlePitch;  // a started engine begins at idle
      source->pitch(_enginePitch);
      source->Play();
    }
  // The parts' whines start when the parts move (see the part controllers).
}

// Does not ask IsSoundOpen as StartSounds does, so loops already playing stop even after sound was
// switched off.
void MachineController::StopSounds() {
  if (auto* source = _engineAudioSource.get(); source && source->isPlaying()) source->Stop();
  for (auto& part : movingParts)
    if (auto* source = part.audioSource.get(); source && source->isPlaying()) source->Stop();
}
