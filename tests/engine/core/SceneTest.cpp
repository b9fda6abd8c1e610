/*
 * Loads scenes from the build list and from inline JSON, then checks either the resulting world or
 * the errors. Tests of live behaviour go through eng::Host: load, then Step, because starts, event
 * lists and queued scene changes take effect in a frame. Tests of loader messages call
 * SceneLoader::BuildText directly, which fills a list of roots and a LoadErrors owned by the test.
 * The call log and the console outlive a single host, so a test clears them before the part it
 * measures.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/Builtins.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "support/Recorder.h"

namespace {

std::filesystem::path TestContent() { return std::filesystem::path(TAVROLO_TEST_DATA) / "content"; }

// In the test content, build index 0 is Home and 1 is Level. Home holds one object that must go
// with it and one, Keeper, that must outlive the change.
TEST(Scenes, LoadKeepsSurvivorsAndDropsTheRest) {
  eng::Host host(TestContent());
  std::vector<std::pair<int, std::string>> changes;
  // Subscribed before the first load, so the list also records Home becoming active and not just
  // the later change.
  host.world().activeSceneChanged.Add([&](int index, const std::string& name) {
    changes.push_back({index, name});
  });
  ASSERT_TRUE(host.LoadBuildIndex(0));
  host.Step(1);
  // Drops what the first load logged. A keeper.Awake line found at the end can then only mean that
  // the second load created the keeper again.
  test::CallLog().clear();
  host.world().LoadScene(1);  // happens at the end of the frame
  EXPECT_NE(host.world().Find("HomeOnly"), nullptr);
  host.Step(1);
  EXPECT_EQ(host.world().Find("HomeOnly"), nullptr);
  EXPECT_NE(host.world().Find("Keeper"), nullptr);
  EXPECT_NE(host.world().Find("LevelThing"), nullptr);
  EXPECT_EQ(host.world().activeScene().name, "Level");
  // Comparing the whole list also catches an event raised twice for one load, or raised when
  // LoadScene is called and again when it is carried out.
  EXPECT_EQ(changes, (std::vector<std::pair<int, std::string>>{{0, "Home"}, {1, "Level"}}));
  // The keeper lives on without being created again.
  for (auto& line : test::CallLog()) EXPECT_EQ(line.find("keeper.Awake"), std::string::npos);
}

// Index 2 is in the build list but has no built scene. The load still succeeds, and name and index
// come from the list entry, so code that asks for the active scene gets the one it requested; only
// the built flag tells the difference.
TEST(Scenes, AnUnbuiltSceneOfTheBuildListLoadsAsThePlaceholderUnderItsName) {
  eng::Host host(TestContent());
  ASSERT_TRUE(host.LoadBuildIndex(2));
  EXPECT_EQ(host.world().activeScene().name, "Missing");
  EXPECT_EQ(host.world().activeScene().buildIndex, 2);
  EXPECT_FALSE(host.world().activeScene().built);
  // Level's entry is built, which shows that the flag is set per scene and is not false for the
  // whole list.
  EXPECT_TRUE(host.world().buildList().at(1).built);
}

// "Nope" is no registered component type, so the load fails. The old objects and the active
// scene's name must both survive that, which means a new scene may replace the current one only
// after it has been built without errors.
TEST(Scenes, ABrokenSceneIsNotLoadedAndTheCurrentOneStays) {
  eng::Host host(TestContent());
  ASSERT_TRUE(host.LoadBuildIndex(1));
  EXPECT_FALSE(host.LoadText(R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})"));
  EXPECT_NE(host.world().Find("LevelThing"), nullptr);
  EXPECT_EQ(host.world().activeScene().name, "Level");
}

TEST(Templates, CopyKeepsItsOwnIdsAndTakesOverrides) {
  eng::Host host(TestContent());
  // Both copies come from one template and so carry the same inner ids. Those ids have to be
  // resolved within each copy; in a table shared by the scene, the second copy's reference could
  // land on the first copy's child.
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"id": "s1", "template": "stick", "name": "First", "position": [3, 0]},
    {"id": "s2", "template": "stick", "name": "Second",
     "overrides": [{"path": "Label", "component": "ConsoleMessage", "fields": {"message": "second"}}]}
  ]})"))
      << host.errors()[0];
  host.Step(1);
  auto* first = host.world().Find("First");
  auto* second = host.world().Find("Second");
  ASSERT_TRUE(first && second);
  EXPECT_FLOAT_EQ(first->position().x, 3.f);
  // Each copy's "#tip" is its own child.
  EXPECT_FALSE(first->FindChild("Tip")->activeSelf());
  EXPECT_FALSE(second->FindChild("Tip")->activeSelf());
  // The override finds the child by path, the component by type and the field by name. First keeps
  // the template's "stick", so the value is written to the copy and not to the template that both
  // are made from.
  EXPECT_EQ(second->FindChild("Label")->GetComponent<eng::ConsoleMessage>()->message, "second");
  EXPECT_EQ(first->FindChild("Label")->GetComponent<eng::ConsoleMessage>()->message, "stick");
}

// A level marks one part of a copied template, e.g. the wrecking ball a breakable crate
// reacts to, without a template of its own.
TEST(Templates, AnOverrideTagsOnePartOfTheCopyOnly) {
  eng::Host host(TestContent());
  // An override without a component applies to the object at the path itself, here its tag.
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"template": "stick", "name": "Tagged", "overrides": [{"path": "Label", "tag": "Destructer"}]},
    {"template": "stick", "name": "Plain"}
  ]})"))
      << host.errors()[0];
  EXPECT_EQ(host.world().Find("Tagged")->FindChild("Label")->tag, "Destructer");
  EXPECT_EQ(host.world().Find("Plain")->FindChild("Label")->tag, "Untagged");
  // The path names the child, so the root above it keeps its own tag.
  EXPECT_NE(host.world().Find("Tagged")->tag, "Destructer");
}

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores. Each string in mustContain has to occur somewhere in the one message, which leaves
// the wording around it free to change.
struct BrokenCase {
  const char* name;
  const char* text;
  std::vector<std::string> mustContain;
};

class BrokenScene : public ::testing::TestWithParam<BrokenCase> {};

// One mistake in the text has to give exactly one message: a follow-up error caused by the first
// would make the count two and fail the case.
TEST_P(BrokenScene, GivesOneMessageNamingWhereAndWhat) {
  eng::Host host(TestContent());
  auto& c = GetParam();
  std::vector<std::unique_ptr<eng::Object>> roots;
  eng::LoadErrors found;
  EXPECT_FALSE(eng::SceneLoader::Get().BuildText(c.text, "broken.json", roots, found));
  std::vector<std::string> errors = eng::Lines(found);
  // An assertion, because errors[0] is read below. The text for a failure checks for an empty list
  // first, since it would otherwise index into nothing.
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0] + " / " + errors.back());
  for (auto& part : c.mustContain) EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
  // A failed build hands over no roots, so a caller never receives half of a scene.
  EXPECT_TRUE(roots.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenScene,
    ::testing::Values(
        BrokenCase{"BrokenJson",
                   "{\"objects\": [\n {\"name\": \"A\",, }]}",
                   {"broken.json", "broken JSON at line 2"}},
        BrokenCase{
            "UnknownType",
            R"({"objects": [{"name": "Car", "children": [{"name": "Body", "components": [{"type": "Rocket"}]}]}]})",
            {"broken.json: Car/Body: Rocket", "unknown component type"}},
        BrokenCase{"UnknownField",
                   R"({"objects": [{"name": "M", "components": [{"type": "Mover", "speed": 3}]}]})",
                   {"broken.json: M: Mover.speed", "unknown field"}},
        BrokenCase{
            "WrongValueType",
            R"({"objects": [{"name": "M", "components": [{"type": "Mover", "velocity": "fast"}]}]})",
            {"broken.json: M: Mover.velocity", "expected [x, y]"}},
        BrokenCase{"UnknownOperation",
                   R"({"objects": [{"id": "m", "name": "M", "components": [{"type": "StartEvents",
                       "onStart": [{"target": "#m", "operation": "Explode"}]}]}]})",
                   {"broken.json: M: StartEvents.onStart[0]", "unknown operation \"Explode\""}},
        BrokenCase{"WrongArgument",
                   R"({"objects": [{"id": "m", "name": "M", "components": [{"type": "StartEvents",
                       "onStart": [{"target": "#m", "operation": "SetActive", "argument": "yes"}]}]}]})",
                   {"StartEvents.onStart[0]", "takes a bool"}},
        BrokenCase{"DanglingReference",
                   R"({"objects": [{"name": "M", "components": [{"type": "StartEvents",
                       "onStart": [{"target": "#ghost", "operation": "SetActive", "argument": true}]}]}]})",
                   {"broken.json: M: StartEvents.onStart[0]", "dangling reference \"#ghost\""}},
        BrokenCase{"TemplateIncludesItself",
                   R"({"objects": [{"template": "loop-a"}]})",
                   {"template includes itself: loop-a -> loop-b -> loop-a"}},
        BrokenCase{"MissingTemplate",
                   R"({"objects": [{"template": "no-such"}]})",
                   {"template \"no-such\"", "cannot read"}},
        BrokenCase{"UnknownLayer",
                   R"({"objects": [{"name": "L", "layer": "Nowhere"}]})",
                   {"broken.json: L", "unknown layer"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The loader's problems are data: each names its file, object, component and field apart from
// the message, and the printed form is made from them; a failed scene load hands them over too.
TEST(BrokenSceneErrors, CarryTheirLocationApartFromTheMessage) {
  eng::Host host(TestContent());
  // Two mistakes in separate objects. The loader must go on after the first and report both in
  // document order, which the indexes 0 and 1 below rely on.
  const char* text = R"({"objects": [{"name": "Car", "children": [{"name": "M", "components": [
      {"type": "Mover", "speed": 3}]}]}, {"name": "L", "layer": "Nowhere"}]})";
  std::vector<std::unique_ptr<eng::Object>> roots;
  eng::LoadErrors found;
  ASSERT_FALSE(eng::SceneLoader::Get().BuildText(text, "where.json", roots, found));
  ASSERT_EQ(found.size(), 2u) << eng::Text(found);
  EXPECT_EQ(found[0].where.file, "where.json");
  EXPECT_EQ(found[0].where.objectPath, "Car/M");
  EXPECT_EQ(found[0].where.component, "Mover");
  EXPECT_EQ(found[0].where.field, "speed");
  EXPECT_EQ(found[0].message, "unknown field");
  EXPECT_EQ(found[0].Text(), "where.json: Car/M: Mover.speed: unknown field");
  EXPECT_EQ(found[1].where.objectPath, "L");
  // A layer belongs to the object and not to one of its components, so the component stays empty
  // while the field is still named.
  EXPECT_EQ(found[1].where.component, "");
  EXPECT_EQ(found[1].where.field, "layer");
  // The joined form puts a line break between entries and none after the last.
  EXPECT_EQ(eng::Text(found), found[0].Text() + "\n" + found[1].Text());

  EXPECT_FALSE(host.LoadText(text, "where.json"));
  ASSERT_EQ(host.loadErrors().size(), 2u);
  EXPECT_EQ(host.loadErrors()[0].where.field, "speed");
  // errors() holds the two problems as one string of two lines, not as two strings; loadErrors()
  // is where they can be counted.
  EXPECT_EQ(host.errors(), std::vector<std::string>{eng::Text(host.loadErrors())});
}

// Layer names come from the world the objects are built for, handed to the loader, not from
// whichever world happens to be current.
TEST(SceneLayers, ComeFromTheWorldTheObjectsAreFor) {
  eng::Host host(TestContent());
  const char* text = R"({"objects": [{"name": "L", "layer": "Far"}]})";
  // A layer's number is its position in this list, so "Far" becomes 2.
  const eng::SceneLoader::Layers layers = {"Default", "Near", "Far"};
  std::vector<std::unique_ptr<eng::Object>> roots;
  eng::LoadErrors found;
  ASSERT_TRUE(eng::SceneLoader::Get().BuildText(text, "layers.json", roots, found, &layers))
      << eng::Text(found);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->layer, 2);

  // The rest of the test needs a world without this layer; if the host's world knew "Far", the
  // loads below would succeed.
  ASSERT_EQ(host.world().LayerIndex("Far"), -1);
  roots.clear();
  // No layer list is passed this time, so the names given to the previous call must not linger in
  // the loader.
  EXPECT_FALSE(eng::SceneLoader::Get().BuildText(text, "layers.json", roots, found));
  EXPECT_FALSE(host.LoadText(text));
  ASSERT_EQ(host.loadErrors().size(), 1u);
  EXPECT_EQ(host.loadErrors()[0].message, "unknown layer the string \"Far\"");
}

TEST(EventLists, RunTheirEntriesInOrderWithArguments) {
  eng::Host host(TestContent());
  eng::Console::Clear();
  // A's delay of 99 keeps its own empty message out of the console during the single step. The
  // first entry leaves the component out and lets the operation's name find it; the third names
  // it. Both have to reach the same ConsoleMessage.
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"id": "a", "name": "A", "components": [{"type": "ConsoleMessage", "message": "", "delay": 99}]},
    {"id": "b", "name": "B"},
    {"name": "Go", "components": [{"type": "StartEvents", "onStart": [
       {"target": "#a", "operation": "Say", "argument": "one"},
       {"target": "#b", "operation": "SetActive", "argument": false},
       {"target": "#a", "component": "ConsoleMessage", "operation": "Say", "argument": "two"}]}]}
  ]})"))
      << host.errors()[0];
  host.Step(1);
  EXPECT_EQ(eng::Console::Lines(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(host.world().Find("B"), nullptr);  // switched off
}

TEST(Events, SubscribersMayRemoveThemselvesWhileRaised) {
  eng::Event<int> e;
  int sum = 0;
  eng::Event<int>::Id self = 0;
  // The handler captures self by reference because the id exists only once Add has returned. It
  // has to be assigned before the first Invoke.
  self = e.Add([&](int v) {
    sum += v;
    e.Remove(self);
  });
  e.Add([&](int v) { sum += 10 * v; });
  e.Invoke(1);
  e.Invoke(1);
  // The first Invoke gives 1 + 10: removing the running handler must not make the next one be
  // skipped. The second gives 10 alone, for 21 in total.
  EXPECT_EQ(sum, 21);
}

}  // namespace

namespace {

// 1e999 is beyond the range of a double, so the JSON parser itself refuses the text. The message
// can therefore name the file but no object or field.
TEST(BrokenSceneText, ANumberTooLargeForAnyFieldIsAMessageNotACrash) {
  eng::Host host;
  std::vector<std::unique_ptr<eng::Object>> roots;
  eng::LoadErrors found;
  EXPECT_FALSE(eng::SceneLoader::Get().BuildText(
      R"({"objects": [{"name": "A", "position": [1e999, 0]}]})", "huge.json", roots, found));
  std::vector<std::string> errors = eng::Lines(found);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("huge.json: unreadable JSON"), std::string::npos) << errors[0];
}

}  // namespace
