#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/WheelJoint2D.h"

class MachineController;

// A vehicle's drive: every frame while active the wheels turn at the stick's share of the
// vehicle's speed; a centred stick holds them, so an active vehicle brakes by itself.
class MotorController : public eng::Component {
 public:
  struct Motor {
    float motorSpeed = 0;  // degrees per second
    float maxMotorTorque = 0;
  };
  static constexpr float MaxTorque = 10000;

  std::vector<eng::Handle<eng::WheelJoint2D>> wheels;
  eng::Handle<MachineController> machineController;
  float motorSpeed = 0;

  bool IsActive() const { return _isActive; }
  void IsActive(bool value);
  const Motor& runningMotor() const { return _runningMotor; }
  const Motor& stopMotor() const { return _stopMotor; }

  void Update() override;

 private:
  void Apply(const Motor& m);
  Motor _runningMotor;
  Motor _stopMotor;
  bool _isActive = false;
};
