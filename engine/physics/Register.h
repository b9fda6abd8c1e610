#pragma once

namespace eng {

// Registers the physics components and gives every world set up from now on its PhysicsSystem,
// configured from content/settings/physics.json. Call once, before the first world.
void RegisterPhysics();

}  // namespace eng
