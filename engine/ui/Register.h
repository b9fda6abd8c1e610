#pragma once

namespace eng {

// Registers the component types, adds the interface system to every new world and installs
// the input script's hooks for pressing controls and holding joysticks.
void RegisterUi();

}  // namespace eng
