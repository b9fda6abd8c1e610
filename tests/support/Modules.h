#pragma once
// Each test binary registers only the types of the layer it tests (see the three *Modules.cpp).
namespace test {
void RegisterModulesUnderTest();
}  // namespace test
