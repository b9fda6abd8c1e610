#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "support/Recorder.h"

namespace {

using test::CallLog;

std::filesystem::path TestContent() { return std::filesystem::path(TAVROLO_TEST_DATA) / "content"; }

struct OrderCase {
  const char* name;
  const char* scene;
  int frames;
  std::vector<std::string> expected;
};

class CallbackOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CallbackOrder, FollowsTheEngineGuarantees) {
  const OrderCase& c = GetParam();
  eng::Host host(TestContent());
  CallLog().clear();
  ASSERT_TRUE(host.LoadText(c.scene)) << host.errors()[0];
  host.Step(c.frames);
  EXPECT_EQ(CallLog(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, CallbackOrder,
    ::testing::Values(
        // Every object of a fresh scene is created before anything starts.
        OrderCase{"FreshScene",
                  R"({"objects": [
                     {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
                     {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})",
                  1,
                  {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                   "a.Update", "b.Update"}},
        // An inactive object's components are built but not created until it is switched on.
        OrderCase{"InactiveActivatedLater",
                  R"({"objects": [
                     {"id": "late", "name": "Late", "active": false,
                      "components": [{"type": "Recorder", "label": "late"}]},
                     {"name": "Switch", "components": [
                       {"type": "Recorder", "label": "switch"},
                       {"type": "StartEvents", "delay": 0.05,
                        "afterDelay": [{"target": "#late", "operation": "SetActive", "argument": true}]}]}]})",
                  8,
                  {"switch.Awake", "switch.OnEnable", "switch.Start", "switch.Update", "late.Awake",
                   "late.OnEnable", "late.Start", "late.Update"}},
        // A copy made during a frame is created at once and starts before its first frame.
        OrderCase{"TemplateCopiedMidFrame",
                  R"({"objects": [{"name": "Spawner", "components": [
                     {"type": "Recorder", "label": "spawner", "spawnOnUpdate": "spark"}]}]})",
                  2,
                  {"spawner.Awake", "spawner.OnEnable", "spawner.Start", "spawner.Update",
                   "spark.Awake", "spark.OnEnable", "glow.Awake", "glow.OnEnable", "spark.Start",
                   "glow.Start", "spark.Update", "glow.Update"}},
        // Destruction asked for inside another's frame step happens at the end of the frame;
        // the victim takes no further step, then is switched off and destroyed.
        OrderCase{"DestroyedInsideAnothersUpdate",
                  R"({"objects": [
                     {"name": "Killer", "components": [{"type": "Recorder", "label": "killer",
                                                        "destroyOnUpdate": "Victim"}]},
                     {"name": "Victim", "components": [{"type": "Recorder", "label": "victim"}]}]})",
                  2,
                  {"killer.Awake", "killer.OnEnable", "victim.Awake", "victim.OnEnable",
                   "killer.Start", "victim.Start", "killer.Update", "victim.OnDisable",
                   "victim.OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, SwitchingOffAndOnCallsDisableAndEnableButNotAwakeOrStartAgain) {
  eng::Host host(TestContent());
  CallLog().clear();
  ASSERT_TRUE(host.LoadText(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})"));
  host.Step(1);
  auto* a = host.world().Find("A");
  a->SetActive(false);
  a->SetActive(true);
  host.Step(1);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                                 "a.OnDisable", "a.OnEnable"}));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotStartedUntilEnabled) {
  eng::Host host(TestContent());
  CallLog().clear();
  ASSERT_TRUE(host.LoadText(
      R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a", "enabled": false}]}]})"));
  host.Step(2);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"a.Awake"}));
  host.world().Find("A")->GetComponent<test::Recorder>()->enabled(true);
  host.Step(1);
  EXPECT_EQ(CallLog(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST(Handles, ReadAsNoneOnceTheTargetIsDestroyed) {
  eng::Host host(TestContent());
  ASSERT_TRUE(host.LoadText(R"({"objects": [{"name": "A", "children": [{"name": "Child",
      "components": [{"type": "Recorder", "label": "c"}]}]}]})"));
  host.Step(1);
  eng::Object* a = host.world().Find("A");
  eng::Handle<eng::Object> ha(a);
  eng::Handle<test::Recorder> hc(a->FindChild("Child")->GetComponent<test::Recorder>());
  ASSERT_TRUE(ha && hc);
  host.world().Destroy(a);
  // At once, although the memory goes only at the end of the frame.
  EXPECT_FALSE(ha);
  EXPECT_FALSE(hc);
  EXPECT_EQ(host.world().Find("A"), nullptr);
  host.Step(1);
  // A new object may reuse the slot; the old handle still reads none.
  eng::Object* fresh = host.world().CreateObject("Fresh");
  EXPECT_FALSE(ha);
  EXPECT_EQ(eng::Handle<eng::Object>(fresh).get(), fresh);
}

TEST(Handles, ComponentDestroyedAloneLeavesItsObject) {
  eng::Host host(TestContent());
  auto* o = host.world().CreateObject("O");
  auto* r = o->AddComponent<test::Recorder>();
  eng::Handle<test::Recorder> h(r);
  host.world().Destroy(r);
  EXPECT_FALSE(h);
  EXPECT_EQ(o->GetComponent<test::Recorder>(), nullptr);
  host.Step(1);
  EXPECT_TRUE(o->components().empty());
  EXPECT_TRUE(eng::Handle<eng::Object>(o));
}

}  // namespace

namespace {

TEST(LiveLists, FollowSwitchingOnAndOffAndDestruction) {
  eng::Host host(TestContent());
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
    {"name": "B", "active": false, "components": [{"type": "Recorder", "label": "b"}]}]})"));
  auto& w = host.world();
  EXPECT_EQ(w.Live<test::Recorder>().size(), 1u);  // asked for the first time: built from the scene
  w.Find("A")->GetComponent<test::Recorder>()->enabled(false);
  EXPECT_TRUE(w.Live<test::Recorder>().empty());
  auto* b = w.roots()[1].get();
  b->SetActive(true);
  ASSERT_EQ(w.Live<test::Recorder>().size(), 1u);
  EXPECT_EQ(w.Live<test::Recorder>()[0]->label, "b");
  EXPECT_EQ(w.Live<eng::Component>().size(), 1u);  // subtypes count
  w.Destroy(b);
  EXPECT_TRUE(w.Live<test::Recorder>().empty());  // at once, as handles do
  host.Step(1);
  EXPECT_TRUE(w.Live<test::Recorder>().empty());
}

}  // namespace

namespace {

// Asking for the current world when there is none stops with a message instead of reading
// through a null pointer.
TEST(WorldDeathTest, CurrentWithoutAWorldStopsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  {
    eng::World world;
    EXPECT_EQ(&eng::World::Current(), &world);
  }
  ASSERT_FALSE(eng::World::HasCurrent());
  EXPECT_DEATH(eng::World::Current(), "World::Current\\(\\) called with no world");
}

}  // namespace
