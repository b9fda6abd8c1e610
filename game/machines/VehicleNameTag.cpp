#include "game/machines/VehicleNameTag.h"

#include <algorithm>
#include <vector>

#include "engine/core/DisplayText.h"
#include "engine/core/Object.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/MachineController.h"

void VehicleNameTag::Start() {
  if (CarInputManager* cars = CarInputManager::Instance) {
    // The callback holds a handle instead of this, so a change that comes after the tag is gone
    // does nothing.
    eng::Handle<VehicleNameTag> self(this);
    _changed = cars->OnVehicleChanged.Add([self] {
      if (VehicleNameTag* tag = self.get()) tag->ShowCurrent();
    });
  }
  ShowCurrent();
}

void VehicleNameTag::OnDestroy() {
  // Either may be missing: the manager can go first, or Start may have found none to subscribe to.
  if (CarInputManager* cars = CarInputManager::Instance; cars && _changed)
    cars->OnVehicleChanged.Remove(_changed);
}

void VehicleNameTag::ShowCurrent() {
  CarInputManager* cars = CarInputManager::Instance;
  MachineController* machine = cars ? cars->currentMachineController.get() : nullptr;
  auto* text = GetComponent<eng::TextRenderer>();
  if (!machine || !text) return;
  _machine = machine;
  _shownName = DisplayName(machine->vehicleName);  // the text renderer draws it translated
  text->text = _shownName;
  text->enabled(true);
  _shownFor = 0;
  Measure();
  Place();
  eng::Report::Append("vehicleNameShown", eng::DisplayText(_shownName));  // as the player reads it
}

eng::Object* VehicleNameTag::Body() const {
  MachineController* machine = _machine.get();
  if (!machine) return nullptr;
  // The body the vehicle's camera follows is the one that moves; a vehicle without one is
  // marked at its own place.
  eng::Object* body = machine->object();
  if (auto* cam = machine->virtualCamera.get())
    if (eng::Object* followed = cam->follow.get()) body = followed;
  return body;
}

void VehicleNameTag::Measure() {
  // Just over the vehicle's highest part, where it has colliders, so a low vehicle's name is
  // not left floating up under the interface; never higher than the offset above the body.
  // Taken once a switch, so following the vehicle allocates nothing.
  _lift = offset.y;
  MachineController* machine = _machine.get();
  eng::Object* body = Body();
  if (!machine || !body) return;
  std::vector<eng::Collider2D*> colliders;
  machine->object()->GetComponentsInChildren<eng::Collider2D>(colliders);
  float top = -1e9f;
  for (eng::Collider2D* collider : colliders)
    if (collider->isActiveAndEnabled() && !collider->isTrigger())
      top = std::max(top, collider->bounds().max.y);
  if (top > -1e9f) _lift = std::min(offset.y, std::max(top - body->position().y, 0.f) + clearance);
}

void VehicleNameTag::Place() {
  eng::Object* body = Body();
  if (!body) return;
  eng::Vec3 p = body->position();
  object()->position({p.x + offset.x, p.y + _lift, p.z});
}

void VehicleNameTag::LateUpdate() {
  auto* text = GetComponent<eng::TextRenderer>();
  if (!text || !text->enabled()) return;
  _shownFor += eng::Time().deltaTime;
  if (!Showing()) {
    text->enabled(false);
    return;
  }
  Place();
}
