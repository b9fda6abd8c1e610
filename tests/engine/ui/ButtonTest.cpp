#include "UiTestSupport.h"

namespace {

using eng::Input;
using eng::Vec2;
using uitest::RectAt;

// One 200x100 button in the middle of the window: x 540..740, y 310..410.
class Buttons : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LoadCanvas(R"({"name": "Play", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 200, 100) +
               R"(, {"type": "UIImage"}, {"type": "Button", "pressedColor": [0.5, 0.5, 0.5]}]})");
    clicks = Clicks("Play");
  }
  eng::Button* play() { return Get<eng::Button>("Play"); }
  int* clicks = nullptr;
};

constexpr Vec2 kInside{640, 360};
constexpr Vec2 kOutside{640, 500};

TEST_F(Buttons, ClickWhenTheTouchEndsOnTheButton) {
  Down(kInside);
  EXPECT_EQ(*clicks, 0);  // not on the way down
  EXPECT_TRUE(play()->pressed());
  Up(kInside + Vec2{90, 40});
  EXPECT_EQ(*clicks, 1);
  EXPECT_FALSE(play()->pressed());
}

TEST_F(Buttons, NoClickWhenTheTouchEndsOutside) {
  Down(kInside);
  Move(kOutside);
  EXPECT_FALSE(play()->pressed());  // shows released while the finger is off it
  Up(kOutside);
  EXPECT_EQ(*clicks, 0);
  // Coming back before lifting still counts.
  Down(kInside);
  Move(kOutside);
  Move(kInside);
  Up(kInside);
  EXPECT_EQ(*clicks, 1);
}

TEST_F(Buttons, ATapWithinOneFrameClicksOnce) {
  Input::TouchDown(3, kInside);
  Input::TouchUp(3, kInside);
  host.Step(3);
  EXPECT_EQ(*clicks, 1);
}

TEST_F(Buttons, AnEndedTouchStillListedClicksOnlyOnce) {
  Input::TouchDown(3, kInside);
  Input::TouchUp(3, kInside);
  // Frames run without the loop clearing the input in between.
  host.world().Frame(host.frameTime);
  host.world().Frame(host.frameTime);
  EXPECT_EQ(*clicks, 1);
}

TEST_F(Buttons, AFingerHeldThroughASceneChangePressesNothingThere) {
  Down(kInside);
  LoadCanvas(R"({"name": "Other", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 200, 100) +
             R"(, {"type": "Button"}]})");
  int* other = Clicks("Other");
  Move(kInside + Vec2{5, 0});
  Up(kInside + Vec2{5, 0});
  EXPECT_EQ(*other, 0);
  Tap(kInside);
  EXPECT_EQ(*other, 1);
}

TEST_F(Buttons, ATouchThatBeganElsewhereDoesNotClickWhenItEndsOnTheButton) {
  Down(kOutside);
  Move(kInside);
  Up(kInside);
  EXPECT_EQ(*clicks, 0);
}

TEST_F(Buttons, NotInteractableOrSwitchedOffItTakesNoClick) {
  eng::Button* b = play();
  b->SetInteractable(false);
  Tap(kInside);
  b->Click();
  EXPECT_EQ(*clicks, 0);
  b->SetInteractable(true);
  b->Click();
  EXPECT_EQ(*clicks, 1);
  // Hidden while the finger is down: lifting it does nothing.
  Down(kInside);
  b->object()->SetActive(false);
  host.Step(1);
  b->object()->SetActive(true);
  Up(kInside);
  EXPECT_EQ(*clicks, 1);
}

TEST_F(Buttons, TheImageShowsTheStateColour) {
  auto colour = [&] {
    auto rects = Draw().Of("rect");
    return rects.empty() ? eng::Color{0, 0, 0, 0} : rects[0].color;
  };
  EXPECT_EQ(colour(), (eng::Color{1, 1, 1, 1}));
  Down(kInside);
  EXPECT_EQ(colour(), (eng::Color{0.5f, 0.5f, 0.5f, 1}));
  Up(kInside);
  play()->SetInteractable(false);
  EXPECT_EQ(colour(), play()->disabledColor);
}

// The back key clicks a button marked for it, once per press, and only while it is live.
TEST_F(Buttons, TheBackKeyClicksOnlyAButtonMarkedForIt) {
  auto press = [&] {
    Input::KeyDown("Escape");
    host.Step(1);
    Input::KeyUp("Escape");
    host.Step(1);
  };
  press();
  EXPECT_EQ(*clicks, 0);
  play()->backKey = true;
  press();
  EXPECT_EQ(*clicks, 1);
  play()->object()->SetActive(false);
  press();
  EXPECT_EQ(*clicks, 1);
}

}  // namespace
