#include "engine/Modules.h"

#include "engine/anim/Register.h"
#include "engine/audio/Register.h"
#include "engine/data/Builtins.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/press/WorldPress.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Ui.h"

namespace eng {

void RegisterEngineModules() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEngineBuiltins();
  RegisterPhysics();
  RegisterAudio();
  RegisterAnim();
  RegisterRender();
  RegisterUi();
  RegisterPress();
}

}  // namespace eng
