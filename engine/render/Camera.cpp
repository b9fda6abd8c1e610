/*
 * Finds the first active, enabled camera and moves virtual cameras after their targets. Switching
 * a virtual camera on numbers it and arms a jump. Track spends that jump, then eases.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace eng {
namespace {
uint64_t g_activations = 0;
}

Camera* Camera::main() { return World::HasCurrent() ? MainOf(World::Current()) : nullptr; }

Camera* Camera::MainOf(const World& world) {
  for (auto* c : const_cast<World&>(world).Live<Camera>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

View Camera::view(Vec2 pixels) const {
  return View::Fitted(object()->position().xy(), size, pixels);
}

bool VirtualCamera::IsLive() const {
  if (!World::HasCurrent()) return false;
  auto* rs = World::Current().GetSystem<RenderSystem>();
  return rs && rs->liveVirtualCamera() == this;
}

void VirtualCamera::OnEnable() {
  // Among equal priorities the camera switched on last wins.
  activation_ = ++g_activations;
  snap_ = true;
}

void VirtualCamera::Track(float dt) {
  Object* target = follow.get();
  if (!target) return;
  Vec2 want = target->position().xy() + offset;
  Vec3 p = object()->position();
  Vec2 cur = p.xy();
  if (snap_ || damping <= 0) {
    cur = want;
  } else {
    // Exponential approach: the same path whatever the frame rate.
    float k = 1 - std::exp(-std::max(dt, 0.f) / damping);
    // With damping 0.25 and dt 0.25, k is 1 - e^-1, so about 63% of the gap closes; a negative dt
    // counts as 0.
    cur += (want - cur) * k;
  }
  // Cleared only after a target was tracked, so a missing target leaves the jump pending.
  snap_ = false;
  if (!(cur == p.xy())) object()->position({cur.x, cur.y, p.z});
}

}  // namespace eng
