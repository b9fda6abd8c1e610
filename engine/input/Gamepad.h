#pragma once
// Game controllers through SDL's game-controller layer. The window passes its SDL events
// here; controllers are opened as SDL reports them, and their sticks and buttons are kept as
// state. Headless runs have none, so every value reads 0.
//
// Buttons are also fed to Input as keys: A "Pad A", B "Pad B", Start "Pad Start", the
// shoulders "Pad LB" and "Pad RB", the d-pad "Pad Up", "Pad Down", "Pad Left", "Pad Right";
// Back and B are the back key ("AC Back").
#include <SDL.h>

#include "engine/core/Math.h"

namespace eng {

class Gamepad {
 public:
  enum class Stick { Left, Right };

  static void HandleEvent(const SDL_Event& e);
  // The stick of the controller used last, in [-1, 1] per axis, y up (SDL's y points down).
  // Values inside a small rest zone read 0, since real sticks never settle at exactly 0.
  static Vec2 StickValue(Stick which);
  static bool Button(SDL_GameControllerButton button);
  static int ConnectedCount();

  static constexpr float kRestZone = 0.15f;

  // Forgets axis and button values (a new run, a test); controllers stay open.
  static void ClearState();
  static void CloseAll();  // before SDL shuts down
};

}  // namespace eng
