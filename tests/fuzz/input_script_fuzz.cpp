// Input scripts are files a tester writes by hand.
#include <cstdint>
#include <string>

#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::InputScript script;
  std::string error;
  script.Parse(std::string(reinterpret_cast<const char*>(data), size), 1.f / 60.f, error);
  return 0;
}
