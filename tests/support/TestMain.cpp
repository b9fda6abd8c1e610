#include <gtest/gtest.h>

#include "game/Modules.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tavrolo::RegisterAllModules();
  return RUN_ALL_TESTS();
}
