/*
 * Answers hard physics hits with particle bursts and a brief squash of the drawing, and dresses
 * wheel joints with struts and dust. Hits arrive through the connection made in the constructor;
 * OnHit picks a burst and, for a landing, fills a squash slot that AfterUpdate plays out frame by
 * frame. Bursts go through one shared emitter per kind, held by handle and made on first use. The
 * handles are dropped before a scene unloads, while the counts run on for the report.
 */
#include "engine/fx/FxSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/SuspensionStrut.h"
#include "engine/fx/WheelDust.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/render/Renderers.h"

namespace eng {
namespace {

bool SaysWood(const Object* o) {
  if (!o) return false;
  std::string n = o->name;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
  return n.find("crate") != std::string::npos || n.find("wood") != std::string::npos;
}

bool IsDynamic(const Handle<Component>& body) {
  auto* rb = dynamic_cast<Rigidbody2D*>(body.get());
  return rb && rb->bodyType() == RigidbodyType2D::Dynamic;
}

}  // namespace

FxSystem::FxSystem(World& world) : world_(&world) {
  hits_ = PhysicsSystem::Of(world).reports().hits.Connect([this](const Hit& h) { OnHit(h); });
  // One live fact for the whole run, reading whichever world is current when the report is
  // read: nothing to end when a world goes, so nothing can outlive the report at exit.
  static bool reported = false;
  if (!reported) {
    reported = true;
    Report::AddLive("effects", [] {
      nlohmann::json o = nlohmann::json::object();
      if (!World::HasCurrent()) return o;
      // GetSystem rather than Of: reading the report must not create a system in a world that has
      // none.
      if (auto* fx = World::Current().GetSystem<FxSystem>())
        for (auto& [kind, n] : fx->counts_) o[kind] = n;
      return o;
    });
  }
}

FxSystem::~FxSystem() = default;

// The world owns the system, which is made the first time somebody asks for it.
FxSystem& FxSystem::Of(World& world) {
  if (auto* s = world.GetSystem<FxSystem>()) return *s;
  return *world.AddOwnedSystem(std::make_unique<FxSystem>(world));
}

void FxSystem::Count(std::string_view kind, long n) {
  // The map's std::less<> finds a string_view directly, so a string is built only for a kind not
  // seen before.
  auto it = counts_.find(kind);
  if (it == counts_.end()) it = counts_.emplace(std::string(kind), 0).first;
  it->second += n;
}

long FxSystem::count(std::string_view kind) const {
  auto it = counts_.find(kind);
  return it == counts_.end() ? 0 : it->second;
}

bool FxSystem::Burst(const std::string& kind, Vec2 point, Vec2 direction, float strength) {
  auto it = shared_.find(kind);
  // A handle whose emitter has died counts as absent, and the copy is made again.
  if (it == shared_.end() || !it->second) {
    // A kind that failed once is refused here, before another load and another console message.
    if (std::find(missing_.begin(), missing_.end(), kind) != missing_.end()) return false;
    Object* copy = SceneLoader::Get().Instantiate("effects/" + kind);
    ParticleEmitter* emitter = copy ? copy->GetComponent<ParticleEmitter>() : nullptr;
    if (!emitter) {
      if (copy) world_->Destroy(copy);
      Console::Error("effect \"" + kind + "\" has no particle emitter at its top; no bursts of it");
      missing_.push_back(kind);
      return false;
    }
    // The shared copy fires only when told and stays for the scene.
    emitter->burstOnStart = false;
    emitter->destroyWhenDone = false;
    // An emitter counts its own bursts when its kind is set; cleared, the Count below is the only
    // one.
    emitter->kind.clear();
    it = shared_.insert_or_assign(kind, Handle<ParticleEmitter>(emitter)).first;
  }
  it->second->Burst(point, direction, strength);
  Count(kind);
  return true;
}

// Looks through the live wheel joints for one whose connected body is this one; the joint's own
// body is then the chassis. Null when the body is gone or is no wheel.
Object* FxSystem::ChassisOf(const Handle<Component>& body) {
  Component* b = body.get();
  if (!b) return nullptr;
  for (WheelJoint2D* j : world_->Live<WheelJoint2D>())
    if (j->connectedBody && j->connectedBody.get() == b)
      if (Rigidbody2D* chassis = j->attachedRigidbody()) return chassis->object();
  return nullptr;
}

void FxSystem::OnHit(const Hit& hit) {
  Object* a = hit.a.get();
  Object* b = hit.b.get();
  if (!a || !b) return;
  Object* chassisA = ChassisOf(hit.bodyA);
  Object* chassisB = ChassisOf(hit.bodyB);
  if (hit.impulse >= sparkImpulse && hit.approachSpeed >= sparkSpeed) {
    // Out of the contact, away from whichever side moved into it.
    bool aDynamic = IsDynamic(hit.bodyA), bDynamic = IsDynamic(hit.bodyB);
    Vec2 away = bDynamic && !aDynamic   ? hit.normal
                : aDynamic && !bDynamic ? -hit.normal
                                        : Vec2{0, 1};
    // With sparkImpulse 60, an impulse of 60 gives 1, 150 gives 2.5, and 180 or more gives 3.
    float strength = std::min(hit.impulse / sparkImpulse, 3.f);
    // Tyres throw up dirt, wood splinters, steel sparks.
    const char* kind = chassisA || chassisB         ? "landing-dust"
                       : SaysWood(a) || SaysWood(b) ? "wood-chips"
                                                    : "sparks";
    Burst(kind, hit.point, away, strength);
  }
  // A landing: the upper side came down on the lower one.
  if (hit.approachSpeed < squashSpeed || std::abs(hit.normal.y) < 0.6f) return;
  // The normal runs from a toward b, so a positive y puts b on top.
  bool bOnTop = hit.normal.y > 0;
  const Handle<Component>& top = bOnTop ? hit.bodyB : hit.bodyA;
  if (!IsDynamic(top)) return;
  // A wheel hangs from a chassis: the chassis shows the blow. Small things (a drop of cement)
  // just bounce.
  Object* lander = bOnTop ? chassisB : chassisA;
  if (!lander) {
    // The cast relies on IsDynamic having just found a Rigidbody2D behind this handle.
    if (static_cast<Rigidbody2D*>(top.get())->mass() < squashMinMass) return;
    lander = top.get()->object();
  }
  // At squashSpeed 2.5, a landing at 2.5 m/s gives 0.35, at 4.5 gives 0.75, and from 5.75 on the
  // full 1.
  float amount = Clamp((hit.approachSpeed - squashSpeed) / 5.f + 0.35f, 0.f, 1.f);
  Squash(lander, hit.point, amount);
}

template <class F>
void FxSystem::ForEachRendererOf(Object* body, F&& fn) {
  // The body's own pictures: its object and the children riding on it, not another body's.
  auto walk = [&](auto& self, Object* o) -> void {
    for (auto& c : o->components())
      if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->IsAlive()) fn(r);
    // A child with a rigidbody of its own is skipped together with everything below it.
    for (auto& ch : o->children())
      if (ch->IsAlive() && !ch->GetComponent<Rigidbody2D>()) self(self, ch.get());
  };
  walk(walk, body);
}

void FxSystem::Squash(Object* body, Vec2 pivot, float amount) {
  if (!body || amount <= 0) return;
  SquashState* slot = nullptr;
  // The body's own slot comes first, so one body never holds two; then a free one. With every slot
  // taken the squash is dropped.
  for (auto& s : squashes_)
    if (s.body.get() == body) slot = &s;
  if (!slot)
    for (auto& s : squashes_)
      if (!s.body) {
        slot = &s;
        break;
      }
  if (!slot) return;
  // What remains of a running squash, so a light second blow cannot cut a heavy one short: 0.8 at
  // 0.09 s of 0.15 leaves 0.32, which beats a new 0.2 but yields to a new 0.5.
  float left = slot->body ? slot->amount * (1 - slot->age / squashTime) : 0;
  slot->body = body;
  slot->pivot = body->InverseTransformPoint(pivot);
  slot->age = 0;
  slot->amount = std::max(amount, left);
  Count("squash");
}

int FxSystem::squashing() const {
  int n = 0;
  for (auto& s : squashes_) n += bool(s.body);
  return n;
}

void FxSystem::BeforeUpdate() {
  if (dressWheels) DressWheels();
}

void FxSystem::DressWheels() {
  joints_.clear();
  // New joints are gathered first and dressed in a second loop, so no component is added while the
  // live list is being walked.
  for (WheelJoint2D* j : world_->Live<WheelJoint2D>()) {
    bool known = false;
    for (auto& d : dressed_) known |= d.get() == j;
    if (!known) joints_.push_back(j);
  }
  if (joints_.empty()) return;
  std::erase_if(dressed_, [](const Handle<WheelJoint2D>& h) { return !h; });
  for (WheelJoint2D* j : joints_) {
    // Marked as dressed even when no wheel is connected; such a joint gets the strut alone.
    dressed_.push_back(j);
    auto* strut = j->object()->AddComponent<SuspensionStrut>();
    strut->joint = j;
    if (Rigidbody2D* wheel = j->connectedBody.get()) {
      auto* dust = wheel->object()->AddComponent<WheelDust>();
      dust->joint = j;
    }
  }
}

void FxSystem::AfterUpdate() {
  float dt = world_->time.deltaTime;
  for (auto& s : squashes_) {
    Object* body = s.body.get();
    if (!body) {
      s.body.reset();
      continue;
    }
    s.age += dt;
    // The scale must return to 1 before the slot is freed, as nothing touches these renderers
    // afterwards. A squashTime of 0 also ends here, before the division below.
    if (s.age >= squashTime) {
      ForEachRendererOf(body, [](Renderer* r) { r->drawScale = {1, 1}; });
      s.body.reset();
      continue;
    }
    // Flattened at once, then back to shape, fast at first and softly at the end.
    float u = s.age / squashTime;
    // For amount 1 and maxSquash 0.16, the start is 1.096 wide and 0.84 high; halfway, left is
    // 0.02, so 1.012 by 0.98.
    float left = s.amount * maxSquash * (1 - u) * (1 - u) * (1 - u);
    Vec2 scale{1 + left * 0.6f, 1 - left};
    // Worked out anew each frame, because the body moves while the pivot is kept in its frame.
    Vec2 pivot = body->TransformPoint(s.pivot);
    ForEachRendererOf(body, [&](Renderer* r) {
      r->drawScale = scale;
      r->drawPivot = pivot;
    });
  }
}

// The shared emitters belong to the scene, so the next burst of a kind makes a new copy. Kinds
// that failed to load stay refused.
void FxSystem::BeforeSceneUnload() {
  shared_.clear();
  for (auto& s : squashes_) s.body.reset();
  dressed_.clear();
}

}  // namespace eng
