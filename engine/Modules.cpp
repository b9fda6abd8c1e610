/*
 * Calls the modules' registration functions one after another, with a function-local flag limiting
 * that to the first call.
 */
#include "engine/Modules.h"

#include "engine/anim/Register.h"
#include "engine/audio/Register.h"
#include "engine/data/Register.h"
#include "engine/fx/Register.h"
#include "engine/physics/Register.h"
#include "engine/press/WorldPress.h"
#include "engine/render/Register.h"
#include "engine/ui/Register.h"

namespace eng {

void RegisterEngineModules() {
  static bool done = false;
  if (done) return;
  // Set before the registrations, so a nested call returns at once instead of recursing.
  done = true;
  RegisterData();
  RegisterPhysics();
  RegisterAudio();
  RegisterAnim();
  RegisterRender();
  RegisterUi();
  RegisterPress();
  RegisterFx();
}

}  // namespace eng
