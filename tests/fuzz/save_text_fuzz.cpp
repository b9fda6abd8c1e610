// The save text comes from storage or the cloud: any bytes must read safely.
#include <cstdint>
#include <string_view>

#include "game/core/CloudVariables.h"
#include "game/core/SaveText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CloudVariables profile;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (SaveText::Read(text, profile)) {
    // Whatever was read writes back as a text that reads again.
    CloudVariables again;
    if (!SaveText::Read(SaveText::Write(profile), again)) __builtin_trap();
  }
  return 0;
}
