#pragma once
// The effects of one world: bursts that code fires at a point, sparks where things hit hard, a
// squash where a body lands hard, and the dust and struts every sprung wheel gets.
//
// - Burst(kind, ...) fires the effect template content/templates/effects/<kind>.json. One copy of
//   each kind serves every burst in the scene (its particles keep to the world), made on the
//   first burst, so later bursts allocate nothing.
// - Hits (see ContactReports) with an impulse of at least `sparkImpulse` newton-seconds and an
//   approach of at least `sparkSpeed` m/s fire "sparks" at the contact, strength growing with the
//   impulse; a wheel throws "landing-dust" instead, and a wooden side (its object's name says
//   crate or wood) "wood-chips".
// - A body of squashMinMass kg or more landing on something at `squashSpeed` m/s or more, along
//   a mostly upright normal, is drawn squashed for `squashTime` seconds, easing back to its own
//   shape: its renderers only (Renderer::drawScale), never its transform or colliders. A wheel
//   that lands squashes the chassis it hangs from. At most kMaxSquashes bodies squash at once; a
//   further one waits for its next landing.
// - Every WheelJoint2D in the world gets a SuspensionStrut on its object and, on its wheel, a
//   WheelDust, once, the frame after it appears (dressWheels switches this off).
// - The report's fact "effects" counts bursts fired per kind, "squash" landings and "dust" the
//   particles the wheels threw, so a recorded run shows what it set off.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/physics/ContactReports.h"

namespace eng {

class ParticleEmitter;
class WheelJoint2D;

class FxSystem final : public System {
 public:
  explicit FxSystem(World& world);
  ~FxSystem() override;
  static FxSystem& Of(World& world);

  // False when the kind's template does not load (told once on the console).
  bool Burst(const std::string& kind, Vec2 point, Vec2 direction, float strength = 1);
  void Count(std::string_view kind, long n = 1);
  long count(std::string_view kind) const;

  // Tuning, in the units named above.
  float sparkImpulse = 60;
  float sparkSpeed = 2.5f;
  float squashSpeed = 2.5f;
  float squashTime = 0.15f;
  float squashMinMass = 1;  // kilograms: lighter bodies do not squash
  float maxSquash = 0.16f;  // the most a body flattens (0.16: to 84 % of its height)
  bool dressWheels = true;

  static constexpr size_t kMaxSquashes = 16;
  // Starts (or restarts) a squash of the body object's drawing about a world point; amount in
  // [0, 1] of maxSquash.
  void Squash(Object* body, Vec2 pivot, float amount);
  int squashing() const;

  void BeforeUpdate() override;
  void AfterUpdate() override;
  void BeforeSceneUnload() override;

 private:
  void OnHit(const Hit& hit);
  Object* ChassisOf(const Handle<Component>& body);  // the chassis when body is a wheel
  void DressWheels();
  template <class F>
  static void ForEachRendererOf(Object* body, F&& fn);

  World* world_;
  Connection hits_;
  std::map<std::string, Handle<ParticleEmitter>, std::less<>> shared_;
  std::map<std::string, long, std::less<>> counts_;
  std::vector<std::string> missing_;  // kinds whose template did not load, told once

  struct SquashState {
    Handle<Object> body;
    Vec2 pivot;  // in the body's own frame, so it rides along
    float age = 0, amount = 0;
  };
  std::array<SquashState, kMaxSquashes> squashes_{};
  std::vector<WheelJoint2D*> joints_;  // this frame's, kept so dressing allocates nothing once warm
  std::vector<Handle<WheelJoint2D>> dressed_;
};

}  // namespace eng
