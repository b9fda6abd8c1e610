#pragma once
// Tweens: an object's position or scale (or any number) moved to a target over time along an
// easing curve, after an optional delay, any number of times, then a completion call.
//
//   Tween::LocalMoveTo(panel, shown, 0.4f, Ease::OutBack).OnComplete([this] { opened(); });
//   Tween::ScaleTo(button, {1.2f, 1.2f, 1}, 0.1f).SetLoops(2, LoopType::Yoyo);
//
// A tween belongs to its target object and dies with it, without the completion call. The
// world's animation system advances tweens after Update, on game time unless told otherwise.
#include <cstdint>
#include <functional>

#include "engine/anim/Ease.h"
#include "engine/core/Object.h"

namespace eng {

enum class LoopType {
  Restart,  // every play runs from the start value to the target
  Yoyo,     // every second play runs back
};

// What a tween does; the handle below refers to one of these in the world's animation system.
struct TweenState {
  enum class Kind { Position, LocalPosition, Scale, Number };
  uint64_t id = 0;
  Kind kind = Kind::Position;
  Handle<Object> target;
  Vec3 from, to;
  std::function<void(float)> setter;  // Number tweens
  float duration = 0;
  float delay = 0;
  float elapsed = 0;  // inside the current play
  int loops = 1;      // -1: for ever
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  bool unscaled = false;
  bool started = false;  // the start value has been taken (after the delay)
  bool dead = false;
  std::function<void()> onComplete;
};

class Tween {
 public:
  Tween() = default;

  static Tween MoveTo(Object* target, Vec3 to, float seconds, Ease ease = Ease::OutQuad);
  static Tween LocalMoveTo(Object* target, Vec3 to, float seconds, Ease ease = Ease::OutQuad);
  static Tween ScaleTo(Object* target, Vec3 to, float seconds, Ease ease = Ease::OutQuad);
  // Any number, from -> to, handed to setter each frame; it lives as long as owner.
  static Tween Float(Object* owner, float from, float to, float seconds,
                     std::function<void(float)> setter, Ease ease = Ease::OutQuad);
  // Stops every tween of an object; returns how many were running.
  static int CancelAll(Object* target);

  // count plays in all (-1: for ever); a yo-yo of 2 goes there and back.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // Runs on the real clock, so it also moves while the game is paused.
  Tween& SetUnscaled(bool unscaled = true);
  Tween& OnComplete(std::function<void()> fn);

  void Cancel();    // stops where it is, without the completion call
  void Complete();  // jumps to the end and makes the completion call
  bool IsActive() const;
  uint64_t id() const { return id_; }

 private:
  static Tween Start(TweenState state);
  TweenState* State() const;
  uint64_t id_ = 0;
};

// Moves a tween on by dt seconds; true once it is finished (or its target is gone).
bool AdvanceTween(TweenState& t, float dt);

}  // namespace eng
