#pragma once
// Shared pieces of the physics tests: a probe component that records every contact report it
// gets (and can misbehave inside its handlers), and lookups by object name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Host.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

struct Heard {
  std::string probe;  // the probe's label
  std::string what;   // ContactBegin, ContactEnd, OverlapBegin, OverlapEnd
  std::string other;  // the other object's name, or "(gone)"
  eng::Contact contact;
};

std::vector<Heard>& Log();
// "label.what:other" lines, in order, for one probe (or all when label is empty).
std::vector<std::string> Lines(const std::string& label = "");

class ContactProbe : public eng::Component {
 public:
  std::string label = "?";
  std::string onBegin;  // "", "destroyOther", "destroySelf", "destroyOtherNow", "destroySelfNow",
                        // "spawnBody", "deactivateSelf"
  void OnContactBegin(const eng::Contact& c) override { Hear("ContactBegin", c); }
  void OnContactEnd(const eng::Contact& c) override { Hear("ContactEnd", c); }
  void OnOverlapBegin(const eng::Contact& c) override { Hear("OverlapBegin", c); }
  void OnOverlapEnd(const eng::Contact& c) override { Hear("OverlapEnd", c); }

 private:
  void Hear(const std::string& what, const eng::Contact& c);
};

void RegisterProbe();

inline eng::Object* Find(eng::Host& host, const std::string& name) {
  return host.world().Find(name);
}
inline eng::Rigidbody2D* Body(eng::Host& host, const std::string& name) {
  eng::Object* o = Find(host, name);
  return o ? o->GetComponent<eng::Rigidbody2D>() : nullptr;
}
inline eng::Vec2 Pos(eng::Host& host, const std::string& name) {
  eng::Object* o = Find(host, name);
  return o ? o->position().xy() : eng::Vec2{1e9f, 1e9f};
}

// A host with the probe registered and the log cleared.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbe();
    Log().clear();
  }
  bool Load(const std::string& text) {
    bool ok = host.LoadText(text);
    if (!ok && !host.errors().empty()) ADD_FAILURE() << host.errors()[0];
    return ok;
  }
  eng::Host host;
};

}  // namespace physics_test
