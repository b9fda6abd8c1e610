/*
 * Turns the drive stick into one motor setting and applies it to the vehicle's wheel joints while
 * the vehicle is active.
 */
#include "game/machines/MotorController.h"

#include "engine/physics/WheelJoint2D.h"
#include "engine/ui/Joystick.h"
#include "game/machines/MachineController.h"

void MotorController::Apply(const Motor& m) {
  for (auto& h : wheels)
    if (auto* wheel = h.get()) wheel->SetMotor(m.motorSpeed, m.maxMotorTorque);
}

void MotorController::Update() {
  if (wheels.empty() || !_isActive) return;
  MachineController* machine = machineController.get();
  eng::Joystick* stick = machine ? machine->vehicleJoystick.get() : nullptr;
  float value = stick ? stick->Horizontal() : 0.f;
  // Half stick at a vehicleSpeed of 150 gives 75.
  motorSpeed = value * (machine ? machine->vehicleSpeed : 0.f);
  // A rate the physics applies, so not scaled by frame time.
  _runningMotor = {motorSpeed, MaxTorque};
  Apply(_runningMotor);
}

void MotorController::IsActive(bool value) {
  _isActive = value;
  if (value) return;
  // Update returns while inactive, so without this the wheels would keep the last speed set.
  _stopMotor = {0, MaxTorque};
  Apply(_stopMotor);
}
