#pragma once

namespace eng {
// Registers the camera and drawing components and gives every new world a render system.
void RegisterRender();
}  // namespace eng
