/*
 * Works in two stages: the component types are registered at once, while the world setup is stored
 * as a hook and runs later for each world, reading the settings file afresh each time.
 */
#include "engine/physics/Register.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/KeyDrive.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/physics/Probes.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"

namespace eng {

void RegisterPhysics() {
  static bool done = false;
  if (done) return;
  done = true;
  Rigidbody2D::Register();
  // Base types go in ahead of the colliders and joints built on them.
  Collider2D::RegisterBase();
  Joint2D::RegisterBase();
  BoxCollider2D::Register();
  CircleCollider2D::Register();
  PolygonCollider2D::Register();
  EdgeCollider2D::Register();
  HingeJoint2D::Register();
  WheelJoint2D::Register();
  PointEffector2D::Register();
  KeyDrive::Register();
  TriggerLog::Register();
  TravelReport::Register();
  PositionTrace::Register();

  World::SetupHooks().push_back([](World& w) {
    auto* physics = w.AddOwnedSystem(std::make_unique<PhysicsSystem>());
    auto file = SceneLoader::Get().contentRoot() / "settings" / "physics.json";
    PhysicsSettings settings = PhysicsSettings::AllCollide(w.layers());
    std::string error;
    // A missing file leaves the all-collide settings without complaint. One that fails to load is
    // logged and the defaults are built again, so nothing from a partial read remains.
    if (std::filesystem::exists(file) && !settings.LoadFile(file, error)) {
      Console::Error(error);
      settings = PhysicsSettings::AllCollide(w.layers());
    }
    physics->Configure(settings);
    w.SetLayers(settings.layers);
  });
}

}  // namespace eng
