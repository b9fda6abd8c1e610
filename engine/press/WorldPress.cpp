/*
 * Turns touches the interface did not take into presses on colliders. BeforeUpdate lets the UI go
 * first and passes each remaining touch to PressAt, which finds the collider drawn on top and
 * calls OnPress on the active components of its object and its ancestors. RegisterPress adds the
 * system to worlds set up later and gives Input two lookups.
 */
#include "engine/press/WorldPress.h"

#include <climits>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

int DrawOrder(const Object* o) {
  // An object without an enabled renderer takes the order of its nearest ancestor that has one;
  // INT_MIN means there is none.
  for (; o; o = o->parent()) {
    auto renderers = o->GetComponents<Renderer>();
    if (renderers.empty()) continue;
    int best = INT_MIN;
    for (auto* r : renderers)
      if (r->isActiveAndEnabled() && r->sortingOrder > best) best = r->sortingOrder;
    if (best != INT_MIN) return best;
  }
  return INT_MIN;
}

}  // namespace

Collider2D* PressSystem::TopmostAt(Vec2 worldPoint) {
  Collider2D* best = nullptr;
  int bestOrder = INT_MIN;
  float bestZ = 0;
  for (Collider2D* c : Physics2D::OverlapPointAll(worldPoint)) {
    if (c->isTrigger() || !c->isActiveAndEnabled()) continue;
    int order = DrawOrder(c->object());
    float z = c->object()->position().z;
    // Higher order wins, then lower z: at order 5 on both, z -1 beats z 0. The !best test lets a
    // collider of order INT_MIN be picked, since no order is greater than its own starting value.
    if (!best || order > bestOrder || (order == bestOrder && z < bestZ)) {
      best = c;
      bestOrder = order;
      bestZ = z;
    }
  }
  return best;
}

bool PressSystem::PressAt(int touchId, Vec2 screen) {
  Camera* cam = Camera::MainOf(world_);
  if (!cam) return false;
  Press press;
  press.touchId = touchId;
  press.screen = screen;
  press.point = cam->ScreenToWorld(screen);
  Collider2D* hit = TopmostAt(press.point);
  if (!hit) return false;
  press.object = hit->object();
  press.collider = hit;
  // Handles, so a handler that destroys or switches off what it was pressed on is safe.
  std::vector<Handle<Component>> targets;
  for (Object* o = hit->object(); o; o = o->parent())
    for (auto& c : o->components()) targets.push_back(c.get());
  // Whether a component is active is checked just before its call, so a handler can switch off one
  // further up and that one gets no press.
  for (auto& h : targets)
    if (Component* c = h.get(); c && c->isActiveAndEnabled()) c->OnPress(press);
  // Means a collider was hit, even if no component was called.
  return true;
}

void PressSystem::BeforeUpdate() {
  UiSystem* ui = world_.GetSystem<UiSystem>();
  if (!ui) return;
  ui->ProcessInput();  // once a frame: decides which touches the interface took
  auto presses = ui->FreePresses();
  for (const auto& p : presses) PressAt(p.id, p.position);
}

void RegisterPress() {
  World::SetupHooks().push_back(
      [](World& w) { w.AddOwnedSystem(std::make_unique<PressSystem>(w)); });
  Input::worldToScreen = [](Vec2 world, Vec2& screen) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    screen = cam->WorldToScreen(world);
    return true;
  };
  Input::objectPosition = [](const std::string& path, Vec2& world) {
    // When the lookup fails, world keeps the value the caller gave it.
    if (!World::HasCurrent()) return false;
    Object* o = World::Current().Find(path);
    if (!o || !o->activeInHierarchy()) return false;
    world = o->position().xy();
    return true;
  };
}

}  // namespace eng
