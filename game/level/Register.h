#pragma once
// Registers the level-play components with the data registry.
void RegisterLevel();
