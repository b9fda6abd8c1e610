#include "UiTestSupport.h"
#include "engine/core/Log.h"

namespace {

using eng::Input;
using eng::Vec2;
using uitest::RectAt;

class ScriptHooks : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LoadCanvas(R"(
      {"name": "Next", "components": [)" +
               RectAt(1, 0, -20, 20, 150, 80) +
               R"(, {"type": "Button"}]},
      {"name": "Hidden", "active": false, "components": [)" +
               RectAt(0, 1, 20, -20, 150, 80) +
               R"(, {"type": "Button"}]},
      {"name": "Drive", "components": [)" +
               RectAt(0, 0, 40, 40, 200, 200) + R"(, {"type": "Joystick", "deadZone": 0.1}]})");
    next = Clicks("Next");
  }
  eng::Joystick* drive() { return Get<eng::Joystick>("Drive"); }
  int* next = nullptr;
};

TEST_F(ScriptHooks, PressControlTapsTheNamedLiveControlAtItsCentre) {
  ASSERT_TRUE(Input::pressControl);
  EXPECT_TRUE(Input::pressControl("Next"));
  host.Step(1);
  EXPECT_EQ(*next, 1);
  EXPECT_TRUE(Input::pressControl("Canvas/Next"));  // a path works too
  host.Step(1);
  EXPECT_EQ(*next, 2);
  EXPECT_FALSE(Input::pressControl("Hidden"));
  EXPECT_FALSE(Input::pressControl("Nowhere"));
  host.Step(1);
  EXPECT_EQ(*next, 2);
}

TEST_F(ScriptHooks, APressAskedForAfterTheFramesInputPassWaitsForTheNext) {
  // As game code late in a frame would: the pass of the coming frame has already run.
  host.world().GetSystem<eng::UiSystem>()->ProcessInput();
  EXPECT_TRUE(Input::pressControl("Next"));
  host.Step(1);
  EXPECT_EQ(*next, 0);
  host.Step(1);
  EXPECT_EQ(*next, 1);
}

TEST_F(ScriptHooks, HoldJoystickHoldsTheValueUntilZero) {
  ASSERT_TRUE(Input::holdJoystick);
  Input::holdJoystick("Drive", {0.5f, -0.25f});
  EXPECT_FLOAT_EQ(drive()->Horizontal(), 0.5f);  // at once, for this frame's Update
  host.Step(30);
  EXPECT_FLOAT_EQ(drive()->Horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(drive()->Vertical(), -0.25f);
  Input::holdJoystick("Drive", {3, 4});  // another value replaces it, kept in the circle
  host.Step(1);
  EXPECT_FLOAT_EQ(drive()->Horizontal(), 0.6f);
  EXPECT_FLOAT_EQ(drive()->Vertical(), 0.8f);
  Input::holdJoystick("Drive", {0, 0});
  host.Step(1);
  EXPECT_EQ(drive()->Direction(), (Vec2{0, 0}));
}

TEST_F(ScriptHooks, HoldingAMissingJoystickSaysSo) {
  eng::Console::Clear();
  Input::holdJoystick("Crane", {1, 0});
  ASSERT_FALSE(eng::Console::Lines().empty());
  EXPECT_NE(eng::Console::Lines().back().find("Crane"), std::string::npos);
}

TEST_F(ScriptHooks, ARecordedScriptPressesAndHolds) {
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(R"({"events": [
    {"frame": 1, "joystick": "Drive", "x": 1, "y": 0},
    {"frame": 3, "press": "Next"},
    {"frame": 4, "press": "Hidden"},
    {"frame": 6, "joystick": "Drive", "x": 0, "y": 0}
  ]})",
                           host.frameTime, error))
      << error;
  host.SetScript(std::move(script));
  host.Step(5);
  EXPECT_EQ(*next, 1);
  EXPECT_FLOAT_EQ(drive()->Horizontal(), 1);
  host.Step(3);
  EXPECT_FLOAT_EQ(drive()->Horizontal(), 0);
  ASSERT_EQ(host.inputProblems().size(), 1u);
  EXPECT_NE(host.inputProblems()[0].find("Hidden"), std::string::npos);
}

}  // namespace

namespace {

// A stick is looked up by name once; it is looked up again only when the one found goes.
TEST_F(ScriptHooks, NamedSticksAreResolvedOnceAndAgainWhenTheirStickGoes) {
  auto* ui = host.world().GetSystem<eng::UiSystem>();
  for (int i = 0; i < 20; ++i) {
    Input::holdJoystick("Drive", {0.5f, 0});
    host.Step(1);
  }
  EXPECT_EQ(ui->stickSearches(), 1);
  EXPECT_FLOAT_EQ(drive()->Horizontal(), 0.5f);
  // The stick goes off and another of the same name comes live: the hold reaches the new one.
  eng::Object* old = host.world().Find("Canvas/Drive");
  old->SetActive(false);
  auto* other = host.world().CreateObject("Drive", host.world().Find("Canvas"));
  other->AddComponent<eng::UIRect>();
  auto* fresh = other->AddComponent<eng::Joystick>();
  host.Step(1);
  Input::holdJoystick("Drive", {0, 0.75f});
  EXPECT_EQ(ui->stickSearches(), 2);
  EXPECT_FLOAT_EQ(fresh->Vertical(), 0.75f);
  host.Step(1);
  Input::holdJoystick("Drive", {0, 0.5f});
  EXPECT_EQ(ui->stickSearches(), 2);
  EXPECT_FLOAT_EQ(fresh->Vertical(), 0.5f);
}

// Presses by name keep reaching the control while it lives, and stop when it goes.
TEST_F(ScriptHooks, ACachedPressFollowsItsControlGoingAndComingBack) {
  EXPECT_TRUE(Input::pressControl("Next"));
  host.Step(1);
  eng::Object* button = host.world().Find("Canvas/Next");
  button->SetActive(false);
  EXPECT_FALSE(Input::pressControl("Next"));
  button->SetActive(true);
  EXPECT_TRUE(Input::pressControl("Next"));
  host.Step(1);
  EXPECT_EQ(*next, 2);
}

}  // namespace
