#pragma once
// The world's animation system: after Update it moves every live animator on, then every
// tween, each on game time or the real clock as it asks.
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/World.h"

namespace eng {

class Animator;

class AnimSystem : public System {
 public:
  explicit AnimSystem(World& world) : world_(&world) {}
  // The world's system, added if the world was set up without it.
  static AnimSystem& Of(World& world);

  void AfterUpdate() override;

  void Add(Animator* a);
  void Remove(Animator* a);

  TweenState* AddTween(TweenState state);
  TweenState* FindTween(uint64_t id);
  int CancelTweens(const Object* target);
  size_t tweenCount() const;

 private:
  World* world_;
  std::vector<Handle<Animator>> animators_;
  std::vector<std::unique_ptr<TweenState>> tweens_;
};

}  // namespace eng
