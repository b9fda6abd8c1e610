/*
 * Exercises sliders, toggles, dropdowns and text fields through simulated touches and keys. Each
 * test builds a small canvas from JSON, attaches recorders to the control's events, acts on the
 * control, then checks both its state and the exact sequence of notices. The expected positions
 * follow from the rectangles given in the JSON and a 1280 by 720 window, so moving a control means
 * changing the points that are tapped.
 */
#include "UiTestSupport.h"

namespace {

using eng::Input;
using eng::Value;
using eng::Vec2;
using uitest::RectAt;

// The list is shared with the listener, so it stays valid for as long as either side holds it. T
// must be the exact type the event passes, as std::get throws on any other.
template <class T>
std::shared_ptr<std::vector<T>> Record(eng::EventList& list) {
  auto seen = std::make_shared<std::vector<T>>();
  list.AddListener([seen](const Value& v) { seen->push_back(std::get<T>(v)); });
  return seen;
}

// Sliders -----------------------------------------------------------------------------------

// 600 pixels wide in the middle of the window: x 340..940.
class Sliders : public uitest::UiTest {
 protected:
  // The fields are pasted in straight after the type, so a non-empty string has to begin with a
  // comma.
  void LoadSlider(const std::string& fields) {
    LoadCanvas(R"({"name": "Volume", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 600, 40) +
               R"(, {"type": "Slider")" + fields + "}]}");
  }
  eng::Slider* slider() { return Get<eng::Slider>("Volume"); }
  // Turns a share of the width into a point on the slider's middle line: 0.25 gives x = 340 + 150
  // = 490.
  static Vec2 At(float fraction) { return {340 + 600 * fraction, 360}; }
};

TEST_F(Sliders, DraggingSetsTheValueAlongTheWidthAndNotifies) {
  LoadSlider(R"(, "minValue": 0, "maxValue": 10)");
  auto seen = Record<float>(slider()->onValueChanged);
  Down(At(0.25f));
  EXPECT_FLOAT_EQ(slider()->value(), 2.5f);
  Move(At(0.5f));
  Move({2000, 0});  // far past the end, and off the slider
  Move({-100, 360});
  Up({-100, 360});
  // The drag stays with the slider even outside its rectangle, and the value stops at the ends: x
  // = 2000 gives 10 and x = -100 gives 0. Lifting at the same place adds no fifth notice.
  EXPECT_EQ(*seen, (std::vector<float>{2.5f, 5, 10, 0}));
  EXPECT_FLOAT_EQ(slider()->value(), 0);
}

struct WholeCase {
  float fraction;
  float value;
};

// Sliders is already a test fixture, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class WholeNumbers : public Sliders, public ::testing::WithParamInterface<WholeCase> {};

TEST_P(WholeNumbers, RoundTheValueAndNotifyOnlyWhenItChanges) {
  LoadSlider(R"(, "minValue": 0, "maxValue": 4, "wholeNumbers": true, "value": 0)");
  auto seen = Record<float>(slider()->onValueChanged);
  Down(At(GetParam().fraction));
  EXPECT_EQ(slider()->value(), GetParam().value);
  // The extra 0.02 moves the raw value by 0.08. From 0.6 it goes from 2.4 to 2.48, still below the
  // 2.5 where the next whole number would begin.
  Move(At(GetParam().fraction + 0.02f));  // not far enough for the next whole number
  Up(At(GetParam().fraction + 0.02f));
  EXPECT_EQ(slider()->value(), GetParam().value);
  // The slider starts at 0, so a case that rounds to 0 changes nothing and must send no notice.
  EXPECT_EQ(seen->size(), GetParam().value == 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Fractions, WholeNumbers,
                         ::testing::Values(WholeCase{0.1f, 0}, WholeCase{0.3f, 1},
                                           WholeCase{0.4f, 2}, WholeCase{0.6f, 2},
                                           WholeCase{0.9f, 4}));

TEST_F(Sliders, ValuesFromDataAndCodeAreClamped) {
  LoadSlider(R"(, "minValue": 0, "maxValue": 10, "value": 20)");
  EXPECT_FLOAT_EQ(slider()->value(), 10);  // quietly, at load
  auto seen = Record<float>(slider()->onValueChanged);
  slider()->value(15);  // still 10: no change, no notice
  slider()->value(-3);
  slider()->SetValueWithoutNotify(4);
  // Just the step from 10 to 0 is recorded: 15 clamps to the value already held, and the last call
  // changes the value silently.
  EXPECT_EQ(*seen, (std::vector<float>{0}));
  EXPECT_FLOAT_EQ(slider()->value(), 4);
}

TEST_F(Sliders, TheChangeIsTheArgumentOfWiredActions) {
  // The action finds its target by id, and "dynamic" passes on the slider's new value as the
  // argument. The copy lies near the top of the window, away from the tap, so its value of 7 can
  // come only from the wiring.
  LoadCanvas(R"(
    {"name": "Master", "components": [)" +
             RectAt(0.5f, 0.5f, 0, 0, 600, 40) +
             R"(, {"type": "Slider", "maxValue": 10,
        "onValueChanged": [{"target": "#copy", "operation": "SetValue", "dynamic": true}]}]},
    {"id": "copy", "name": "Copy", "components": [)" +
             RectAt(0.5f, 0, 0, 50, 600, 40) + R"(, {"type": "Slider", "maxValue": 10}]})");
  Tap(At(0.7f));
  EXPECT_FLOAT_EQ(Get<eng::Slider>("Copy")->value(), 7);
}

// Toggles -----------------------------------------------------------------------------------

using Toggles = uitest::UiTest;

// The toggle starts on, so the first tap passes false and disables the button, and the second
// passes true and enables it again.
TEST_F(Toggles, FlipOnEachTapAndPassTheirState) {
  LoadCanvas(R"(
    {"name": "Sound", "components": [)" +
             RectAt(0.5f, 0.5f, 0, 0, 200, 50) +
             R"(, {"type": "Toggle", "isOn": true,
        "onValueChanged": [{"target": "#play", "operation": "SetInteractable", "dynamic": true}]}]},
    {"id": "play", "name": "Play", "components": [)" +
             RectAt(0, 0, 10, 10, 100, 50) + R"(, {"type": "Button"}]})");
  auto* toggle = Get<eng::Toggle>("Sound");
  auto seen = Record<bool>(toggle->onValueChanged);
  Tap({640, 360});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(Get<eng::Button>("Play")->interactable);
  Tap({640, 360});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(*seen, (std::vector<bool>{false, true}));
}

// Dropdowns ---------------------------------------------------------------------------------

// The box at x 490..790, y 335..385; its rows open below, 50 pixels each. A button sits where
// the second row opens.
class Dropdowns : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The second object's offset of -100 puts its centre at y = 460, which is also the centre of
    // the list's second row.
    LoadCanvas(R"(
      {"name": "Language", "components": [)" +
               RectAt(0.5f, 0.5f, 0, 0, 300, 50) +
               R"(, {"type": "Dropdown", "options": ["English", "Deutsch", "Français"]}]},
      {"name": "Under", "components": [)" +
               RectAt(0.5f, 0.5f, 0, -100, 300, 50) + R"(, {"type": "Button"}]})");
    seen = Record<int>(dropdown()->onValueChanged);
    under = Clicks("Under");
  }
  eng::Dropdown* dropdown() { return Get<eng::Dropdown>("Language"); }
  static constexpr Vec2 kBox{640, 360};
  // The first row runs from y 385 to 435, so its centre is 410, and the others follow at steps of
  // 50.
  static Vec2 Row(int i) { return {640, 410.f + 50 * i}; }
  std::shared_ptr<std::vector<int>> seen;
  int* under = nullptr;
};

TEST_F(Dropdowns, ATapOpensTheListAndATapOnAnOptionChoosesIt) {
  Tap(kBox);
  EXPECT_TRUE(dropdown()->expanded());
  Tap(Row(2));
  EXPECT_EQ(dropdown()->value(), 2);
  EXPECT_EQ(dropdown()->captionText(), "Français");
  EXPECT_FALSE(dropdown()->expanded());
  // Opening the list sends no notice; choosing an option sends one with its index.
  EXPECT_EQ(*seen, (std::vector<int>{2}));
}

TEST_F(Dropdowns, TheOpenListCoversWhatLiesBelowAndATapElsewhereClosesIt) {
  Tap(kBox);
  Tap(Row(1));  // over the button: the option wins
  EXPECT_EQ(dropdown()->value(), 1);
  EXPECT_EQ(*under, 0);
  Tap(kBox);
  Tap({100, 100});
  EXPECT_FALSE(dropdown()->expanded());
  EXPECT_EQ(dropdown()->value(), 1);
  Tap(Row(1));  // closed now: the button takes it
  EXPECT_EQ(*under, 1);
  // Closing the list by a tap elsewhere keeps the value and adds no notice.
  EXPECT_EQ(*seen, (std::vector<int>{1}));
}

TEST_F(Dropdowns, TheListOpensAboveWhenTheWindowHasNoRoomBelow) {
  const eng::Rect box{0, 650, 100, 50};
  // Three rows of 50 below this box would end at 700 + 150 = 850, past the 720 of the window, so
  // the list starts at 650 - 150 = 500. The rows keep their order, and the last one ends where the
  // box begins. With a height of 1000 the list fits and starts at 700.
  EXPECT_FLOAT_EQ(dropdown()->OptionRect(0, box, {1280, 720}).y, 500);
  EXPECT_FLOAT_EQ(dropdown()->OptionRect(2, box, {1280, 720}).y, 600);
  EXPECT_FLOAT_EQ(dropdown()->OptionRect(0, box, {1280, 1000}).y, 700);
}

TEST_F(Dropdowns, ReplacingTheOptionsFromCodeKeepsTheValueInRange) {
  dropdown()->value(2);
  // Clearing puts the value back to 0 without a notice, which is why the recorded list goes
  // straight from 2 to 1.
  dropdown()->ClearOptions();
  EXPECT_EQ(dropdown()->value(), 0);
  dropdown()->AddOptions({"Polski", "Čeština"});
  // An index past the end becomes the last valid one, here 1 of two options.
  dropdown()->value(5);
  EXPECT_EQ(dropdown()->value(), 1);
  EXPECT_EQ(dropdown()->captionText(), "Čeština");
  EXPECT_EQ(*seen, (std::vector<int>{2, 1}));
}

// Text fields -------------------------------------------------------------------------------

class TextFields : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LoadCanvas(R"({"name": "Feedback", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 400, 60) +
               R"(, {"type": "TextField", "placeholder": "Tell us", "characterLimit": 4}]})");
    ended = Record<std::string>(field()->onEndEdit);
  }
  eng::TextField* field() { return Get<eng::TextField>("Feedback"); }
  // Typed text reaches the field when the host runs a frame, so it has to be stepped before the
  // field is read.
  void Type(const std::string& text) {
    Input::TypeText(text);
    host.Step(1);
  }
  // Press and release get a frame each, so a second press of the same key counts as a new one.
  void Press(const std::string& key) {
    Input::KeyDown(key);
    host.Step(1);
    Input::KeyUp(key);
    host.Step(1);
  }
  std::shared_ptr<std::vector<std::string>> ended;
};

TEST_F(TextFields, TakeTypedTextOnlyWhileFocused) {
  Type("no");
  EXPECT_EQ(field()->text(), "");
  Tap({640, 360});
  EXPECT_TRUE(field()->isFocused());
  EXPECT_TRUE(Input::WantsTextInput());
  Type("hé");
  // Input over the limit is cut, not refused: "hé" leaves room for two characters, so "ll" is kept
  // and "o" is dropped.
  Type("llo");  // past the limit of four characters (é is two bytes)
  EXPECT_EQ(field()->text(), "héll");
  Press("Backspace");
  EXPECT_EQ(field()->text(), "hél");
  Press("Backspace");
  EXPECT_EQ(field()->text(), "hé");
  Press("Return");
  EXPECT_FALSE(field()->isFocused());
  EXPECT_FALSE(Input::WantsTextInput());
  // One notice for the whole edit, with the final text and not a notice for each key.
  EXPECT_EQ(*ended, (std::vector<std::string>{"hé"}));
}

TEST_F(TextFields, ATapElsewhereEndsTheEdit) {
  Tap({640, 360});
  Type("ok");
  // The field spans x 440 to 840, so this tap misses it and takes the focus away.
  Tap({50, 50});
  EXPECT_FALSE(field()->isFocused());
  EXPECT_EQ(*ended, (std::vector<std::string>{"ok"}));
  // Without focus the text is dropped, and the field keeps what the finished edit left in it.
  Type("more");
  EXPECT_EQ(field()->text(), "ok");
}

}  // namespace
