#pragma once

namespace eng {

// Registers the audio components and sets up sound for every new world.
void RegisterAudio();

}  // namespace eng
