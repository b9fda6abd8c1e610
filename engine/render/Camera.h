#pragma once
// The real camera that draws the world, and the virtual cameras that tell it where to look.
// Each frame the render system picks the live virtual camera of highest priority and moves
// the real camera to it, blending when the choice changes. `size` is half the visible height
// in a window of 4:3 or wider; narrower windows see more height (View::Fitted).
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/render/Screen.h"

namespace eng {

class World;

class Camera : public Component {
 public:
  float size = 5;  // half the visible height, in world units
  Color background{0.55f, 0.78f, 0.93f, 1};

  // The first live camera of the current world, or none.
  static Camera* main();
  static Camera* MainOf(const World& world);
  View view(Vec2 pixels = Screen::Size()) const;
  Vec2 WorldToScreen(Vec2 world) const { return view().WorldToScreen(world); }
  Vec2 ScreenToWorld(Vec2 pixel) const { return view().ScreenToWorld(pixel); }
};

class VirtualCamera : public Component {
 public:
  int priority = 10;
  Handle<Object> follow;  // when set, the camera's object keeps to it (plus offset)
  Vec2 offset;
  float size = 5;         // half the visible height while this camera films
  float blendTime = 1;    // seconds to blend into this camera when it takes over
  float damping = 0.25f;  // seconds of lag behind the followed object (0: none)

  // Whether this camera is the one filming now.
  bool IsLive() const;
  // Where it looks: its object's position.
  Vec2 lookAt() const { return object()->position().xy(); }

  void OnEnable() override;

  // Called by the render system once a frame for every live virtual camera.
  void Track(float dt);
  uint64_t activationOrder() const { return activation_; }

 private:
  uint64_t activation_ = 0;
  bool snap_ = true;  // the first tracked frame jumps straight to the target
};

}  // namespace eng
