/*
 * Turns a contact into an effect: measures how fast the two sides closed, scales a strength from
 * that and asks the current world's FxSystem for the burst.
 */
#include "engine/fx/BurstOnHit.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/Registry.h"
#include "engine/fx/FxSystem.h"

namespace eng {

void BurstOnHit::OnContactBegin(const Contact& c) {
  if (kind.empty() || (once && fired_ > 0)) return;
  // The normal points from the other side toward us: closing speed is the other's velocity
  // relative to ours along it.
  float closing = c.relativeVelocity.Dot(c.normal);
  if (closing < minSpeed || minSpeed < 0) return;
  // With minSpeed 2, closing at 5 gives 2.5 and at 8 the cap of 3; the 0.1 floor keeps a minSpeed
  // of 0 from dividing by zero.
  float strength = std::min(closing / std::max(minSpeed, 0.1f), 3.f);
  // A burst that fails is not counted, so `once` still lets a later contact try.
  if (FxSystem::Of(World::Current()).Burst(kind, c.point, c.normal, strength)) ++fired_;
}

void BurstOnHit::Register() {
  Registry::Get()
      .Type<BurstOnHit>("BurstOnHit")
      .field("kind", &BurstOnHit::kind,
             std::function<std::string(const std::string&)>([](const std::string& v) {
               return v.empty() ? std::string("names no effect") : std::string();
             }))
      .field("minSpeed", &BurstOnHit::minSpeed,
             std::function<std::string(const float&)>([](const float& v) {
               return v < 0 ? "must not be negative, got " + std::to_string(v) : std::string();
             }))
      .field("once", &BurstOnHit::once);
}

}  // namespace eng
