/*
 * Drives animators frame by frame and checks what they leave behind: the current state, the Tint
 * colour, child transforms and the calls a Receiver has recorded. The behaviour tests share a
 * fixture whose host advances 0.05 s a step, so step counts stand for clip times; their
 * controllers come from inline JSON through Make or from a scene the host loads. The
 * AnimatorController tests at the end check loading instead: bad JSON is refused with a message
 * that names the file and the place, and the shipped fade has its trigger and its closing event.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "AnimTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/data/Host.h"

namespace {

using animtest::Receiver;
using animtest::Tint;

// Parses inline JSON under a made-up file name and reports a bad text as a test failure. It uses
// EXPECT_TRUE because ASSERT_TRUE returns void and would not compile in a function with a result.
// The streamed errors[0] is evaluated on failure alone, when the list has an entry.
std::shared_ptr<const eng::AnimatorController> Controller(const std::string& text) {
  std::vector<std::string> errors;
  auto c = eng::AnimatorController::FromText(text, "content/anim/test.json", errors);
  EXPECT_TRUE(errors.empty()) << errors[0];
  return c;
}

// Counts matching lines, not occurrences: a line holding the text twice counts once. The console
// is static and can hold lines from earlier tests, so a caller that needs an exact count clears it
// first.
long ConsoleLinesWith(const std::string& text) {
  auto& lines = eng::Console::Lines();
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// GoogleTest builds a new fixture for each test, so no objects or time carry over from one to the
// next; the type registry is global and is simply filled again.
struct AnimatorTest : ::testing::Test {
  eng::Host host;
  void SetUp() override {
    // Scenes name components by their registered strings, such as AnimTestTint, so this must come
    // before a test calls LoadText.
    animtest::RegisterTypes();
    // Step(n) then advances n * 0.05 s: Step(20) is one second.
    host.frameTime = 0.05f;
  }
  // An object with an animator playing the given controller, a tint and an event receiver.
  eng::Animator* Make(const std::string& controller, const std::string& name = "Anim") {
    eng::Object* o = host.world().CreateObject(name);
    o->AddComponent<Tint>();
    o->AddComponent<Receiver>();
    auto* a = o->AddComponent<eng::Animator>();
    a->SetController(Controller(controller));
    return a;
  }
};

const char* kFadeScene = R"({"objects": [{"name": "Fader", "components": [
    {"type": "Animator", "controller": "anim/fade.json", "updateMode": "UnscaledTime"},
    {"type": "AnimTestTint"}, {"type": "AnimTestReceiver"}]}]})";

TEST_F(AnimatorTest, ExitTriggerFadesOutAndCallsTheEndOfTheFadeExactlyOnce) {
  ASSERT_TRUE(host.LoadText(kFadeScene)) << host.errors()[0];
  // One second without a trigger. Tint starts at alpha 1, so the 0 expected below has to come from
  // the controller.
  host.Step(20);
  eng::Object* fader = host.world().Find("Fader");
  auto* anim = fader->GetComponent<eng::Animator>();
  auto* tint = fader->GetComponent<Tint>();
  auto* receiver = fader->GetComponent<Receiver>();
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_FLOAT_EQ(tint->color.a, 0.f);

  anim->SetTrigger("Exit");
  host.Step(5);  // half of the 0.5 s fade
  EXPECT_TRUE(anim->IsInState("FadeOut"));
  // 0.25 s of 0.5 s gives alpha 0.5. The step that takes the transition must also advance the new
  // clip by a whole frame; starting one frame later would give 0.2 / 0.5 = 0.4.
  EXPECT_NEAR(tint->color.a, 0.5f, 1e-4f);
  EXPECT_EQ(receiver->fadeCompleted, 0);
  host.Step(5);
  EXPECT_FLOAT_EQ(tint->color.a, 1.f);
  EXPECT_EQ(receiver->fadeCompleted, 1);
  anim->SetTrigger("Exit");  // a second change of scene during the fade changes nothing here
  // Two seconds is four fades long, so a fade wrongly started again would reach its end and raise
  // the count to 2.
  host.Step(40);
  EXPECT_EQ(receiver->fadeCompleted, 1);
  EXPECT_EQ(tint->color.r, 1.f);  // alpha alone: the fade's colour is the image's
}

TEST_F(AnimatorTest, EventListsSetTriggersByName) {
  ASSERT_TRUE(host.LoadText(R"({"objects": [{"id": "f", "name": "Fader", "components": [
      {"type": "Animator", "controller": "anim/fade.json"},
      {"type": "AnimTestTint"}, {"type": "AnimTestReceiver"},
      {"type": "StartEvents", "delay": 0.2, "afterDelay": [
        {"target": "#f", "component": "Animator", "operation": "SetTrigger", "argument": "Exit"}]}]}]})"))
      << host.errors()[0];
  // 0.1 s is half of the 0.2 s delay, so the list has not set the trigger yet.
  host.Step(2);
  EXPECT_TRUE(host.world().Find("Fader")->GetComponent<eng::Animator>()->IsInState("Idle"));
  // 16 steps in all make 0.8 s. The delay and the 0.5 s fade together end at 0.7 s, which leaves
  // two frames to spare.
  host.Step(14);
  EXPECT_EQ(host.world().Find("Fader")->GetComponent<Receiver>()->fadeCompleted, 1);
}

// Pulse lasts 0.2 s, four steps, and leaves by exit time. Its event sits exactly on the clip's
// end, so each finished pulse must record one 7 even though the state is left at that same moment.
const char* kPulse = R"({
  "parameters": [{"name": "Go", "type": "trigger"}],
  "states": [{"name": "Idle"}, {"name": "Pulse", "clip": "pulse"}],
  "transitions": [
    {"from": "Idle", "to": "Pulse", "conditions": [{"parameter": "Go"}]},
    {"from": "Pulse", "to": "Idle", "hasExitTime": true}],
  "clips": {"pulse": {"length": 0.2, "events": [{"time": 0.2, "operation": "Hit", "argument": 7}]}}
})";

TEST_F(AnimatorTest, TriggerIsSpentByTheTransitionThatUsesIt) {
  auto* a = Make(kPulse);
  auto* r = a->GetComponent<Receiver>();
  a->SetTrigger("Go");
  host.Step(1);
  EXPECT_TRUE(a->IsInState("Pulse"));
  host.Step(10);
  EXPECT_TRUE(a->IsInState("Idle"));  // and it stays there: the trigger was used up
  EXPECT_EQ(r->hits, std::vector<int>{7});

  // Set while no transition tests it, a trigger waits.
  a->SetTrigger("Go");
  host.Step(1);
  // The way out of Pulse tests the exit time alone, so this second Go waits through the pulse and
  // starts another one once Idle tests it. The two triggers add two hits to the earlier one.
  a->SetTrigger("Go");
  host.Step(10);
  // The extra parentheses keep the preprocessor from splitting the list at its commas into more
  // macro arguments.
  EXPECT_EQ(r->hits, (std::vector<int>{7, 7, 7}));

  a->SetTrigger("Go");
  host.Step(1);
  a->SetTrigger("Go");
  // Withdraws the waiting trigger before Idle can test it, so this round adds one hit, 3 + 1 = 4,
  // instead of two.
  a->ResetTrigger("Go");
  host.Step(10);
  EXPECT_EQ(r->hits.size(), 4u);
  EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, ConditionsOnBoolsAndNumbers) {
  struct Case {
    const char* name;
    const char* conditions;
    std::function<void(eng::Animator&)> set;
    bool moves;
  };
  auto none = [](eng::Animator&) {};
  // Speed's default of 0.4 decides two rows: "float default" stays because 0.4 is not below 0.3,
  // while a default wrongly read as 0 would move; "all conditions must hold" stays because Run is
  // true but 0.4 is not above 0.5. The strict test can use 0.5 since a float holds it exactly.
  const Case cases[] = {
      {"bool is true", R"([{"parameter": "Run", "equals": true}])",
       [](eng::Animator& a) { a.SetBool("Run", true); }, true},
      {"bool is true, not set", R"([{"parameter": "Run", "equals": true}])", none, false},
      {"bool is false by default", R"([{"parameter": "Run", "equals": false}])", none, true},
      {"float greater", R"([{"parameter": "Speed", "greater": 0.5}])",
       [](eng::Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
      {"float greater is strict", R"([{"parameter": "Speed", "greater": 0.5}])",
       [](eng::Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
      {"float less", R"([{"parameter": "Speed", "less": 0}])",
       [](eng::Animator& a) { a.SetFloat("Speed", -1); }, true},
      {"float default", R"([{"parameter": "Speed", "less": 0.3}])", none, false},
      {"int equals", R"([{"parameter": "Gear", "equals": 2}])",
       [](eng::Animator& a) { a.SetInteger("Gear", 2); }, true},
      {"int equals, other value", R"([{"parameter": "Gear", "equals": 2}])",
       [](eng::Animator& a) { a.SetInteger("Gear", 3); }, false},
      {"all conditions must hold", R"([{"parameter": "Run", "equals": true},
                                       {"parameter": "Speed", "greater": 0.5}])",
       [](eng::Animator& a) { a.SetBool("Run", true); }, false},
  };
  for (const Case& c : cases) {
    // The first literal is wrapped in std::string because two plain character pointers cannot be
    // joined with +. A new animator for each case keeps parameters set by one from reaching the
    // next.
    auto* a = Make(std::string(R"({
      "parameters": [{"name": "Run", "type": "bool"}, {"name": "Speed", "type": "float", "default": 0.4},
                     {"name": "Gear", "type": "int"}],
      "states": [{"name": "A"}, {"name": "B"}],
      "transitions": [{"from": "A", "to": "B", "conditions": )") +
                   c.conditions + "}]}");
    c.set(*a);
    host.Step(1);
    EXPECT_EQ(a->IsInState("B"), c.moves) << c.name;
    host.world().Destroy(a->object());
  }
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsWhileTheGameIsPausedAndANormalOneWaits) {
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Unscaled", "components": [
      {"type": "Animator", "controller": "anim/fade.json", "updateMode": "UnscaledTime"},
      {"type": "AnimTestTint"}, {"type": "AnimTestReceiver"}]},
    {"name": "Normal", "components": [
      {"type": "Animator", "controller": "anim/fade.json"},
      {"type": "AnimTestTint"}, {"type": "AnimTestReceiver"}]}]})"))
      << host.errors()[0];
  host.Step(1);
  // Stops scaled time while the host goes on stepping, so the two animators differ by updateMode
  // alone.
  host.world().time.timeScale = 0;
  for (const char* name : {"Unscaled", "Normal"})
    host.world().Find(name)->GetComponent<eng::Animator>()->SetTrigger("Exit");
  host.Step(30);
  eng::Object* unscaled = host.world().Find("Unscaled");
  eng::Object* normal = host.world().Find("Normal");
  EXPECT_EQ(unscaled->GetComponent<Receiver>()->fadeCompleted, 1);
  EXPECT_FLOAT_EQ(unscaled->GetComponent<Tint>()->color.a, 1.f);
  EXPECT_EQ(normal->GetComponent<Receiver>()->fadeCompleted, 0);
  // The trigger is set but not lost: the fade below runs after time resumes without a second
  // SetTrigger.
  EXPECT_TRUE(normal->GetComponent<eng::Animator>()->IsInState("Idle"));

  host.world().time.timeScale = 1;
  // 0.55 s, one frame more than the 0.5 s fade needs.
  host.Step(11);
  EXPECT_EQ(normal->GetComponent<Receiver>()->fadeCompleted, 1);
}

TEST_F(AnimatorTest, TracksMoveScaleTintAndSwitchChildren) {
  auto* a = Make(R"({
    "states": [{"name": "Show", "clip": "show"}],
    "clips": {"show": {"tracks": [
      {"path": "Panel", "property": "localPosition.x", "keys": [[0, 0], [1, 10]]},
      {"path": "Panel", "property": "scale", "keys": [[0, 1], [1, 3]]},
      {"path": "Panel/Lamp", "property": "active", "keys": [[0, true], [0.5, false]]},
      {"property": "color", "keys": [[0, [1, 0, 0]], [1, [0, 0, 1, 0.5]]]}]}}})");
  // The children are created after the animator has its controller, and the tracks must still find
  // them by path, relative to the animator's object. A track without a path acts on that object
  // itself.
  eng::Object* panel = host.world().CreateObject("Panel", a->object());
  panel->localPosition({0, 4, 0});
  eng::Object* lamp = host.world().CreateObject("Lamp", panel);
  host.Step(5);  // 0.25 s
  // A quarter of the way between the keys: x is 0 + 0.25 * 10 = 2.5, and scale is 1 + 0.25 * 2 =
  // 1.5 on both axes checked.
  EXPECT_NEAR(panel->localPosition().x, 2.5f, 1e-4f);
  EXPECT_FLOAT_EQ(panel->localPosition().y, 4.f);  // only x is animated
  EXPECT_NEAR(panel->localScale().x, 1.5f, 1e-4f);
  EXPECT_NEAR(panel->localScale().y, 1.5f, 1e-4f);
  EXPECT_TRUE(lamp->activeSelf());
  // The first colour key leaves out alpha, which then counts as 1, so a quarter of the way to 0.5
  // is 1 - 0.25 * 0.5 = 0.875.
  eng::Color c = a->GetComponent<Tint>()->color;
  EXPECT_NEAR(c.r, 0.75f, 1e-4f);
  EXPECT_NEAR(c.b, 0.25f, 1e-4f);
  EXPECT_NEAR(c.a, 0.875f, 1e-4f);
  host.Step(5);
  // Boolean keys switch instead of blending: the lamp stays on through 0.25 s and is off once the
  // key at 0.5 s is reached.
  EXPECT_FALSE(lamp->activeSelf());
  host.Step(20);  // held at the last keys once the clip is over
  EXPECT_FLOAT_EQ(panel->localPosition().x, 10.f);
  EXPECT_FLOAT_EQ(panel->localScale().x, 3.f);
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsOncePerPass) {
  auto* a = Make(R"({
    "states": [{"name": "Spin", "clip": "spin", "loop": true}],
    "clips": {"spin": {"length": 0.5, "events": [
      {"time": 0, "operation": "Hit", "argument": 0},
      {"time": 0.25, "operation": "Hit", "argument": 1}]}}})");
  // Passes begin at 0, 0.5, 1.0 and 1.5 s, and their second events fall at 0.25, 0.75, 1.25 and
  // 1.75 s. Stopping two frames short of 2.0 s keeps rounding from letting a fifth pass begin.
  host.Step(38);  // 1.9 s: four passes begun
  auto& hits = a->GetComponent<Receiver>()->hits;
  EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 4);
  EXPECT_EQ(std::count(hits.begin(), hits.end(), 0), 4);  // every pass begins again at 0
}

TEST_F(AnimatorTest, MistakesInCodeAreWarnedOnceAndChangeNothing) {
  // Drops lines left by earlier tests, which would upset the exact counts below.
  eng::Console::Clear();
  auto* a = Make(R"({
    "parameters": [{"name": "Run", "type": "bool"}],
    "states": [{"name": "Idle", "clip": "idle"}],
    "clips": {"idle": {"length": 1, "events": [{"time": 0.1, "operation": "NoSuchCall"}]}}})");
  // Makes each mistake three times, so a warning repeated on every call would be counted as 3.
  for (int i = 0; i < 3; ++i) {
    a->SetTrigger("Nope");
    a->SetTrigger("Run");  // a bool, not a trigger
    a->Play("Missing");
    host.Step(10);
  }
  EXPECT_FALSE(a->GetBool("Run"));
  EXPECT_TRUE(a->IsInState("Idle"));
  EXPECT_EQ(ConsoleLinesWith("SetTrigger: no such parameter"), 1);
  EXPECT_EQ(ConsoleLinesWith("\"Run\" is a bool, not a trigger"), 1);
  EXPECT_EQ(ConsoleLinesWith("no state \"Missing\""), 1);
  EXPECT_EQ(ConsoleLinesWith("NoSuchCall: no component"), 1);
}

TEST(AnimatorController, BadControllerNamesTheFileAndTheProblem) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Each expected text is a part of the first message, often with the JSON path in front, so a
  // case checks where the problem is reported as well as what it is.
  const Case cases[] = {
      {R"({"states": [{"name": "A"}], )", "parse error"},
      {R"({"states": []})", "states: a controller needs at least one state"},
      {R"({"states": [{"name": "A", "lop": true}]})", "states[0]: unknown key \"lop\""},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "state \"A\" is declared twice"},
      {R"({"states": [{"name": "A", "clip": "nope"}]})", "states[0].clip: no clip named \"nope\""},
      {R"({"states": [{"name": "A", "speed": -1}]})", "speed cannot be negative"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: unknown state \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Fdeout"}]})",
       "transitions[0].to: unknown state \"Fdeout\" (states: A)"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A",
          "conditions": [{"parameter": "Exit"}]}]})",
       "transitions[0].conditions[0].parameter: unknown parameter \"Exit\""},
      {R"({"parameters": [{"name": "Run", "type": "bool"}], "states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Run"}]}]})",
       "bool \"Run\" needs \"equals\""},
      {R"({"parameters": [{"name": "Go", "type": "trigger"}], "states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Go", "less": 1}]}]})",
       "trigger \"Go\" takes no test"},
      {R"({"parameters": [{"name": "V", "type": "float"}], "states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "V", "equals": 1}]}]})",
       "float \"V\" needs one of \"greater\" or \"less\""},
      {R"({"parameters": [{"name": "V", "type": "number"}], "states": [{"name": "A"}]})",
       "parameters[0].type: expected \"bool\", \"float\", \"int\" or \"trigger\""},
      {R"({"states": [{"name": "A"}], "clips": {"c": {"tracks": [
          {"property": "opacity", "keys": [[0, 1]]}]}}})",
       "clips.c.tracks[0].property: unknown property the string \"opacity\""},
      {R"({"states": [{"name": "A"}], "clips": {"c": {"tracks": [
          {"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]}}})",
       "clips.c.tracks[0].keys[1]: keys must be in order of time"},
      {R"({"states": [{"name": "A"}], "clips": {"c": {"tracks": [
          {"property": "active", "keys": [[0, 1]]}]}}})",
       "clips.c.tracks[0].keys[0][1]: expected true or false"},
      {R"({"states": [{"name": "A"}], "clips": {"c": {"length": 0.5, "events": [
          {"time": 0.7, "operation": "OnFadeCompleted"}]}}})",
       "lies past the clip's length"},
      {R"({"states": [{"name": "A"}], "clips": {"c": {"events": [{"time": 0.1}]}}})",
       "clips.c.events[0]: an event needs an \"operation\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    auto ctrl = eng::AnimatorController::FromText(c.text, "content/anim/bad.json", errors);
    EXPECT_EQ(ctrl, nullptr) << c.text;
    // Must stop the test here, since the checks below read errors[0].
    ASSERT_FALSE(errors.empty()) << c.text;
    // rfind with position 0 can match at the very start alone, so this tests that the message
    // begins with the file name.
    EXPECT_EQ(errors[0].rfind("content/anim/bad.json: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  }
}

TEST(AnimatorController, BadControllerFileIsALoadErrorOfTheScene) {
  // A plain TEST has no SetUp, so the types are registered here, before the scene names
  // AnimTestSupport or engine components.
  animtest::RegisterTypes();
  animtest::TempContent content;
  content.Write("broken.json", R"({"states": [{"name": "Idle"}],
    "transitions": [{"from": "Idle", "to": "FadeOut"}]})");
  struct Case {
    const char* controller;
    const char* expected;
  };
  const Case cases[] = {
      {"anim/broken.json",
       "Animator.controller: content/anim/broken.json: transitions[0].to: unknown state "
       "\"FadeOut\""},
      {"anim/missing.json", "Animator.controller: missing asset \"anim/missing.json\""},
  };
  // Declared after the temporary folder and so destroyed before it: the content root exists for as
  // long as the host does.
  eng::Host host(content.root());
  for (const Case& c : cases) {
    std::string scene = std::string(R"({"objects": [{"name": "Fader", "components": [
        {"type": "Animator", "controller": ")") +
                        c.controller + R"("}]}]})";
    EXPECT_FALSE(host.LoadText(scene, "scenes/Home.json"));
    ASSERT_FALSE(host.errors().empty());
    EXPECT_NE(host.errors()[0].find("Fader"), std::string::npos) << host.errors()[0];
    // The second case also reads errors()[0], so a load has to begin with an empty list and not
    // add to the errors of the one before.
    EXPECT_NE(host.errors()[0].find(c.expected), std::string::npos) << host.errors()[0];
  }
  // The cache is static and not part of the host, so it is emptied before other tests load
  // controllers.
  eng::AnimatorController::ClearCache();
}

TEST(AnimatorController, ShippedFadeHasTheExitTriggerAndTheEndOfFadeCall) {
  std::vector<std::string> errors;
  std::filesystem::path file = eng::DefaultContentRoot() / "anim/fade.json";
  auto fade = eng::AnimatorController::Load({"anim/fade.json", file}, errors);
  ASSERT_NE(fade, nullptr) << errors[0];
  ASSERT_GE(fade->FindParameter(eng::Animator::StringToHash("Exit")), 0);
  EXPECT_EQ(fade->parameters[0].type, eng::AnimatorController::ParamType::Trigger);
  int out = fade->FindState("FadeOut");
  // A missing state gives a negative index, which the size_t conversion below would turn into a
  // huge one.
  ASSERT_GE(out, 0);
  const auto& clip = fade->clips[size_t(fade->states[size_t(out)].clip)];
  ASSERT_EQ(clip.events.size(), 1u);
  EXPECT_EQ(clip.events[0].operation, "OnFadeCompleted");
  // The call belongs at the very end of the clip; placed earlier, it would come before the fade
  // has finished.
  EXPECT_FLOAT_EQ(clip.events[0].time, clip.length);
}

}  // namespace
