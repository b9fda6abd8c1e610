/*
 * Registers the effects component types and adds a world setup hook that calls FxSystem::Of on the
 * world it is given.
 */
#include "engine/fx/Register.h"

#include <string>

#include "engine/data/Registry.h"
#include "engine/fx/BurstOnHit.h"
#include "engine/fx/FxSystem.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/SuspensionStrut.h"
#include "engine/fx/WheelDust.h"

namespace eng {

void RegisterFx() {
  // Without this guard a second call would push the hook twice.
  static bool done = false;
  if (done) return;
  done = true;
  ParticleEmitter::Register();
  BurstOnHit::Register();
  WheelDust::Register();
  SuspensionStrut::Register();
  World::SetupHooks().push_back([](World& w) { FxSystem::Of(w); });
}

}  // namespace eng
