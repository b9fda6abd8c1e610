#pragma once

namespace eng {

// Particles, wheel dust, suspension struts and the effects system of every world.
void RegisterFx();

}  // namespace eng
