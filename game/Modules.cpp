#include "game/Modules.h"

#include "engine/anim/Register.h"
#include "engine/audio/Register.h"
#include "engine/data/Builtins.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Ui.h"
#include "game/core/BootRegister.h"
#include "game/core/Register.h"
#include "game/level/Register.h"
#include "game/machines/Register.h"
#include "game/ui/Register.h"

namespace tavrolo {

void RegisterAllModules() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::RegisterEngineBuiltins();
  eng::RegisterPhysics();
  eng::RegisterAudio();
  eng::RegisterAnim();
  eng::RegisterRender();
  eng::RegisterUi();
  RegisterCore();
  RegisterBoot();
  RegisterMachines();
  RegisterLevel();
  RegisterUiShell();
}

}  // namespace tavrolo
