#pragma once
// Dust thrown by a wheel while it touches something: the more the tyre slips on the ground (or
// the faster it rolls), the more and the bigger the puffs. It sits on the wheel's object, which
// hears the wheel's contacts, and throws through the emitter of a copy of the template
// effects/wheel-dust made under the wheel.
//
// - Slip is the speed of the tyre's lowest point over the ground, m/s (0 when rolling cleanly).
// - Rate: slipRate particles a second per m/s of slip, plus rollRate per m/s of speed above
//   1 m/s; size grows with slip up to 1.8x.
// - The dust takes the colour of what the wheel touches (its object's first renderer), mixed
//   half with a warm dust colour so grass and snow still read as dust.
// - Particles thrown are counted under "dust" in the effects report.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class ParticleEmitter;
class WheelJoint2D;
class Rigidbody2D;

class WheelDust : public Component {
 public:
  static void Register();
  Handle<WheelJoint2D> joint;  // the axle this wheel turns on
  float slipRate = 14;
  float rollRate = 2.5f;
  Color dust{0.74f, 0.6f, 0.45f, 0.95f};

  float slip() const { return slip_; }
  bool touching() const { return touching_ > 0; }
  ParticleEmitter* emitter() const;

  void Start() override;
  void Update() override;
  void OnContactBegin(const Contact& c) override;
  void OnContactEnd(const Contact& c) override;

 private:
  float Radius() const;
  Handle<Component> emitter_;
  int touching_ = 0;
  Vec2 normal_{0, 1};  // from what it touches toward the wheel
  float slip_ = 0, carry_ = 0;
};

}  // namespace eng
