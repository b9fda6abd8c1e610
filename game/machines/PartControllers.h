#pragma once
// The controllers of a vehicle's working parts. Each finds its vehicle, claims one slot of the
// vehicle's movingParts, and moves its part from that slot's stick while the vehicle is driven.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/ContactReports.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PointEffector2D.h"
#include "game/core/CloudVariables.h"
#include "game/machines/MachineSounds.h"

class MachineController;
struct MovingParts;

enum class JoystickDirection { Horizontal = 1, Vertical = 2 };
enum class MoveDirection { X = 0, Y = 1 };

// One sliding section of a telescoping part.
struct Part {
  eng::Handle<eng::Object> objectReference;
  float minValue = 0;
  float maxValue = 0;
  float efficiency = 1;
};

// What every part controller shares: the vehicle, the claimed slot and the part's sound.
class PartControllerBase : public eng::Component {
 public:
  int partIndexAtMachineController = 0;

 protected:
  // Finds the vehicle and adds the part's looping sound: `own` when set, else the vehicle's
  // movingPartSound when it has one.
  void Claim(eng::Handle<eng::AudioSource>& sound, const eng::AssetRef& own = {});
  // Plays a one-shot on the part's sound source at volume x SoundVolume, when sound is on.
  void PlayOnce(eng::AudioSource* source, const eng::AssetRef& clip, float volume);
  MovingParts* Slot() const;
  bool VehicleActive() const;
  float SoundVolume() const;
  // Starts, tunes or stops the part's whine from its share of top speed this frame.
  void FollowWhine(eng::AudioSource* source, const char* kind, float share);
  void OnDisable() override;
  float StickValue(JoystickDirection direction) const;

  eng::Handle<MachineController> _machineController;
  eng::Handle<CloudVariables> _cloudVariables;
  bool _hasSlot = false;
  machine_sound::Whine _whine;
};

class LinearController : public PartControllerBase {
 public:
  JoystickDirection joystickDirection = JoystickDirection::Vertical;
  MoveDirection moveDirection = MoveDirection::Y;
  std::vector<Part> parts;
  eng::Handle<eng::AudioSource> audioSource;

  void Awake() override;
  void Start() override;
  void Update() override;

  float GetJoyStickValue() const { return StickValue(joystickDirection); }

 private:
  template <class Reached>
  void HandleWork(float direction, Reached reached);
  float MoveObjectX(Part& part, float direction);
  float MoveObjectY(Part& part, float direction);
  float MoveAlong(Part& part, float direction, float eng::Vec3::*axis);
  float Move(Part& part, float direction);
  std::vector<float> _before;  // the sections' places at the start of the frame
};

class RotationController : public PartControllerBase {
 public:
  static constexpr float SpeedFactor = 200;
  static constexpr float MaxTorque = 10000;
  static constexpr float LimitMargin = 5;  // degrees

  eng::Handle<eng::HingeJoint2D> hingeJoint;
  JoystickDirection joystickDirection = JoystickDirection::Horizontal;
  eng::Handle<eng::AudioSource> audioSource;

  void Awake() override;
  void Start() override;
  void Update() override;
  float GetJoyStickValue() const { return StickValue(joystickDirection); }
};

class RopeExtender : public PartControllerBase {
 public:
  static constexpr float Divisor = 250;

  float minScale = 0.1f;
  float maxScale = 1;
  float efficiency = 1;
  eng::Handle<eng::Object> rope;
  eng::Handle<eng::AudioSource> ropeAudioSource;
  eng::AssetRef stopSound;  // the knock at either end of the drum

  void Awake() override;
  void Update() override;

 private:
  machine_sound::RopeStop _stop;
};

class MagnetManager : public PartControllerBase {
 public:
  JoystickDirection joystickDirection = JoystickDirection::Vertical;
  float forceAdjustment = 500;
  eng::Handle<eng::AudioSource> audioSource;
  eng::AssetRef sound;         // its hum; empty: the vehicle's movingPartSound
  eng::AssetRef grabSound;     // a load clanking onto it
  eng::AssetRef releaseSound;  // letting go

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnOverlapEnd(const eng::Contact& c) override;
  float GetJoyStickValue() const { return StickValue(joystickDirection); }

 private:
  void OnHit(const eng::Hit& hit);
  eng::Handle<eng::PointEffector2D> _pointEffector;
  eng::Handle<eng::Component> _body;  // the magnet's rigid body
  eng::Connection _hits;
  machine_sound::MagnetMoments _moments;
  bool _pulling = false;
};
