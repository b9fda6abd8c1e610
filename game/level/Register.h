#pragma once
// Registers the level-play components with the data registry.
void RegisterLevel();
// Links the level's pause to the back-button stack (RegisterLevel does it; tests that clear the
// level links do it again).
void LinkLevelBackKey();
