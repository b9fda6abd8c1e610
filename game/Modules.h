#pragma once

namespace tavrolo {
// Registers every component type of the engine and the game with the data registry.
// The program and the tests call it once at start.
void RegisterAllModules();
}  // namespace tavrolo
