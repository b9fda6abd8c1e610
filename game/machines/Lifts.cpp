/*
 * Platforms move here by several independent schemes. LiftManager drives its body between its
 * starting point and max, pausing at each turn, while LiftController follows a timed coroutine
 * whose two flags its Update turns into velocity. RedButton records a hit that SmallBtnLift polls
 * before stepping towards its limits, and RunningLift pushes whatever touches it. LiftManager and
 * LiftController need a Rigidbody2D on their own object and stay still without one.
 */
#include "game/machines/Lifts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

std::string Where(eng::Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", p.x, p.y);
  return buf;
}

}  // namespace

// LiftManager ---------------------------------------------------------------------------------

bool LiftManager::OutOfRange(float p, float s, float t) {
  // The ends may come in either order. Equal ends give false here and in StrictlyInside, so an
  // axis without travel counts as neither outside nor inside.
  if (s < t) return p < s || p > t;
  if (t < s) return p < t || p > s;
  return false;
}

bool LiftManager::StrictlyInside(float p, float s, float t) {
  if (s < t) return s < p && p < t;
  if (t < s) return t < p && p < s;
  return false;
}

void LiftManager::Start() {
  eng::Vec3 p = object()->position();
  // The starting position becomes one end of the travel, so the lift has to stand there when Start
  // runs.
  min = {p.x, p.y};
  _body = GetComponent<eng::Rigidbody2D>();
  _collider = GetComponent<eng::BoxCollider2D>();
  // Only the size of moveSpeed counts; the sign comes from the ends. From 10 to 4 at speed 2 gives
  // -2.
  _speedX = min.x > max.x ? -std::fabs(moveSpeed) : std::fabs(moveSpeed);
  _speedY = min.y > max.y ? -std::fabs(moveSpeed) : std::fabs(moveSpeed);
}

void LiftManager::FirstArrival() {
  if (!_firstRun) return;
  // Besides making the event fire once, this ends the travel of a lift without loop, because
  // Update requires loop or _firstRun.
  _firstRun = false;
  eng::Console::Log("lift " + object()->name + " first run at " + Where(_pos));
  onFirstRun.Invoke();
}

void LiftManager::StopAndWait(const char* why) {
  if (eng::Rigidbody2D* body = _body.get()) body->velocity({0, 0});
  // With autoRun off, Update returns at once and the body keeps its zero velocity until the
  // delayed call turns it on again.
  autoRun = false;
  char wait[32];
  std::snprintf(wait, sizeof wait, "%.2f", waitTime);
  eng::Console::Log("lift " + object()->name + " " + why + " at " + Where(_pos) + ", waits " +
                    wait + " s");
  Invoke([this] { autoRun = true; }, waitTime);
}

void LiftManager::Update() {
  if (!autoRun || !(loop || _firstRun)) return;
  eng::Rigidbody2D* body = _body.get();
  eng::Vec3 p = object()->position();
  _pos = {p.x, p.y};
  ++_frames;

  if (_frames % ProbeEveryFrames == 0 && loop && autoRun) {
    // Restarting the count at 0 keeps the modulo test below true for this frame, so the fresh
    // probe result is acted on now and not again in the frames before the next probe.
    _frames = 0;
    _localScale = object()->localScale();
    eng::BoxCollider2D* collider = _collider.get();
    if (collider) {
      _colliderSize = collider->size();
      eng::Vec2 size{_colliderSize.x * _localScale.x, _colliderSize.y * _localScale.y * 0.5f};
      // A cast of distance 0 tests the box where it stands: the collider's scaled width and half
      // its scaled height, centred 1.5 below the lift.
      _hit = eng::Physics2D::BoxCast(_pos - eng::Vec2{0, 1.5f}, size, 0, {1, 0}, 0, ObstacleLayer);
    } else {
      // Without a collider nothing is probed, and an earlier hit must not cause another reversal.
      _hit = {};
    }
  }
  if (_hit && _frames % ProbeEveryFrames == 0) {
    _speedX = -_speedX;
    _speedY = -_speedY;
    StopAndWait("reverses over a movable body");
    return;
  }
  if (!body) return;

  // A frame of 0.02 s gives a step of 1, so the velocity then equals the speed; a frame of 0.01 s
  // halves it.
  float step = eng::Time().deltaTime * 50;
  eng::Vec2 v = body->velocity();
  if (horizontal && vertical) {
    bool outX = OutOfRange(_pos.x, min.x, max.x), outY = OutOfRange(_pos.y, min.y, max.y);
    // Both axes have to be past their ends, so the one that arrives first runs on until the other
    // follows. _waitNeeded stops a second turn while the lift is still outside after its pause.
    if (outX && outY && _waitNeeded) {
      FirstArrival();
      _waitNeeded = false;
      _speedX = -_speedX;
      _speedY = -_speedY;
      StopAndWait("turns");
      return;
    }
    body->velocity({_speedX * step, _speedY * step});
    if (StrictlyInside(_pos.x, min.x, max.x) && StrictlyInside(_pos.y, min.y, max.y))
      _waitNeeded = true;
  } else if (horizontal) {
    // With ends 0 and 5, reaching 5.1 turns the lift and clears _waitNeeded. After the wait it is
    // still at 5.1 but now moves back, and the flag is set again once x is below 5.
    if (OutOfRange(_pos.x, min.x, max.x) && _waitNeeded) {
      FirstArrival();
      _waitNeeded = false;
      _speedX = -_speedX;
      StopAndWait("turns");
      return;
    }
    // The vertical velocity is passed through, so this branch controls x alone.
    body->velocity({_speedX * step, v.y});
    if (StrictlyInside(_pos.x, min.x, max.x)) _waitNeeded = true;
  } else if (vertical) {
    if (OutOfRange(_pos.y, min.y, max.y) && _waitNeeded) {
      FirstArrival();
      _waitNeeded = false;
      _speedY = -_speedY;
      StopAndWait("turns");
      return;
    }
    body->velocity({v.x, _speedY * step});
    if (StrictlyInside(_pos.y, min.y, max.y)) _waitNeeded = true;
  }
}

// LiftController ------------------------------------------------------------------------------

void LiftController::Start() {
  _rb = GetComponent<eng::Rigidbody2D>();
  if (autoRun) MoveLift();
}

void LiftController::MoveLift() {
  // Two timetables at once would fight over the direction flags and drift the platform.
  if (_running || !isActiveAndEnabled()) return;
  _running = true;
  StartSequence(Timetable());
}

void LiftController::OnDisable() {
  // Switching the object off ends the timetable; MoveLift may start it again.
  _running = false;
  _isRight = _isLeft = false;
}

eng::Sequence LiftController::Timetable() {
  for (;;) {
    // At most one flag is set at a time. A waitTime of 1 and a moveTime of 3 make a cycle of 8
    // seconds: rest, one way, rest, back.
    _isRight = _isLeft = false;
    co_await eng::Wait{waitTime};
    _isRight = true;
    co_await eng::Wait{moveTime};
    _isRight = false;
    co_await eng::Wait{waitTime};
    _isLeft = true;
    co_await eng::Wait{moveTime};
    _isLeft = false;
  }
}

void LiftController::Update() {
  eng::Rigidbody2D* rb = _rb.get();
  if (!rb) return;
  // Horizontal wins if both options are set; in the vertical branch _isRight means up and _isLeft
  // down.
  if (horizontal) {
    float step = eng::Time().deltaTime * 50;
    float vy = rb->velocity().y;
    if (_isRight)
      rb->velocity({moveSpeed * step, vy});
    else if (_isLeft)
      rb->velocity({-moveSpeed * step, vy});
    else
      rb->velocity({0, 0});
  } else if (vertical) {
    // A vertical platform holds its horizontal velocity at 0: scaling it every frame would
    // only ever grow a sideways push without bound.
    if (_isRight)
      rb->velocity({0, moveSpeed});
    else if (_isLeft)
      rb->velocity({0, -moveSpeed});
    else
      rb->velocity({0, 0});
  }
}

// RedButton -----------------------------------------------------------------------------------

void RedButton::OnContactBegin(const eng::Contact& contact) {
  eng::Object* other = contact.other.get();
  if (!other || other->tag != HitTag) return;
  eng::Vec3 p = object()->localPosition();
  // The height is set, not lowered by an amount, so repeated hits do not sink the button further.
  object()->localPosition({p.x, _btnYAxisPressed, p.z});
  // Set before the event list runs, so its handlers already find the button pressed.
  _pressed = true;
  eng::Console::Log("button " + object()->name + " pressed by " + other->name);
  onBtnPressed.Invoke();
}

// SmallBtnLift --------------------------------------------------------------------------------

void SmallBtnLift::Update() {
  RedButton* button = redBtnScript.get();
  if (!((button && button->ButtonIsPressed()) || _runLiftByFunction)) return;
  eng::Vec3 p = object()->localPosition();
  bool moved = false;
  // An axis moves only while its speed points towards its limit. The step is per frame and may
  // overshoot: from 0.95 with speed 0.1 and limit 1 it stops at 1.05.
  if (isXAxis &&
      ((moveSpeed > 0 && p.x < upperLiftMaxAxis) || (moveSpeed < 0 && p.x > upperLiftMaxAxis))) {
    p.x += moveSpeed;
    moved = true;
  }
  if (isYAxis && ((moveSpeedY > 0 && p.y < upperLiftMaxYAxis) ||
                  (moveSpeedY < 0 && p.y > upperLiftMaxYAxis))) {
    p.y += moveSpeedY;
    moved = true;
  }
  if (moved) {
    object()->localPosition(p);
    // Clearing this on movement allows one arrival message per trip instead of one per frame.
    _arrived = false;
  } else if (!_arrived) {
    _arrived = true;
    eng::Console::Log("small lift " + object()->name + " reached " + Where({p.x, p.y}));
  }
}

// RunningLift ---------------------------------------------------------------------------------

void RunningLift::OnContactBegin(const eng::Contact& contact) {
  if (!contact.other.IsSet()) return;
  for (auto& t : _touching)
    if (t.object == contact.other) return;
  // Kept once per object, however many contacts it reports, with its body at hand for FixedUpdate.
  _touching.push_back({contact.other, contact.otherBody});
}

void RunningLift::OnContactEnd(const eng::Contact& contact) {
  std::erase_if(_touching, [&](const Touching& t) { return t.object == contact.other; });
}

// Velocity is overwritten at each physics step, so touching bodies move at xAxisForce with no
// vertical speed. A body that is gone fails the cast and is skipped, as are kinematic and static
// ones.
void RunningLift::FixedUpdate() {
  for (auto& t : _touching)
    if (auto* body = dynamic_cast<eng::Rigidbody2D*>(t.body.get()))
      if (!body->isKinematic() && body->bodyType() != eng::RigidbodyType2D::Static)
        body->velocity({xAxisForce, 0});
}
