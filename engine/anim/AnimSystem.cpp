/*
 * Advances a world's animators and tweens once a frame. Animators are held by handle and tweens
 * are owned here. Remove only empties a handle and CancelTweens only marks a tween dead, so
 * neither shifts the lists under a running loop; AfterUpdate sweeps out the leftovers after each
 * loop.
 */
#include "engine/anim/AnimSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace eng {

AnimSystem& AnimSystem::Of(World& world) {
  if (auto* s = world.GetSystem<AnimSystem>()) return *s;
  return *world.AddOwnedSystem(std::make_unique<AnimSystem>(world));
}

void AnimSystem::Add(Animator* a) {
  // A second entry for the same animator would tick it twice a frame.
  for (auto& h : animators_)
    if (h == a) return;
  animators_.push_back(a);
}

void AnimSystem::Remove(Animator* a) {
  for (auto& h : animators_)
    if (h.get() == a) h.reset();
}

void AnimSystem::AfterUpdate() {
  const TimeState& time = world_->time;
  // Only those present when the frame began: an animator switched on by an event starts next
  // frame. Handles, because events may destroy animators.
  for (size_t i = 0, n = animators_.size(); i < n; ++i) {
    Animator* a = animators_[i].get();
    if (!a) continue;
    float dt =
        a->updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    if (dt > 0) a->Tick(dt);
  }
  std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });

  // Counted after the animators have run, so a tween added by an animation event already advances
  // this frame. The reference t survives growth of the list, because each state has its own heap
  // allocation.
  for (size_t i = 0, n = tweens_.size(); i < n; ++i) {
    TweenState& t = *tweens_[i];
    if (!t.dead) AdvanceTween(t, t.unscaled ? time.unscaledDeltaTime : time.deltaTime);
  }
  std::erase_if(tweens_, [](const std::unique_ptr<TweenState>& t) { return t->dead; });
}

TweenState* AnimSystem::AddTween(TweenState state) {
  tweens_.push_back(std::make_unique<TweenState>(std::move(state)));
  return tweens_.back().get();
}

TweenState* AnimSystem::FindTween(uint64_t id) {
  for (auto& t : tweens_)
    if (t->id == id) return t.get();
  return nullptr;
}

int AnimSystem::CancelTweens(const Object* target) {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->dead && t->target.get() == target) {
      t->dead = true;
      ++n;
    }
  return n;
}

size_t AnimSystem::tweenCount() const {
  return size_t(std::count_if(tweens_.begin(), tweens_.end(),
                              [](const std::unique_ptr<TweenState>& t) { return !t->dead; }));
}

}  // namespace eng
