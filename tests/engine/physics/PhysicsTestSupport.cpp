/*
 * Keeps one process-wide log of contact reports that probes append to and tests read back as text
 * lines. Hear records a report first and then, for a begin report, carries out the action named by
 * onBegin from inside the callback. That order keeps the entry even when the action destroys an
 * object.
 */
#include "PhysicsTestSupport.h"

#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Colliders.h"

namespace physics_test {

std::vector<Heard>& Log() {
  static std::vector<Heard> log;
  return log;
}

std::vector<std::string> Lines(const std::string& label) {
  std::vector<std::string> out;
  for (auto& h : Log())
    if (label.empty() || h.probe == label) out.push_back(h.probe + "." + h.what + ":" + h.other);
  return out;
}

void ContactProbe::Hear(const std::string& what, const eng::Contact& c) {
  Log().push_back({label, what, c.other ? c.other->name : "(gone)", c});
  if (what != "ContactBegin" && what != "OverlapBegin") return;
  eng::World& w = eng::World::Current();
  if (onBegin == "destroyOther" && c.other) w.Destroy(c.other.get());
  if (onBegin == "destroySelf") w.Destroy(object());
  if (onBegin == "destroyOtherNow" && c.other) w.DestroyImmediate(c.other.get());
  if (onBegin == "deactivateSelf") object()->SetActive(false);
  if (onBegin == "spawnBody") {
    eng::Object* o = w.CreateObject("Spawned");
    o->localPosition({object()->position().x, object()->position().y + 3});
    o->AddComponent<eng::Rigidbody2D>();
    o->AddComponent<eng::CircleCollider2D>();
    // One spawn per probe: later begin reports find nothing to do.
    onBegin.clear();
  }
  // Last, because it destroys the probe's own object and nothing here reads the probe afterwards.
  if (onBegin == "destroySelfNow") w.DestroyImmediate(object());
}

void RegisterProbe() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::Registry::Get()
      .Type<ContactProbe>("ContactProbe")
      .field("label", &ContactProbe::label)
      .field("onBegin", &ContactProbe::onBegin);
}

}  // namespace physics_test
