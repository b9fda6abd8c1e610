#pragma once
// Small general-purpose components every game can use from data.
#include <string>

#include "engine/core/Object.h"
#include "engine/data/EventList.h"

namespace eng {

// Writes a line to the console after a delay in game seconds.
class ConsoleMessage : public Component {
 public:
  std::string message;
  float delay = 0;
  void Start() override;
  void Say(std::string text);

 private:
  Sequence After();
};

// Moves its object at a fixed velocity (units per game second).
class Mover : public Component {
 public:
  Vec2 velocity;
  float spin = 0;  // degrees per second
  void Update() override;
};

// Runs an event list when the component starts and, optionally, again after a delay.
class StartEvents : public Component {
 public:
  EventList onStart;
  EventList afterDelay;
  float delay = 0;
  void Start() override;
};

}  // namespace eng
