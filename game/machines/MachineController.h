#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/AssetRef.h"
#include "engine/data/EventList.h"
#include "engine/render/Camera.h"
#include "game/machines/MachineEfficiency.h"
#include "game/machines/MotorController.h"
#include "game/machines/MovingParts.h"
#include "game/machines/VehicleName.h"

class CloudVariables;

// One vehicle: whether it is the one being driven, its camera, drive stick, engine sound and
// the slots of its working parts.
class MachineController : public eng::Component {
 public:
  eng::Handle<eng::VirtualCamera> virtualCamera;
  eng::Handle<eng::Joystick> vehicleJoystick;
  float vehicleSpeed = 150;
  eng::AssetRef engineSound;
  float engineVolume = 0.32f;
  eng::AssetRef movingPartSound;
  std::vector<MovingParts> movingParts;
  eng::EventList onActive;
  eng::Handle<MotorController> motorController;
  eng::Handle<MachineEfficiency> machineEfficiency;
  VehicleName vehicleName = VehicleName::ForkLift;

  bool IsActive() const { return _isActive; }
  // Runs the whole activation or deactivation every time, also when the value is unchanged.
  // A held vehicle only ever deactivates.
  void IsActive(bool value);
  // Ends play for this vehicle: it is deactivated (wheels braked, sticks centred) and later
  // activations (resume, cut scene end, switching, refuelling) leave it off. The level holds
  // its vehicles when it ends, so nothing drives or works behind the end panel.
  void Hold();
  bool IsHeld() const { return _held; }
  void StartSounds();
  void StopSounds();
  eng::AudioSource* engineAudioSource() const { return _engineAudioSource.get(); }

  void Awake() override;
  void Update() override;

 private:
  bool _isActive = false;
  bool _held = false;
  eng::Handle<eng::AudioSource> _engineAudioSource;
  eng::Handle<CloudVariables> _cloudVariables;
  float SoundVolume() const;
  // The drive wheels' spin over vehicleSpeed.
  float WheelShare() const;
  float _enginePitch = 0.8f;
};
