#include "game/Modules.h"

#include "engine/data/Builtins.h"

namespace tavrolo {

void RegisterAllModules() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::RegisterEngineBuiltins();
}

}  // namespace tavrolo
