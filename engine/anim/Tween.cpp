/*
 * Creates tweens, moves them on frame by frame and lets callers change or end them through
 * handles. A factory fills a TweenState and Start moves it into the current world's animation
 * system, so a Tween holds just an id. The setters, Cancel and Complete look the state up again
 * through State and do nothing once the tween is dead or its target gone. AdvanceTween waits out
 * the delay, takes the start value, counts finished plays and writes the eased value.
 */
#include "engine/anim/Tween.h"

#include <cmath>

#include "engine/anim/AnimSystem.h"

namespace eng {

namespace {

// Raised before use, so the first id is 1 and 0 can mean "no tween". All worlds share the counter,
// so a handle from one world cannot match a tween of another.
uint64_t g_nextTweenId = 0;

Vec3 Read(const TweenState& t, const Object& o) {
  switch (t.kind) {
    case TweenState::Kind::Position:
      return o.position();
    case TweenState::Kind::LocalPosition:
      return o.localPosition();
    case TweenState::Kind::Scale:
      return o.localScale();
    case TweenState::Kind::Number:
      break;
  }
  return t.from;
}

void Write(TweenState& t, Object& o, Vec3 v) {
  switch (t.kind) {
    case TweenState::Kind::Position:
      o.position(v);
      break;
    case TweenState::Kind::LocalPosition:
      o.localPosition(v);
      break;
    case TweenState::Kind::Scale:
      o.localScale(v);
      break;
    case TweenState::Kind::Number:
      if (t.setter) t.setter(v.x);
      break;
  }
}

Vec3 LerpVec(Vec3 a, Vec3 b, float k) { return a + (b - a) * k; }

// Whether play number n (from 0) runs backwards.
bool Backwards(const TweenState& t, int n) { return t.loopType == LoopType::Yoyo && n % 2 == 1; }

}  // namespace

bool AdvanceTween(TweenState& t, float dt) {
  if (t.dead) return true;
  Object* o = t.target.get();
  if (!o) return t.dead = true;
  // With a delay of 0.1 and a dt of 0.25, the delay falls to -0.15 and the first play begins 0.15
  // seconds in.
  if (t.delay > 0) {
    t.delay -= dt;
    if (t.delay > 0) return false;
    dt = -t.delay;  // the part of this frame after the delay
    t.delay = 0;
  }
  if (!t.started) {
    t.started = true;
    // The start value is read after the delay, not at creation, so the tween sets off from
    // wherever the object is by then. A Number tween keeps the value given to Float.
    if (t.kind != TweenState::Kind::Number) t.from = Read(t, *o);
  }
  t.elapsed += std::max(dt, 0.f);
  // A zero-length play ends on its first frame; an endless one of zero length just holds.
  while (t.duration <= 0 || t.elapsed >= t.duration) {
    // Asked before the count goes up, because it concerns the play that has just ended.
    bool backwards = Backwards(t, t.loopsDone);
    ++t.loopsDone;
    if (t.loops >= 0 && t.loopsDone >= t.loops) {
      // The last play ends exactly on its end value, not on a rounded interpolation.
      Write(t, *o, backwards ? t.from : t.to);
      t.dead = true;
      if (t.onComplete) {
        // The tween is already dead here, so a Cancel or Complete from inside the callback does
        // nothing. The local copy keeps the function alive while it runs.
        auto fn = std::move(t.onComplete);
        fn();
      }
      return true;
    }
    // Without this return a zero-length endless tween would never leave the loop, as subtracting
    // its duration changes nothing.
    if (t.duration <= 0) {
      Write(t, *o, Backwards(t, t.loopsDone) ? t.to : t.from);
      return false;
    }
    // The remainder carries over: with a duration of 0.5, three loops and 1.2 elapsed, two plays
    // are counted and 0.2 is left, so p becomes 0.4.
    t.elapsed -= t.duration;
  }
  float p = t.elapsed / t.duration;
  // Backwards is the forward play mirrored in time, so the ease is mirrored too.
  float k = Backwards(t, t.loopsDone) ? Evaluate(t.ease, 1 - p) : Evaluate(t.ease, p);
  Write(t, *o, LerpVec(t.from, t.to, k));
  return false;
}

Tween Tween::Start(TweenState state) {
  // The empty handle has id 0, so chained setters on it are harmless no-ops.
  if (!state.target || !World::HasCurrent()) return {};
  state.id = ++g_nextTweenId;
  AnimSystem::Of(World::Current()).AddTween(std::move(state));
  Tween t;
  t.id_ = g_nextTweenId;
  return t;
}

Tween Tween::MoveTo(Object* target, Vec3 to, float seconds, Ease ease) {
  TweenState s;
  s.kind = TweenState::Kind::Position;
  s.target = target;
  s.to = to;
  s.duration = seconds;
  s.ease = ease;
  return Start(std::move(s));
}

Tween Tween::LocalMoveTo(Object* target, Vec3 to, float seconds, Ease ease) {
  Tween t = MoveTo(target, to, seconds, ease);
  // Switching the kind afterwards works because the start value is not read until the tween first
  // advances. ScaleTo relies on the same thing.
  if (auto* s = t.State()) s->kind = TweenState::Kind::LocalPosition;
  return t;
}

Tween Tween::ScaleTo(Object* target, Vec3 to, float seconds, Ease ease) {
  Tween t = MoveTo(target, to, seconds, ease);
  if (auto* s = t.State()) s->kind = TweenState::Kind::Scale;
  return t;
}

Tween Tween::Float(Object* owner, float from, float to, float seconds,
                   std::function<void(float)> setter, Ease ease) {
  TweenState s;
  s.kind = TweenState::Kind::Number;
  s.target = owner;
  s.from = {from, 0, 0};
  s.to = {to, 0, 0};
  s.setter = std::move(setter);
  s.duration = seconds;
  s.ease = ease;
  return Start(std::move(s));
}

int Tween::CancelAll(Object* target) {
  if (!target || !World::HasCurrent()) return 0;
  return AnimSystem::Of(World::Current()).CancelTweens(target);
}

TweenState* Tween::State() const {
  if (!id_ || !World::HasCurrent()) return nullptr;
  TweenState* s = AnimSystem::Of(World::Current()).FindTween(id_);
  // A dead tween may still be found by its id, but to a handle it no longer exists.
  return s && !s->dead && s->target ? s : nullptr;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (auto* s = State()) {
    // Any negative count becomes -1, for ever, and 0 becomes a single play.
    s->loops = count < 0 ? -1 : std::max(count, 1);
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Ignored once the first play has begun.
  if (auto* s = State(); s && !s->started) s->delay = std::max(seconds, 0.f);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto* s = State()) s->ease = ease;
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  if (auto* s = State()) s->unscaled = unscaled;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* s = State()) s->onComplete = std::move(fn);
  return *this;
}

void Tween::Cancel() {
  // Only marks the tween; AdvanceTween reports it as finished when next called.
  if (auto* s = State()) s->dead = true;
}

void Tween::Complete() {
  TweenState* s = State();
  if (!s) return;
  Object* o = s->target.get();
  if (!o) {
    s->dead = true;
    return;
  }
  // A tween completed during its delay has no start value yet, and a yo-yo of 2 needs one: its
  // last play, number 1, runs backwards and ends on from.
  if (!s->started && s->kind != TweenState::Kind::Number) s->from = Read(*s, *o);
  // An endless tween completes where its current play would end.
  bool backwards = s->loops < 0 ? Backwards(*s, s->loopsDone) : Backwards(*s, s->loops - 1);
  Write(*s, *o, backwards ? s->from : s->to);
  s->dead = true;
  if (s->onComplete) {
    auto fn = std::move(s->onComplete);
    fn();
  }
}

bool Tween::IsActive() const { return State() != nullptr; }

}  // namespace eng
