#pragma once

namespace eng {
// Registers every engine module's component types with the data registry, in the order the game
// relies on (builtins first). Safe to call more than once; later calls do nothing.
void RegisterEngineModules();
}  // namespace eng
