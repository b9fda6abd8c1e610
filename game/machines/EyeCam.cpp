/*
 * A second camera is steered by a stick inside a box taken from a polygon's outline. Start
 * measures the box, StartEyeCam places the camera where the vehicle's camera is and switches it
 * on, and Update moves it until EndEyeCam. _isStarted gates the movement, and _hasBounds must be
 * true before it can be set, so Update can rely on the limits.
 */
#include "game/machines/EyeCam.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "game/machines/CarInputManager.h"

float EyeCam::ClampAxis(float value, float lo, float hi) {
  // std::clamp is undefined when lo exceeds hi. A box from 0 to 10 with an inset of 8.5 gives lo
  // 8.5 and hi 1.5, so the result is 5.
  if (lo > hi) return (lo + hi) * 0.5f;  // box smaller than the insets: keep to its centre
  return std::clamp(value, lo, hi);
}

bool EyeCam::TakeBounds() {
  eng::PolygonCollider2D* polygon = confiner.get();
  if (!polygon || polygon->points().empty()) return false;
  // The outline itself, not the physics shapes: the box is known even before bodies exist.
  eng::Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  // The box starts inside out, so the first point replaces both corners.
  eng::Vec2 hi{-lo.x, -lo.y};
  for (eng::Vec2 p : polygon->points()) {
    // Points are converted one by one, because the object's rotation can change which of them is
    // outermost.
    eng::Vec2 w = polygon->object()->TransformPoint(p + polygon->offset());
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  _boundsMin = lo;
  _boundsMax = hi;
  return true;
}

void EyeCam::Start() {
  _hasBounds = TakeBounds();
  if (eyeControls) eyeControls->SetActive(false);
  eng::Handle<EyeCam> self(this);
  _fact = eng::Report::AddLive("eyeCam", [self]() -> nlohmann::json {
    EyeCam* eye = self.get();
    if (!eye) return nullptr;
    nlohmann::json j = {{"started", eye->_isStarted}};
    if (eye->_hasBounds) {
      j["minX"] = eye->_boundsMin.x + eye->adjustment;
      j["maxX"] = eye->_boundsMax.x - eye->adjustment;
      j["minY"] = eye->_boundsMin.y + eye->adjustment - kVerticalInsetLess;
      j["maxY"] = eye->_boundsMax.y - eye->adjustment + kVerticalInsetLess;
    }
    if (eng::VirtualCamera* cam = eye->eyeVCam.get()) {
      j["x"] = cam->object()->position().x;
      j["y"] = cam->object()->position().y;
    }
    return j;
  });
}

void EyeCam::OnDestroy() {
  if (_fact) eng::Report::EndLive(_fact);
  _fact = 0;
}

void EyeCam::StartEyeCam() {
  CarInputManager* cars = CarInputManager::Instance;
  MachineController* machine = cars ? cars->currentMachineController.get() : nullptr;
  eng::VirtualCamera* vehicleCam = machine ? machine->virtualCamera.get() : nullptr;
  // A polygon that was not ready at Start gets another chance here.
  if (!_hasBounds) _hasBounds = TakeBounds();
  if (!eyeVCam || !joystick || !_hasBounds || !vehicleCam) {
    eng::Console::Warn(
        "Eye camera not started: it needs its camera, stick, level box and a driven vehicle");
    return;
  }
  _isStarted = true;
  eng::Vec3 from = vehicleCam->object()->position();
  // This position is not clamped yet; the next Update brings it inside the limits.
  eyeVCam->object()->position({from.x, from.y, 0});
  eyeVCam->object()->SetActive(true);
  if (eyeControls) eyeControls->SetActive(true);
  eng::Console::Log("Eye camera on");
}

void EyeCam::EndEyeCam() {
  if (!_isStarted) return;
  _isStarted = false;
  // Update also calls this after losing the camera or stick, so each is checked separately and
  // whatever remains is still switched off.
  if (eng::VirtualCamera* cam = eyeVCam.get()) cam->object()->SetActive(false);
  if (eng::Joystick* stick = joystick.get()) stick->Reset();
  if (eyeControls) eyeControls->SetActive(false);
  eng::Console::Log("Eye camera off");
}

void EyeCam::Update() {
  if (!_isStarted) return;
  eng::VirtualCamera* cam = eyeVCam.get();
  eng::Joystick* stick = joystick.get();
  if (!cam || !stick) {  // a reference went away while looking
    EndEyeCam();
    return;
  }
  eng::Vec3 p = cam->object()->position();
  float x = ClampAxis(p.x + speed * stick->Horizontal(), _boundsMin.x + adjustment,
                      _boundsMax.x - adjustment);
  // An adjustment of 8.5 leaves a vertical inset of 5.2, so a box from 0 to 30 allows y from 5.2
  // to 24.8.
  float y =
      ClampAxis(p.y + speed * stick->Vertical(), _boundsMin.y + adjustment - kVerticalInsetLess,
                _boundsMax.y - adjustment + kVerticalInsetLess);
  cam->object()->position({x, y, 0});
}
