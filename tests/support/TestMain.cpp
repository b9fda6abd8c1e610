/*
 * Registers the types before any test runs, then starts GoogleTest.
 */
#include <gtest/gtest.h>

#include "support/Modules.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  test::RegisterModulesUnderTest();
  return RUN_ALL_TESTS();
}
