/*
 * Registers all the game's modules, then the test types on top.
 */
#include "game/Modules.h"
#include "support/Modules.h"
#include "support/Recorder.h"

void test::RegisterModulesUnderTest() {
  tavrolo::RegisterAllModules();
  RegisterTestTypes();
}
