#include <gtest/gtest.h>

#include "game/Modules.h"
#include "support/Recorder.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tavrolo::RegisterAllModules();
  test::RegisterTestTypes();
  return RUN_ALL_TESTS();
}
