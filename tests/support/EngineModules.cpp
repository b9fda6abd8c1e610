/*
 * Registers the engine's types, then the test types on top.
 */
#include "engine/Modules.h"
#include "support/Modules.h"
#include "support/Recorder.h"

void test::RegisterModulesUnderTest() {
  eng::RegisterEngineModules();
  RegisterTestTypes();
}
