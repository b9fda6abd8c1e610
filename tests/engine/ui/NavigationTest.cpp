/*
 * Drives the UI with key and pad presses alone and checks which control holds the focus, what gets
 * clicked and when the focus outline is drawn. Build lays out one canvas per test, Key sends a
 * whole press, and Focused reads the result back from the UiSystem by object name. The focus
 * starts empty, so a test spends its first direction key on making it appear before it can move or
 * press anything.
 */
#include "UiTestSupport.h"

namespace {

using eng::Input;
using uitest::RectAt;

// Three buttons in a row and a slider under them; a modal panel may cover them.
class Navigation : public uitest::UiTest {
 protected:
  void Build(bool modal, bool joystick = false) {
    std::string objects = Button("Left", -300, 100) + "," + Button("Middle", 0, 100) + "," +
                          Button("Right", 300, 100) + R"(, {"name": "Volume", "components": [)" +
                          RectAt(0.5f, 0.5f, 0, -100, 400, 40) +
                          R"(, {"type": "Slider", "value": 0.5}]})";
    // Appended after the row and the slider, so it lies over them, and at 1280x720 it covers the
    // whole reference canvas. Its own button Ok is then the one control left to reach.
    if (modal)
      objects += R"(, {"name": "Panel", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 1280, 720) +
                 R"(, {"type": "UIImage"}], "children": [)" + Button("Ok", 0, -250) + "]}";
    if (joystick)
      objects += R"(, {"name": "Stick", "components": [)" + RectAt(0, 0, 150, 150, 200, 200) +
                 R"(, {"type": "Joystick"}]})";
    LoadCanvas(objects);
  }
  // x and y are offsets from the canvas centre with y up: Left at (-300, 100) is centred on pixel
  // (340, 260) of a 1280x720 window.
  static std::string Button(const std::string& name, float x, float y) {
    return R"({"name": ")" + name + R"(", "components": [)" + RectAt(0.5f, 0.5f, x, y, 160, 80) +
           R"(, {"type": "UIImage"}, {"type": "Button"}]})";
  }
  // Down and up each get their own frame, so the same key can be sent twice in a row and count as
  // two presses.
  void Key(const std::string& name) {
    Input::KeyDown(name);
    host.Step(1);
    Input::KeyUp(name);
    host.Step(1);
  }
  std::string Focused() {
    eng::Selectable* s = host.world().GetSystem<eng::UiSystem>()->navigationFocus();
    return s ? s->object()->name : "<none>";
  }
};

TEST_F(Navigation, ArrowsMoveToTheNearestControlInThatDirection) {
  Build(false);
  Key("Down");  // the first key only shows the focus, nearest the middle
  EXPECT_EQ(Focused(), "Middle");
  struct Step {
    const char* key;
    const char* focus;
  };
  // The second Right finds nothing further that way and stays. Up from Volume goes to Middle,
  // straight above it, not back to Right where the focus came from.
  const Step steps[] = {{"Right", "Right"},    {"Right", "Right"}, {"Down", "Volume"},
                        {"Up", "Middle"},      {"Left", "Left"},   {"Pad Right", "Middle"},
                        {"Pad Down", "Volume"}};
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(Focused(), s.focus) << s.key;
  }
}

TEST_F(Navigation, EnterAndThePadsAPressTheFocusedButton) {
  Build(false);
  int* clicks = Clicks("Middle");
  Key("Up");
  Key("Return");
  EXPECT_EQ(*clicks, 1);
  Key("Pad A");
  EXPECT_EQ(*clicks, 2);
  // The outline shows until the next touch.
  auto outlined = [&] { return !Draw().Of("outline").empty(); };
  EXPECT_TRUE(outlined());
  // The corner lies on no control, so the touch itself is what hides the outline.
  Tap({10, 10});
  EXPECT_FALSE(outlined());
}

TEST_F(Navigation, LeftAndRightMoveAFocusedSliderByATenth) {
  Build(false);
  Key("Down");
  Key("Down");
  ASSERT_EQ(Focused(), "Volume");
  // From 0.5, one step left gives 0.4 and two steps right give 0.6.
  Key("Left");
  EXPECT_FLOAT_EQ(Get<eng::Slider>("Volume")->value(), 0.4f);
  Key("Right");
  Key("Right");
  EXPECT_FLOAT_EQ(Get<eng::Slider>("Volume")->value(), 0.6f);
}

TEST_F(Navigation, APanelOnTopHidesTheControlsUnderIt) {
  Build(true);
  for (const char* key : {"Up", "Left", "Down", "Right", "Up"}) {
    Key(key);
    EXPECT_EQ(Focused(), "Ok") << key;
  }
}

TEST_F(Navigation, AFocusUnderAPanelThatOpenedIsNotDrawn) {
  Build(true);
  eng::Object* panel = Find("Panel");
  // Off for the first key, or the focus would land on Ok instead of Middle.
  panel->SetActive(false);
  host.Step(1);
  Key("Up");
  ASSERT_EQ(Focused(), "Middle");
  EXPECT_EQ(Draw().Of("outline").size(), 2u);  // the ring and its dark edge
  panel->SetActive(true);
  host.Step(1);
  EXPECT_TRUE(Draw().Of("outline").empty());
  Key("Down");  // the next key starts in the panel
  EXPECT_EQ(Focused(), "Ok");
}

TEST_F(Navigation, TheKeysBelongToAJoystickOnScreen) {
  Build(false, true);
  int* clicks = Clicks("Middle");
  Key("Up");
  Key("Return");
  EXPECT_EQ(Focused(), "<none>");
  EXPECT_EQ(*clicks, 0);
}

}  // namespace
