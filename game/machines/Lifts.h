#pragma once
// Powered level furniture that vehicles ride on or press: shuttle platforms (LiftManager),
// timetable platforms (LiftController), the pressure button a vehicle's part strikes
// (RedButton), the small lift it releases (SmallBtnLift) and the conveyor (RunningLift).
//
// Units: positions in world metres (SmallBtnLift: its local position), speeds as the level data
// gives them (see each type), waits in game seconds. Every turn, arrival, press and release
// writes a console line, so a recorded run can show what the furniture did.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/EventList.h"
#include "engine/physics/Physics2D.h"

namespace eng {
class Rigidbody2D;
class BoxCollider2D;
}  // namespace eng

// A platform that shuttles between where it stands at start and `max`. Its velocity is
// `moveSpeed` × frame time × 50 per moving axis; it turns once it has passed an end after
// having been strictly inside its range, and stands `waitTime` at each turn. Without `loop` it
// makes one trip, runs `onFirstRun` on arrival and stays. Every 10 frames a looping platform
// probes just below itself for a body on the "Moveable" layer and reverses when it finds one.
class LiftManager : public eng::Component {
 public:
  static constexpr int ProbeEveryFrames = 10;
  static constexpr const char* ObstacleLayer = "Moveable";

  float moveSpeed = 5;
  float waitTime = 2;
  bool horizontal = false;
  bool vertical = false;
  eng::Vec2 min;  // overwritten at start with the start position
  eng::Vec2 max;  // the target point
  bool autoRun = true;
  bool loop = false;
  eng::EventList onFirstRun;

  void Start() override;
  void Update() override;
  void MoveIt() { autoRun = true; }

  // Range tests on one axis with start s and target t.
  static bool OutOfRange(float p, float s, float t);
  static bool StrictlyInside(float p, float s, float t);

 private:
  void FirstArrival();
  void StopAndWait(const char* why);

  float _speedX = 0;
  float _speedY = 0;
  bool _firstRun = true;
  eng::Handle<eng::Rigidbody2D> _body;
  bool _waitNeeded = false;
  eng::Vec2 _pos;
  eng::Vec3 _localScale{1, 1, 1};
  eng::RaycastHit2D _hit;
  eng::Vec2 _colliderSize;
  int _frames = 0;
  eng::Handle<eng::BoxCollider2D> _collider;
};

// A platform on a fixed timetable: stand `waitTime`, run the positive way (right or up) for
// `moveTime`, stand, run back, and again. Horizontal speed is `moveSpeed` × frame time × 50;
// vertical speed is `moveSpeed` itself. A vertical platform never drifts sideways.
class LiftController : public eng::Component {
 public:
  float moveTime = 3;
  float waitTime = 2;
  float moveSpeed = 5;
  bool horizontal = false;
  bool vertical = false;
  bool autoRun = true;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  // Starts the timetable; while one runs a second call changes nothing.
  void MoveLift();
  bool Running() const { return _running; }

 private:
  eng::Sequence Timetable();

  eng::Handle<eng::Rigidbody2D> _rb;
  bool _isRight = false;
  bool _isLeft = false;
  bool _running = false;
};

// A button cap on the ground: each new touch of a body tagged "btnHit" sinks the cap to its
// pressed local height and runs `onBtnPressed`. It stays pressed.
class RedButton : public eng::Component {
 public:
  static constexpr const char* HitTag = "btnHit";

  float _btnYAxisPressed = 0;  // the cap's local height when pressed
  eng::EventList onBtnPressed;

  bool ButtonIsPressed() const { return _pressed; }
  void OnContactBegin(const eng::Contact& contact) override;

 private:
  bool _pressed = false;
};

// A small lift released by its button (or by MoveLift()): every frame it steps its local
// position by `moveSpeed` on x and `moveSpeedY` on y until it reaches the targets
// `upperLiftMaxAxis` and `upperLiftMaxYAxis`. Steps are per frame; the last one may pass the
// target by less than a step.
class SmallBtnLift : public eng::Component {
 public:
  eng::Handle<RedButton> redBtnScript;
  float upperLiftMaxAxis = 0;
  float upperLiftMaxYAxis = 0;
  bool isXAxis = false;
  bool isYAxis = false;
  float moveSpeed = 0;
  float moveSpeedY = 0;

  void Update() override;
  void MoveLift() { _runLiftByFunction = true; }

 private:
  bool _runLiftByFunction = false;
  bool _arrived = false;
};

// A conveyor: every physics step, each body touching it is set moving at (`xAxisForce`, 0).
// It keeps the touching bodies from contact begin to contact end.
class RunningLift : public eng::Component {
 public:
  float xAxisForce = 2;  // metres per second along the belt

  void FixedUpdate() override;
  void OnContactBegin(const eng::Contact& contact) override;
  void OnContactEnd(const eng::Contact& contact) override;
  size_t TouchingCount() const { return _touching.size(); }

 private:
  struct Touching {
    eng::Handle<eng::Object> object;
    eng::Handle<eng::Component> body;
  };
  std::vector<Touching> _touching;
};
