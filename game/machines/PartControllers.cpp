#include "game/machines/PartControllers.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Joystick.h"
#include "game/core/CloudVariables.h"
#include "game/machines/MachineController.h"
#include "game/machines/MachineSounds.h"
#include "game/ui/AudioManager.h"

// Shared --------------------------------------------------------------------------------------

void PartControllerBase::Claim(eng::Handle<eng::AudioSource>& sound, const eng::AssetRef& own) {
  _machineController = object()->GetComponentInParent<MachineController>();
  _cloudVariables = CloudVariables::Instance();
  MachineController* machine = _machineController.get();
  if (!machine) return;
  const eng::AssetRef& clip = own.empty() ? machine->movingPartSound : own;
  if (clip.empty()) return;
  auto* source = object()->AddComponent<eng::AudioSource>();
  source->loop = true;
  source->playOnAwake = false;
  source->clip = clip;
  sound = source;
  if (MovingParts* slot = Slot()) slot->audioSource = source;
}

// The pointer leads into the movingParts vector and is fetched anew for each use; a kept one would
// dangle once the vector is resized.
MovingParts* PartControllerBase::Slot() const {
  MachineController* machine = _machineController.get();
  if (!machine || partIndexAtMachineController < 0 ||
      partIndexAtMachineController >= int(machine->movingParts.size()))
    return nullptr;
  return &machine->movingParts[partIndexAtMachineController];
}

bool PartControllerBase::VehicleActive() const {
  MachineController* machine = _machineController.get();
  return machine && machine->IsActive();
}

float PartControllerBase::SoundVolume() const {
  CloudVariables* profile = _cloudVariables.get();
  return profile ? profile->SoundVolume() : 1.f;
}

void PartControllerBase::FollowWhine(eng::AudioSource* source, const char* kind, float share) {
  _whine.Follow(source, kind, share, SoundVolume(), AudioManager::IsSoundOpen(),
                eng::Time().deltaTime);
}

void PartControllerBase::PlayOnce(eng::AudioSource* source, const eng::AssetRef& clip,
                                  float volume) {
  if (source && !clip.empty() && AudioManager::IsSoundOpen())
    source->PlayOneShot(clip, volume * SoundVolume());
}

void PartControllerBase::OnDisable() {
  // A part that is switched off mid-move stops its whine with it.
  _whine.Stop(nullptr);
}

float PartControllerBase::StickValue(JoystickDirection direction) const {
  MovingParts* slot = _hasSlot ? Slot() : nullptr;
  eng::Joystick* stick = slot ? slot->movementJoystick.get() : nullptr;
  if (!stick) return 0;
  return direction == JoystickDirection::Horizontal ? stick->Horizontal() : stick->Vertical();
}

// Telescoping sections ------------------------------------------------------------------------

void LinearController::Awake() { Claim(audioSource); }
void LinearController::Start() { _hasSlot = true; }

void LinearController::Update() {
  if (!VehicleActive()) return;
  MovingParts* slot = Slot();
  if (!slot) return;
  float value = GetJoyStickValue();
  // The whine follows how fast the sections really moved (the fastest of them against its own
  // top speed), not the stick: a boom held against its end is silent.
  auto along = [&](const Part& part) {
    eng::Object* o = part.objectReference.get();
    eng::Vec3 p = o ? o->localPosition() : eng::Vec3{};
    return moveDirection == MoveDirection::X ? p.x : p.y;
  };
  _before.clear();
  for (auto& part : parts) _before.push_back(along(part));
  auto whine = [&] {
    float share = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      float reach = (slot->force / 10.f) * std::abs(parts[i].efficiency);
      if (reach > 0) share = std::max(share, std::abs(along(parts[i]) - _before[i]) / reach);
    }
    FollowWhine(audioSource.get(), "boom", share);
  };

  if (joystickDirection != JoystickDirection::Horizontal &&
      joystickDirection != JoystickDirection::Vertical) {
    whine();
    return;
  }
  bool extend = (value > 0 && !slot->inverse) || (value < 0 && slot->inverse);
  bool retract = (value < 0 && !slot->inverse) || (value > 0 && slot->inverse);
  float direction = value * (slot->inverse ? -1.f : 1.f);
  if (extend)
    HandleWork(direction, [](const Part& p, float v) { return v >= p.maxValue; });
  else if (retract)
    HandleWork(direction, [](const Part& p, float v) { return v <= p.minValue; });
  whine();
}

template <class Reached>
void LinearController::HandleWork(float direction, Reached reached) {
  // Section 0 first in both senses; the next one moves once the one before is at its end.
  if (parts.empty()) return;
  // Move returns the clamped coordinate, so a section at its end equals its limit exactly and the
  // next one can start in the same frame.
  float first = Move(parts[0], direction);
  if (parts.size() < 2 || !reached(parts[0], first)) return;
  float second = Move(parts[1], direction);
  if (parts.size() < 3 || !reached(parts[1], second)) return;
  Move(parts[2], direction);
}

float LinearController::Move(Part& part, float direction) {
  return moveDirection == MoveDirection::X ? MoveObjectX(part, direction)
                                           : MoveObjectY(part, direction);
}

float LinearController::MoveObjectX(Part& part, float direction) {
  return MoveAlong(part, direction, &eng::Vec3::x);
}

float LinearController::MoveObjectY(Part& part, float direction) {
  return MoveAlong(part, direction, &eng::Vec3::y);
}

// One section one step along the sliding axis, clamped; the other coordinates stay.
float LinearController::MoveAlong(Part& part, float direction, float eng::Vec3::*axis) {
  // Update has checked Slot() before calling down here, and the slot is used below without another
  // test. A missing object counts as position 0 in the reached test.
  eng::Object* o = part.objectReference.get();
  if (!o) return 0;
  MovingParts* slot = Slot();
  eng::Vec3 p = o->localPosition();
  // A force of 0.25, an efficiency of 1 and a full stick move the section 0.025 per frame; frame
  // time plays no part.
  p.*axis = std::clamp(p.*axis + (slot->force / 10.f) * part.efficiency * direction, part.minValue,
                       part.maxValue);
  o->localPosition(p);
  return p.*axis;
}

// Hinged arms ---------------------------------------------------------------------------------

void RotationController::Awake() { Claim(audioSource); }
void RotationController::Start() { _hasSlot = true; }

void RotationController::Update() {
  if (!VehicleActive()) return;
  MovingParts* slot = Slot();
  eng::HingeJoint2D* hinge = hingeJoint.get();
  if (!slot || !hinge) return;
  float value = GetJoyStickValue();
  // The whine follows the arm's real turning speed against the fastest the stick asks for.
  float top = slot->force * SpeedFactor;
  FollowWhine(audioSource.get(), "arm", top > 0 ? std::abs(hinge->jointSpeed()) / top : 0.f);

  // The speed tested is the one set last frame, so a stick held into the margin alternates
  // between a frame of drive and a frame of stop; the hinge's own limits hold the arm.
  float speed = hinge->motorSpeed();
  float angle = hinge->jointAngle();
  bool atStop = (speed < 0 && angle <= hinge->lowerAngle + LimitMargin) ||
                (speed > 0 && angle >= hinge->upperAngle - LimitMargin);
  if (atStop)
    hinge->SetMotor(0, MaxTorque);
  else
    hinge->SetMotor(slot->force * SpeedFactor * value * (slot->inverse ? -1.f : 1.f), MaxTorque);
}

// Ropes ---------------------------------------------------------------------------------------

void RopeExtender::Awake() {
  _hasSlot = true;  // claimed at creation rather than at start
  Claim(ropeAudioSource);
}

void RopeExtender::Update() {
  if (!VehicleActive()) return;
  MovingParts* slot = Slot();
  eng::Object* r = rope.get();
  if (!slot) return;
  float value = StickValue(JoystickDirection::Vertical);
  if (!r) return;
  // Written every driven frame, so a rope outside its range is brought into it at once.
  eng::Vec3 s = r->localScale();
  float was = s.y;
  s.y =
      std::clamp(s.y + efficiency * (slot->force / Divisor) * value * (slot->inverse ? -1.f : 1.f),
                 minScale, maxScale);
  r->localScale(s);
  float reach = std::abs(efficiency * slot->force / Divisor);
  FollowWhine(ropeAudioSource.get(), "rope", reach > 0 ? std::abs(s.y - was) / reach : 0.f);
  float push = efficiency * slot->force * value * (slot->inverse ? -1.f : 1.f);
  if (_stop.Follow(s.y, minScale, maxScale, push)) PlayOnce(ropeAudioSource.get(), stopSound, 1);
}

// Magnets -------------------------------------------------------------------------------------

namespace {

uint64_t Identity(const eng::Object* o) { return (uint64_t(o->Slot()) << 32) | o->Generation(); }

}  // namespace

void MagnetManager::Awake() { Claim(audioSource, sound); }

void MagnetManager::Start() {
  _hasSlot = true;
  _pointEffector = GetComponent<eng::PointEffector2D>();
  _body = eng::Handle<eng::Component>(object()->GetComponentInParent<eng::Rigidbody2D>());
  // Held weakly as a component: the part controllers' Slot() hides the object slot.
  eng::Handle<eng::Component> self(static_cast<eng::Component*>(this));
  _hits = eng::PhysicsSystem::Of(eng::World::Current())
              .reports()
              .hits.Connect([self](const eng::Hit& hit) {
                if (eng::Component* me = self.get()) static_cast<MagnetManager*>(me)->OnHit(hit);
              });
}

void MagnetManager::OnHit(const eng::Hit& hit) {
  if (!_body || !isActiveAndEnabled()) return;
  bool ours = hit.bodyA == _body, theirs = hit.bodyB == _body;
  if (ours == theirs) return;
  eng::Object* load = (ours ? hit.b : hit.a).get();
  // Only what the field pulls clanks: its layers, with a body of its own.
  eng::PointEffector2D* field = _pointEffector.get();
  if (!load || !field || !(ours ? hit.bodyB : hit.bodyA)) return;
  if (!field->colliderMask.empty() &&
      !(eng::PhysicsSystem::LayerMask(field->colliderMask) & (1u << load->layer)))
    return;
  if (float loudness = _moments.Hit(Identity(load), hit.impulse, _pulling))
    PlayOnce(audioSource.get(), grabSound, loudness);
}

void MagnetManager::OnOverlapEnd(const eng::Contact& c) {
  if (eng::Object* other = c.other.get()) _moments.Leave(Identity(other));
}

void MagnetManager::Update() {
  if (!VehicleActive()) return;
  MovingParts* slot = Slot();
  if (!slot) return;
  float value = GetJoyStickValue();
  // Negative pulls loads in: the positive side of the stick attracts.
  if (auto* effector = _pointEffector.get())
    effector->forceMagnitude = -(forceAdjustment * value * slot->force);
  // The magnet hums while it pulls, louder the harder it pulls.
  bool wasOn = _whine.on();
  FollowWhine(audioSource.get(), "magnet", std::max(value, 0.f));
  if (_whine.on() && !wasOn) ++machine_sound::SoundFacts::Get().magnetHums;
  _pulling = value >= machine_sound::WhineStart;
  if (_moments.Pull(_pulling)) PlayOnce(audioSource.get(), releaseSound, 1);
}
