/*
 * Touch input becomes one gesture record, and a finished gesture becomes an event.
 * SwipeManager::Update resets currentSwipeAction when the first touch begins, refreshes it through
 * UpdateGesture while the touch lasts, and fires onLongPress during the hold or onSwipe at
 * release. SwipeController subscribes to onSwipe in Start, reduces the direction to right or left,
 * and unsubscribes in OnDestroy. The Began phase must come first, because duration and distance
 * are measured from the start it stores.
 */
#include "game/level/Swipe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

std::string_view ToString(SwipeDirection d) {
  static constexpr std::string_view names[] = {"None", "Up",       "UpRight", "Right", "DownRight",
                                               "Down", "DownLeft", "Left",    "UpLeft"};
  auto i = static_cast<size_t>(d);
  // The names stand in enum order, so a value is its own index; one outside the table reads as
  // "None".
  return i < std::size(names) ? names[i] : "None";
}

SwipeDirection SwipeManager::DirectionOf(eng::Vec2 v) {
  float length = v.Length();
  if (length == 0) return SwipeDirection::None;
  // Rounding can push the ratio just past 1, where acos returns NaN; the clamp prevents that.
  float cosine = std::clamp(v.y / length, -1.f, 1.f);  // against (0, 1)
  float a = std::acos(cosine) * 180.f / std::numbers::pi_v<float>;
  // acos gives 0 to 180 degrees without a side, so the sign of x picks it: (100, -100) has cosine
  // -0.71, hence 135 degrees, and x > 0 makes it DownRight.
  bool right = v.x > 0;
  if (a < 22.5f) return SwipeDirection::Up;
  if (a < 67.5f) return right ? SwipeDirection::UpRight : SwipeDirection::UpLeft;
  if (a < 112.5f) return right ? SwipeDirection::Right : SwipeDirection::Left;
  if (a < 157.5f) return right ? SwipeDirection::DownRight : SwipeDirection::DownLeft;
  if (a < 180.f) return SwipeDirection::Down;
  return SwipeDirection::None;
}

void SwipeManager::UpdateGesture(eng::Vec2 position) {
  SwipeAction& g = currentSwipeAction;
  g.endPosition = position;
  g.endTime = eng::Time().time;
  g.duration = g.endTime - g.startTime;
  // Window pixels grow downward; the player's "up" is the other way.
  eng::Vec2 raw = g.endPosition - g.startPosition;
  currentSwipe = g.rawDirection = {raw.x, -raw.y};
  g.direction = DirectionOf(g.rawDirection);
  g.distance = g.rawDirection.Length();
  // This maximum outlives a return to the start, so a finger that strayed 150 px and came back is
  // no long press.
  g.longestDistance = std::max(g.longestDistance, g.distance);
}

void SwipeManager::Update() {
  const auto& touches = eng::Input::Touches();
  if (touches.empty()) return;
  const eng::Touch& t = touches.front();
  SwipeAction& g = currentSwipeAction;
  switch (t.phase) {
    case eng::Touch::Phase::Began:
      g.distance = g.longestDistance = g.duration = 0;
      g.longPress = false;
      g.startPosition = g.endPosition = t.position;
      g.startTime = g.endTime = eng::Time().time;
      g.rawDirection = currentSwipe = {0, 0};
      g.direction = SwipeDirection::None;
      break;
    case eng::Touch::Phase::Moved:
    case eng::Touch::Phase::Stationary:
      UpdateGesture(t.position);
      if (!g.longPress && g.duration > longPressDuration && g.longestDistance < minSwipeLength) {
        g.longPress = true;
        // UpdateGesture has just read a direction from the finger's small drift; listeners must
        // get None instead.
        g.direction = SwipeDirection::None;
        eng::Console::Log("long press on " + object()->name);
        onLongPress(g);
      }
      break;
    case eng::Touch::Phase::Ended: {
      UpdateGesture(t.position);
      // The final distance counts here, not the longest: 150 px out and back to 40 px ends with no
      // event.
      if (g.distance < minSwipeLength || g.longPress) {
        g.direction = SwipeDirection::None;
        break;
      }
      char line[96];
      std::snprintf(line, sizeof line, "swipe %s, %.0f px",
                    std::string(ToString(g.direction)).c_str(), g.distance);
      eng::Console::Log(line);
      onSwipe(g);
      break;
    }
  }
}

void SwipeController::Start() {
  SwipeManager* manager = GetComponent<SwipeManager>();
  if (!manager) {
    eng::Console::Warn("SwipeController on " + object()->name + " has no SwipeManager beside it");
    return;
  }
  _manager = manager;
  // The callback holds a bare this, so the subscription must be removed before this component is
  // gone.
  _subscription = manager->onSwipe.Add([this](const SwipeAction& s) { HandleSwipe(s); });
}

void SwipeController::OnDestroy() {
  if (SwipeManager* manager = _manager.get()) manager->onSwipe.Remove(_subscription);
}

void SwipeController::HandleSwipe(const SwipeAction& swipe) {
  switch (swipe.direction) {
    case SwipeDirection::Right:
    case SwipeDirection::DownRight:
      eng::Console::Log("swiped right on " + object()->name);
      swipedRight.Invoke();
      break;
    case SwipeDirection::Left:
    case SwipeDirection::UpLeft:
      eng::Console::Log("swiped left on " + object()->name);
      swipedLeft.Invoke();
      break;
    default:
      break;
  }
}
