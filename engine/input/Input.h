#pragma once
// Input state for one frame: keys by SDL key name ("Right", "A", "Escape"), touches and the
// mouse (which also counts as touch 0). The window feeds it from SDL events; headless runs
// feed it from an input script.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

struct Touch {
  int id = 0;
  Vec2 position;  // window pixels, origin top-left
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input {
 public:
  static bool GetKey(const std::string& name);
  static bool GetKeyDown(const std::string& name);  // pressed this frame
  static bool GetKeyUp(const std::string& name);    // released this frame
  static bool BackPressed();                        // Escape or the phone's back key
  static const std::vector<Touch>& Touches();

  // Feeding (window, scripts, tests).
  static void KeyDown(const std::string& name);
  static void KeyUp(const std::string& name);
  static void TouchDown(int id, Vec2 p);
  static void TouchMove(int id, Vec2 p);
  static void TouchUp(int id, Vec2 p);
  static void BeginFrame();  // clears the per-frame edges; call before feeding a frame's events
  static void Reset();

  // Script actions that need the interface module ("hold this joystick", "press this button");
  // the interface module installs them.
  static inline std::function<void(const std::string& name, Vec2 value)> holdJoystick;
  static inline std::function<bool(const std::string& name)> pressControl;
};

}  // namespace eng
