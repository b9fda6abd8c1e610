#pragma once
// Swipes and long presses of the first finger (or the mouse, which is touch 0), and the relay
// that turns right and left swipes into event lists.
// Rules:
// - Positions are window pixels (origin top-left, y down); times are game-clock seconds.
// - `rawDirection` and the direction read from it are y-up, as the player sees the screen: a
//   finger moving down the window gives a negative y. A zero-length gesture has no direction.
// - A gesture shorter than `minSwipeLength` pixels is no swipe; one held still (never farther
//   than `minSwipeLength` from its start) for more than `longPressDuration` is a long press and
//   then never a swipe, however far it moves before it ends.
// - Directions are 45° sectors around the eight compass points, measured from straight up.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/EventList.h"

enum class SwipeDirection {
  None = 0,
  Up = 1,
  UpRight = 2,
  Right = 3,
  DownRight = 4,
  Down = 5,
  DownLeft = 6,
  Left = 7,
  UpLeft = 8
};
std::string_view ToString(SwipeDirection d);

struct SwipeAction {
  SwipeDirection direction = SwipeDirection::None;
  eng::Vec2 rawDirection;  // end − start, y up
  eng::Vec2 startPosition, endPosition;
  float startTime = 0, endTime = 0, duration = 0;
  bool longPress = false;
  float distance = 0;         // start to end, pixels
  float longestDistance = 0;  // the largest distance seen during the gesture
};

class SwipeManager : public eng::Component {
 public:
  float minSwipeLength = 100;      // pixels
  float longPressDuration = 0.5f;  // seconds

  eng::Event<const SwipeAction&> onSwipe;
  eng::Event<const SwipeAction&> onLongPress;
  eng::Vec2 currentSwipe;
  SwipeAction currentSwipeAction;

  void Update() override;
  // The direction of a y-up vector.
  static SwipeDirection DirectionOf(eng::Vec2 v);

 private:
  void UpdateGesture(eng::Vec2 position);
};

// Runs swipedRight on a Right or DownRight swipe and swipedLeft on a Left or UpLeft one, from
// the swipe detector on its own object.
class SwipeController : public eng::Component {
 public:
  eng::EventList swipedRight;
  eng::EventList swipedLeft;

  void Start() override;
  void OnDestroy() override;
  void HandleSwipe(const SwipeAction& swipe);

 private:
  eng::Handle<SwipeManager> _manager;
  eng::Event<const SwipeAction&>::Id _subscription = 0;
};
