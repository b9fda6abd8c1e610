#pragma once
// Recorded input for headless runs and level solutions. A JSON file:
//   {"events": [
//     {"frame": 0,  "key": "Right", "down": true},      keys by SDL name; "down": false releases
//     {"time": 2.5, "key": "Right", "down": false},     "time" is seconds of real (unscaled) time
//     {"frame": 90, "touch": "down", "id": 0, "x": 640, "y": 360},   "down" | "move" | "up"
//     {"frame": 95, "tap": [640, 360]},                 a touch down now and up next frame
//     {"frame": 99, "press": "NextButton"},             taps the named on-screen control
//     {"frame": 100, "tapWorld": [3.5, 1]},             taps the window where a world point is
//     {"frame": 101, "tapObject": "Truck/Body"},        taps the window where an object is
//     {"frame": 120, "joystick": "DriveStick", "x": 1, "y": 0}   holds a named stick (0,0 lets go)
//     {"frame": 130, "text": "hello"}                   types into the focused text field
//   ]}
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class InputScript {
 public:
  // Limits of a script: past them it is refused with a message, never half-read. Every field has
  // its type and range checked; the message names the event and the field.
  static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxEvents = 100000;
  static constexpr long kMaxFrame = 10'000'000;

  struct Event {
    long frame = 0;
    std::string kind;  // key, touch, tap, tapWorld, tapObject, press, joystick, text
    std::string name;  // key name, touch phase, control, joystick or object name, text
    bool down = true;
    int id = 0;
    Vec2 value;  // touch position or joystick value
  };

  bool Parse(const std::string& text, float frameTime, std::string& error);
  bool LoadFile(const std::string& path, float frameTime, std::string& error);
  // Feeds the events of this frame into Input; returns the lines worth reporting.
  void Apply(long frame, std::vector<std::string>& problems);
  long LastFrame() const { return events_.empty() ? 0 : events_.back().frame + 1; }
  const std::vector<Event>& events() const { return events_; }

 private:
  std::vector<Event> events_;
  size_t next_ = 0;
  std::vector<std::pair<long, Event>> pendingTapUps_;
};

}  // namespace eng
