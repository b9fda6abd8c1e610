#pragma once
// The free-look "eye" camera: the player steers it over the level with its own stick while
// the vehicle keeps its state. Units are world metres; `speed` is metres per frame at full
// stick and is not scaled by frame time.
//
// Rules:
// - It looks only inside the level's box (the confining polygon's world bounding box, taken
//   at start) inset by `adjustment` on the left and right and by `adjustment` − 3.3 at the top
//   and bottom. A box narrower (or lower) than twice its inset keeps the eye on the box's
//   centre on that axis.
// - StartEyeCam does nothing unless the eye camera, its stick, the confining polygon and the
//   driven vehicle's camera are all there; it says so on the console.
// - EndEyeCam switches the eye off; the driven vehicle's camera, which stayed on, films again.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Report.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"

class EyeCam : public eng::Component {
 public:
  static constexpr float kVerticalInsetLess = 3.3f;

  eng::Handle<eng::VirtualCamera> eyeVCam;
  float speed = 0.2f;
  eng::Handle<eng::Joystick> joystick;
  eng::Handle<eng::PolygonCollider2D> confiner;
  float adjustment = 8.5f;
  // Shown only while looking around (the eye stick and the way back); optional.
  eng::Handle<eng::Object> eyeControls;

  void StartEyeCam();
  void EndEyeCam();
  bool IsStarted() const { return _isStarted; }

  // The eye's next x or y: value clamped to [lo, hi], or the middle when the box is too small.
  static float ClampAxis(float value, float lo, float hi);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool TakeBounds();
  bool _isStarted = false;
  bool _hasBounds = false;
  eng::Vec2 _boundsMin, _boundsMax;
  eng::Report::LiveId _fact = 0;
};
