#pragma once
// Input state for one frame: keys by SDL key name ("Right", "A", "Escape"), touches and the
// mouse (which also counts as touch 0), and typed text. The window feeds it from SDL events;
// headless runs feed it from an input script. Game controllers live in Gamepad.h.
#include <cstdint>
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
  uint64_t press = 0;  // new for every touch down, so a reused id is a new touch
};

class Input {
 public:
  static bool GetKey(const std::string& name);
  static bool GetKeyDown(const std::string& name);  // pressed this frame
  static bool GetKeyUp(const std::string& name);    // released this frame
  // Escape or the phone's back key went down this frame and no one has taken the press yet.
  static bool BackPressed();
  // Takes this frame's back press, so one press acts once: overlays take it first (systems
  // run before components), then back-key buttons, then the back-button stack. False when there
  // was none or it is already taken.
  static bool TakeBack();
  static const std::vector<Touch>& Touches();
  // Text typed this frame (UTF-8, from SDL text input events), for the focused text field.
  static const std::string& TypedText();
  // Whether a text field has the focus: the window starts and stops SDL text input by it,
  // so the phone's keyboard only shows while typing.
  static bool WantsTextInput();
  static void WantsTextInput(bool wanted);

  // Feeding (window, scripts, tests).
  static void KeyDown(const std::string& name);
  static void KeyUp(const std::string& name);
  static void TouchDown(int id, Vec2 p);
  static void TouchMove(int id, Vec2 p);
  static void TouchUp(int id, Vec2 p);
  static void TypeText(const std::string& utf8);
  // Clears the per-frame edges (presses, releases, touch phases, typed text) that a frame has
  // already seen; call before feeding a frame's events. Edges fed after the last frame ran
  // stay for the next one, so a test may feed input and then step.
  static void BeginFrame();
  // Marks everything fed so far as seen by a frame; the interface system calls it at the end
  // of every frame. Until it has been called once after Reset, BeginFrame clears every edge.
  static void FrameDone();
  static void Reset();  // also forgets game-controller values (not the devices)

  // Script actions that need the interface module ("hold this joystick", "press this button");
  // the interface module installs them.
  static inline std::function<void(const std::string& name, Vec2 value)> holdJoystick;
  static inline std::function<bool(const std::string& name)> pressControl;
  // For tapping the world: a world point's window pixel through the main camera, and an active
  // object's world position by name or path. The press module installs them.
  static inline std::function<bool(Vec2 world, Vec2& screen)> worldToScreen;
  static inline std::function<bool(const std::string& path, Vec2& world)> objectPosition;
};

}  // namespace eng
