#pragma once

namespace eng {

// Registers the animator and the easing names, and gives every new world its animation system.
void RegisterAnim();

}  // namespace eng
