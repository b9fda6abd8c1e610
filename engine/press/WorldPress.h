#pragma once
// Presses on the world. A touch or click that begins on no interface graphic is turned into a
// world point through the main camera and handed, as OnPress, to the topmost solid collider
// under it: to every component of that collider's object and then of each of its ancestors,
// nearest first (so a vehicle's root hears a press on any of its parts).
// Rules:
// - Interface first: a press that began on a control, on a panel that catches presses, or
//   while a list is open never reaches the world.
// - Triggers never take a press (zones are invisible and would swallow presses meant for the
//   bodies inside them); nor do colliders on inactive objects or switched-off colliders.
// - Topmost is the collider drawn in front: the highest sortingOrder of a renderer on its
//   object or, failing one there, on its nearest ancestor that has one; between equals, the
//   one whose object is nearer the camera (smaller world z); then the first found.
// - One OnPress per touch, in the frame it began, before that frame's Update.
// - No camera, or nothing under the point: nothing happens.
#include <vector>

#include "engine/core/World.h"

namespace eng {

class Collider2D;

class PressSystem : public System {
 public:
  explicit PressSystem(World& world) : world_(world) {}
  void BeforeUpdate() override;

  // The collider a press at this world point goes to, or null.
  static Collider2D* TopmostAt(Vec2 worldPoint);
  // Delivers a press at a window pixel as a touch would; true when a collider took it.
  bool PressAt(int touchId, Vec2 screen);

 private:
  World& world_;
};

// Adds the press system to every new world and installs the input script's hook for tapping
// a world point ("tapWorld") and an object ("tapObject").
void RegisterPress();

}  // namespace eng
