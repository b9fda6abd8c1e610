/*
 * Turns a wheel's contacts and slip into dust. Contact events keep a touch count and the last
 * usable normal, and tint the emitter that Start made. Update reads these, measures slip at the
 * tyre's contact side and asks the emitter for whole particles, carrying the fraction to later
 * frames.
 */
#include "engine/fx/WheelDust.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/fx/FxSystem.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/WheelJoint2D.h"

namespace eng {

ParticleEmitter* WheelDust::emitter() const {
  return static_cast<ParticleEmitter*>(emitter_.get());
}

float WheelDust::Radius() const {
  if (auto* circle = object()->GetComponent<CircleCollider2D>())
    return circle->radius() * std::abs(object()->lossyScale().x);
  return 0.5f;
}

void WheelDust::Start() {
  if (Object* copy = SceneLoader::Get().Instantiate("effects/wheel-dust", object()))
    if (auto* e = copy->GetComponent<ParticleEmitter>()) {
      e->emitting = false;  // this component says when and where
      emitter_ = Handle<Component>(e);
    }
}

void WheelDust::OnContactBegin(const Contact& c) {
  ++touching_;
  // A normal too short to give a direction leaves the previous one in place.
  if (c.normal.Length() > 0.5f) normal_ = c.normal;
  // The ground's own colour, half way to dust.
  if (Object* ground = c.other.get())
    if (auto* r = ground->GetComponent<Renderer>()) {
      Color g = r->GetColor();
      if (ParticleEmitter* e = emitter()) {
        Color mixed = Color::Lerp(dust, {g.r, g.g, g.b, dust.a}, 0.5f);
        e->color = mixed;
        e->endColor = {mixed.r, mixed.g, mixed.b, 0};
      }
    }
}

// Stopping at zero keeps an unmatched end from cancelling a later begin.
void WheelDust::OnContactEnd(const Contact&) { touching_ = std::max(0, touching_ - 1); }

void WheelDust::Update() {
  ParticleEmitter* e = emitter();
  auto* wheel = object()->GetComponent<Rigidbody2D>();
  float dt = World::Current().time.deltaTime;
  // Cleared before the early return, so slip() reads 0 in the air or while time stands still.
  slip_ = 0;
  if (!e || !wheel || touching_ == 0 || dt <= 0) return;
  float radius = Radius();
  Vec2 center = object()->position().xy();
  Vec2 low = center - normal_ * radius;
  Vec2 lowVelocity = wheel->GetPointVelocity(low);
  slip_ = lowVelocity.Length();
  float speed = wheel->velocity().Length();
  // With the default rates, slip 2, speed 3 and a 0.02 s frame add (28 + 5) x 0.02 = 0.66: nothing
  // comes out on the first frame, one particle on the second, and 0.32 stays.
  carry_ += (slipRate * slip_ + rollRate * std::max(0.f, speed - 1)) * dt;
  int n = int(carry_);
  if (n <= 0) return;
  carry_ -= float(n);
  // Thrown the way the tyre's face moves, and up off the ground; when it rolls cleanly, behind.
  Vec2 way = slip_ > 0.2f ? lowVelocity / slip_
                          : (speed > 0.01f ? -wheel->velocity() / speed : Vec2{0, 0});
  Vec2 dir = way + normal_ * 0.8f;
  float degrees = std::atan2(dir.y, dir.x) * kRadToDeg;
  e->sizeScale = 0.8f + std::min(slip_, 6.f) / 6.f;
  // Starts 5 cm off the ground; the speed factor runs from 0.6 to 1.6, reached at 8 m/s of slip.
  int made = e->Emit(low + normal_ * 0.05f, degrees, n, 0.6f + std::min(slip_, 8.f) / 8.f);
  // Counts what came out, which can be fewer than n when the emitter is full.
  if (made > 0) FxSystem::Of(World::Current()).Count("dust", made);
}

void WheelDust::Register() {
  Registry::Get()
      .Type<WheelDust>("WheelDust")
      .field("joint", &WheelDust::joint)
      .field("slipRate", &WheelDust::slipRate)
      .field("rollRate", &WheelDust::rollRate)
      .field("dust", &WheelDust::dust);
}

}  // namespace eng
