#pragma once
// SDL events of the window turned into engine input: keys by SDL key name, the left mouse
// button as touch 0, fingers as touches 1 and up, typed text.
#include <SDL.h>

#include <functional>
#include <vector>

namespace eng {

void FeedSdlEvent(const SDL_Event& e);

// Other modules see every event after the input has (game controllers, for one).
inline std::vector<std::function<void(const SDL_Event&)>> extraEventHandlers;

// Forgets which SDL fingers map to which touch ids (a new window, a test).
void ResetSdlTouches();

}  // namespace eng
