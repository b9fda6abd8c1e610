#include "support/Modules.h"

// Platform code has no component types.
void test::RegisterModulesUnderTest() {}
