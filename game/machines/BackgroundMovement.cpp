/*
 * The driven vehicle's movement along x is turned into opposite slides of the background layers.
 * VehicleChanged, run from Start and again on each switch of vehicle, picks the body to watch and
 * its starting x; Update then compares x with the previous frame and shifts the layers. The
 * handles are checked at each use, since vehicle, layers or vehicle list may disappear first.
 */
#include "game/machines/BackgroundMovement.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/machines/CarInputManager.h"

void BackgroundMovement::Start() {
  _shift.assign(movingParts.size(), 0.f);
  if (CarInputManager* cars = CarInputManager::Instance) {
    _carInputManager = cars;
    eng::Handle<BackgroundMovement> self(this);
    _changed = cars->OnVehicleChanged.Add([self] {
      if (BackgroundMovement* bg = self.get()) bg->VehicleChanged();
    });
  }
  // The event reports only later switches, so the vehicle already chosen is picked up here.
  VehicleChanged();
  eng::Handle<BackgroundMovement> self(this);
  _fact = eng::Report::AddLive("background", [self]() -> nlohmann::json {
    BackgroundMovement* bg = self.get();
    if (!bg) return nullptr;
    nlohmann::json layers = nlohmann::json::array();
    for (size_t i = 0; i < bg->movingParts.size(); ++i)
      layers.push_back({{"speed", bg->movingParts[i].speed},
                        {"shift", i < bg->_shift.size() ? bg->_shift[i] : 0.f}});
    return {{"vehicleTravel", bg->_travel}, {"moving", bg->_isVehicle}, {"layers", layers}};
  });
}

void BackgroundMovement::OnDestroy() {
  if (CarInputManager* cars = _carInputManager.get(); cars && _changed)
    cars->OnVehicleChanged.Remove(_changed);
  _changed = 0;
  if (_fact) eng::Report::EndLive(_fact);
  _fact = 0;
}

void BackgroundMovement::VehicleChanged() {
  CarInputManager* cars = _carInputManager.get();
  MachineController* machine = cars ? cars->currentMachineController.get() : nullptr;
  MotorController* motor = machine ? machine->motorController.get() : nullptr;
  _isVehicle = machine && machine->vehicleJoystick && motor;
  if (!_isVehicle) {
    _currentMachineTransform.reset();
    return;
  }
  _currentMachineTransform = motor->object();
  // Measuring starts at the new body's own x; otherwise the distance between the two vehicles
  // would count as one frame's travel.
  _prePositionX = motor->object()->position().x;
}

void BackgroundMovement::Update() {
  if (!_isVehicle) return;
  eng::Object* body = _currentMachineTransform.get();
  if (!body) {  // the vehicle went away
    _isVehicle = false;
    return;
  }
  float x = body->position().x;
  float d = x - _prePositionX;
  _diffByFrame = d;
  if (d > minSpeedBeforeMove || d < -minSpeedBeforeMove) {
    float dt = eng::Time().deltaTime;
    _travel += d;
    for (size_t i = 0; i < movingParts.size(); ++i) {
      eng::Object* layer = movingParts[i].partTransform.get();
      if (!layer) continue;
      // With d = 0.5, a frame of 0.02 s and speed 10, the step is -0.1 along the layer's rotated x
      // axis.
      float step = -(d * (dt * movingParts[i].speed));
      float radians = layer->rotation() * eng::kDegToRad;
      eng::Vec3 p = layer->position();
      layer->position({p.x + std::cos(radians) * step, p.y + std::sin(radians) * step, p.z});
      if (i < _shift.size()) _shift[i] += step;
    }
  }
  // Stored even when the change was too small to act on, so slow creeping does not add up to a
  // later jump.
  _prePositionX = x;
}
