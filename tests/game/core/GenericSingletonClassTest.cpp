/*
 * Checks that GenericSingletonClass keeps one live instance per world: it makes one on demand,
 * accepts one placed in a scene and removes later copies. Scenes come from JSON text, so the probe
 * types must be in the registry before a scene names them. Where objects are removed, a frame is
 * stepped before the live probes are counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/data/Host.h"
#include "engine/data/Registry.h"
#include "game/core/GenericSingletonClass.h"

namespace {

class SingletonProbe : public GenericSingletonClass<SingletonProbe> {
 public:
  // Tells instances apart: a probe made on demand has an empty label, a placed one the label from
  // its scene text.
  std::string label;
};

// Asks for the probe during its own creation, as a manager's creation step may.
class ProbeAsker : public eng::Component {
 public:
  void Awake() override { asked = SingletonProbe::Instance(); }
  // A handle, not a raw pointer, so the test can see whether the probe it found has since been
  // destroyed.
  eng::Handle<SingletonProbe> asked;
};

class GenericSingletonClassTest : public ::testing::Test {
 protected:
  // With --gtest_repeat this runs again in the same process, where the types are already
  // registered.
  static void SetUpTestSuite() {
    auto& r = eng::Registry::Get();
    // Once per run: registering a type again would replace its description under the builder.
    if (r.Find("SingletonProbe")) return;
    r.Type<SingletonProbe>("SingletonProbe").field("label", &SingletonProbe::label);
    r.Type<ProbeAsker>("ProbeAsker");
  }
  size_t LiveProbes() { return host.world().FindObjectsOfType<SingletonProbe>(true).size(); }

  // New for each test, so no probe carries over from the one before.
  eng::Host host;
};

TEST_F(GenericSingletonClassTest, InstanceMakesOneSurvivingObjectNamedAfterTheType) {
  SingletonProbe* made = SingletonProbe::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->object()->name, "SingletonProbe");
  EXPECT_TRUE(made->object()->dontDestroyOnLoad);
  EXPECT_EQ(SingletonProbe::Instance(), made);
  EXPECT_EQ(LiveProbes(), 1u);
}

TEST_F(GenericSingletonClassTest, InstanceReturnsTheComponentPlacedInTheScene) {
  ASSERT_TRUE(host.LoadText(R"({"objects":[{"name":"Managers","components":[
      {"type":"SingletonProbe","label":"placed"}]}]})"))
      << host.errors()[0];
  // An instance made beside the placed one would have an empty label and bring the count to 2.
  EXPECT_EQ(SingletonProbe::Instance()->label, "placed");
  EXPECT_EQ(LiveProbes(), 1u);
}

TEST_F(GenericSingletonClassTest, SecondCopyRemovesItsWholeObjectAtCreation) {
  ASSERT_TRUE(host.LoadText(R"({"objects":[
      {"name":"First","components":[{"type":"SingletonProbe","label":"first"}]},
      {"name":"Second","components":[{"type":"SingletonProbe","label":"second"}],
       "children":[{"name":"Part"}]}]})"))
      << host.errors()[0];
  // Looked up before any frame has run: the copy must be out of reach as soon as the load returns.
  EXPECT_EQ(host.world().Find("Second"), nullptr);
  host.Step(1);
  EXPECT_EQ(LiveProbes(), 1u);
  EXPECT_EQ(SingletonProbe::Instance()->label, "first");
  EXPECT_EQ(host.world().Find("Second/Part"), nullptr);
}

TEST_F(GenericSingletonClassTest, InstanceSurvivesSceneLoadsAndTheNextSceneCopyGoes) {
  ASSERT_TRUE(host.LoadText(
      R"({"objects":[{"name":"A","components":[{"type":"SingletonProbe","label":"first"}]}]})"))
      << host.errors()[0];
  host.Step(1);
  ASSERT_TRUE(host.LoadText(
      R"({"objects":[{"name":"B","components":[{"type":"SingletonProbe","label":"second"}]}]})"))
      << host.errors()[0];
  host.Step(1);
  EXPECT_EQ(LiveProbes(), 1u);
  // The count alone would also be 1 if the old probe had gone and the new one stayed; the label
  // shows which survived.
  EXPECT_EQ(SingletonProbe::Instance()->label, "first");
}

TEST_F(GenericSingletonClassTest, ComponentFoundBeforeItsCreationStepStays) {
  // The asker is created first and finds the probe on its child, whose creation comes later.
  ASSERT_TRUE(host.LoadText(R"({"objects":[{"name":"Root","components":[{"type":"ProbeAsker"}],
      "children":[{"name":"Child","components":[{"type":"SingletonProbe","label":"child"}]}]}]})"))
      << host.errors()[0];
  host.Step(1);
  auto* asker = host.world().FindObjectOfType<ProbeAsker>();
  ASSERT_NE(asker, nullptr);
  // When the child's own creation step runs, the instance is already set, to that same probe. It
  // must recognise itself there, or it would take itself for a second copy.
  ASSERT_TRUE(asker->asked) << "the found probe destroyed itself";
  EXPECT_EQ(SingletonProbe::Instance(), asker->asked.get());
  EXPECT_EQ(SingletonProbe::Instance()->label, "child");
  // Being found early must not cost the probe its survival across scene loads.
  EXPECT_TRUE(SingletonProbe::Instance()->object()->dontDestroyOnLoad);
  EXPECT_EQ(LiveProbes(), 1u);
}

TEST_F(GenericSingletonClassTest, DestroyedInstanceIsReplacedAtOnce) {
  SingletonProbe* first = SingletonProbe::Instance();
  first->label = "first";
  host.world().Destroy(first->object());
  // Asked for in the same frame as the destruction, so a destroyed instance must not be handed out
  // while its removal is pending.
  SingletonProbe* second = SingletonProbe::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->object()->IsDestroyed());
  EXPECT_EQ(second->label, "");
  host.Step(1);
  EXPECT_EQ(LiveProbes(), 1u);
}

// The inner scope ends the first world before the second begins, so an instance remembered from it
// would be a stale pointer here.
TEST(GenericSingletonClassWorlds, EachWorldStartsWithoutAnInstance) {
  {
    eng::Host first;
    SingletonProbe::Instance()->label = "old world";
  }
  eng::Host second;
  SingletonProbe* probe = SingletonProbe::Instance();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->label, "");
  // The world's own search gives the same probe, so it was made in the second world.
  EXPECT_EQ(second.world().FindObjectOfType<SingletonProbe>(), probe);
}

}  // namespace
