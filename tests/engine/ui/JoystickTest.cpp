#include <SDL.h>

#include "UiTestSupport.h"
#include "engine/input/Gamepad.h"

namespace {

using eng::Input;
using eng::Joystick;
using eng::Vec2;
using uitest::RectAt;

// Two sticks 200 pixels wide: Drive in the bottom-left corner (centre 200, 520) and Part in
// the bottom-right (centre 1080, 520), so one radius is 100 pixels.
class Sticks : public uitest::UiTest {
 protected:
  static constexpr Vec2 kDrive{200, 520};
  static constexpr Vec2 kPart{1080, 520};

  void LoadSticks(const std::string& driveFields = "", bool partActive = true) {
    LoadCanvas(R"(
      {"name": "Drive", "components": [)" +
               RectAt(0, 0, 100, 100, 200, 200) +
               R"(, {"type": "Joystick", "deadZone": 0.2, "handleRange": 0.5, "handle": "#knob")" +
               driveFields + R"(}],
       "children": [{"id": "knob", "name": "Knob", "components": [)" +
               RectAt(0.5f, 0.5f, 0, 0, 60, 60) + R"(, {"type": "UIImage"}]}]},
      {"name": "Part", "active": )" +
               (partActive ? "true" : "false") + R"(, "components": [)" +
               RectAt(1, 0, -100, 100, 200, 200) + R"(, {"type": "Joystick", "keys": "wasd"}]})");
  }
  Joystick* drive() { return Get<Joystick>("Drive"); }
  // Found from the canvas, since the tests may hide it.
  Joystick* part() { return Find("Canvas")->FindChild("Part")->GetComponent<Joystick>(); }
};

void ExpectStick(const Joystick* j, Vec2 want, const std::string& what = "") {
  EXPECT_NEAR(j->Horizontal(), want.x, 1e-3f) << what;
  EXPECT_NEAR(j->Vertical(), want.y, 1e-3f) << what;
}

struct ValueCase {
  Vec2 offset;  // from the centre, in pixels (y down)
  Vec2 value;
};

class StickValues : public Sticks, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(StickValues, AreTheOffsetInRadiiInsideTheUnitCircleAndZeroInTheDeadZone) {
  LoadSticks();
  Down(kDrive);
  Move(kDrive + GetParam().offset);
  ExpectStick(drive(), GetParam().value);
  EXPECT_LE(std::hypot(drive()->Horizontal(), drive()->Vertical()), 1.f + 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, StickValues,
    ::testing::Values(ValueCase{{50, 0}, {0.5f, 0}},
                      ValueCase{{0, -50}, {0, 0.5f}},  // up on screen is up
                      ValueCase{{-100, 0}, {-1, 0}},
                      ValueCase{{12, 12}, {0, 0}},  // inside the dead zone
                      ValueCase{{300, 0}, {1, 0}},  // dragged off the stick: clamped
                      ValueCase{{300, 300}, {0.7071f, -0.7071f}}));  // to the circle

TEST_F(Sticks, LiftingOrResetReturnsToZeroAndCentresTheHandle) {
  LoadSticks();
  auto* knob = Get<eng::UIRect>("Knob");
  Down(kDrive + Vec2{99, 0});
  ExpectStick(drive(), {0.99f, 0});
  // handleRange 0.5: the knob travels half a radius (100 units) at full deflection.
  EXPECT_NEAR(knob->anchoredPosition.x, 49.5f, 1e-3f);
  Up(kDrive + Vec2{99, 0});
  ExpectStick(drive(), {0, 0});
  EXPECT_NEAR(knob->anchoredPosition.x, 0, 1e-3f);

  Down(kDrive + Vec2{0, 80});
  drive()->Reset();
  ExpectStick(drive(), {0, 0});
  EXPECT_EQ(knob->anchoredPosition, (Vec2{0, 0}));
  // The finger that was on it must land again before the stick moves.
  Move(kDrive + Vec2{-60, 0});
  ExpectStick(drive(), {0, 0});
  Up(kDrive + Vec2{-60, 0});
  Down(kDrive + Vec2{-60, 0});
  ExpectStick(drive(), {-0.6f, 0});
}

TEST_F(Sticks, ADragThatLeavesTheStickStaysWithIt) {
  LoadSticks();
  Down(kDrive);
  // Across the screen and onto the other stick: still the first stick's finger.
  Move(kPart);
  ExpectStick(drive(), {1, 0});
  ExpectStick(part(), {0, 0});
  Move({0, 320});
  ExpectStick(drive(), {-0.7071f, 0.7071f});
  Up({0, 320});
  ExpectStick(drive(), {0, 0});
}

TEST_F(Sticks, TwoFingersDriveTwoSticksAtOnce) {
  LoadSticks();
  Input::TouchDown(0, kDrive + Vec2{-50, 0});
  Input::TouchDown(1, kPart + Vec2{0, -100});
  host.Step(1);
  ExpectStick(drive(), {-0.5f, 0});
  ExpectStick(part(), {0, 1});
  // A second finger on a held stick does not take it over.
  Down(kDrive + Vec2{50, 0}, 2);
  ExpectStick(drive(), {-0.5f, 0});
  Up(kDrive + Vec2{-50, 0}, 0);
  ExpectStick(drive(), {0, 0});
  ExpectStick(part(), {0, 1});
}

TEST_F(Sticks, AFingerOnTheStickWinsOverAHoldUntilItLifts) {
  LoadSticks();
  Down(kDrive + Vec2{50, 0});
  drive()->Hold({-1, 0});
  host.Step(1);
  ExpectStick(drive(), {0.5f, 0});
  Up(kDrive + Vec2{50, 0});
  ExpectStick(drive(), {-1, 0});
  drive()->Hold({0, 0});
  ExpectStick(drive(), {0, 0});
}

struct KeyCase {
  std::string keys;
  std::vector<std::string> held;
  Vec2 value;
};

class StickKeys : public Sticks, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(StickKeys, MoveALiveStickAndLettingGoReturnsToZero) {
  LoadSticks(R"(, "keys": ")" + GetParam().keys + R"(")");
  for (auto& k : GetParam().held) Input::KeyDown(k);
  host.Step(1);
  ExpectStick(drive(), GetParam().value);
  for (auto& k : GetParam().held) Input::KeyUp(k);
  host.Step(1);
  ExpectStick(drive(), {0, 0});
}

INSTANTIATE_TEST_SUITE_P(Modes, StickKeys,
                         ::testing::Values(KeyCase{"arrows", {"Right"}, {1, 0}},
                                           KeyCase{"arrows", {"Right", "Up"}, {0.7071f, 0.7071f}},
                                           KeyCase{"arrows", {"Left", "Right"}, {0, 0}},
                                           KeyCase{"wasd", {"S"}, {0, -1}},
                                           KeyCase{"ijkl", {"J"}, {-1, 0}},
                                           KeyCase{"arrows+wasd", {"A"}, {-1, 0}},
                                           KeyCase{"arrows+wasd", {"Down"}, {0, -1}},
                                           KeyCase{"arrows", {"W"}, {0, 0}},  // another set's key
                                           KeyCase{"", {"Right"}, {0, 0}}));  // no keys at all

TEST_F(Sticks, KeysLeaveAStickThatIsNotLive) {
  LoadSticks("", /*partActive=*/false);
  Joystick* p = part();
  Input::KeyDown("W");
  host.Step(2);
  ExpectStick(p, {0, 0});
  // Once it is shown the held key takes it; switching it off drops the value.
  p->object()->SetActive(true);
  host.Step(1);
  ExpectStick(p, {0, 1});
  p->enabled(false);
  host.Step(1);
  ExpectStick(p, {0, 0});
}

TEST_F(Sticks, TheChosenPadStickDrivesIt) {
  LoadSticks(R"(, "gamepadStick": "right")");
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = 3;
  e.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTY;
  e.caxis.value = -32767;  // pushed away from the player: up
  eng::Gamepad::HandleEvent(e);
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = 32767;  // the other stick changes nothing
  eng::Gamepad::HandleEvent(e);
  host.Step(1);
  ExpectStick(drive(), {0, 1});
  eng::Gamepad::ClearState();
  host.Step(1);
  ExpectStick(drive(), {0, 0});
}

struct BadField {
  std::string fields;
  std::string field;
};

class BadStick : public uitest::UiTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadStick, IsRefusedAtLoadNamingTheField) {
  EXPECT_FALSE(host.LoadText(R"({"objects": [{"name": "S", "components": [{"type": "Joystick", )" +
                             GetParam().fields + "}]}]}"));
  ASSERT_FALSE(host.errors().empty());
  EXPECT_NE(host.errors()[0].find(GetParam().field), std::string::npos) << host.errors()[0];
  EXPECT_NE(host.errors()[0].find("Joystick"), std::string::npos) << host.errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Fields, BadStick,
                         ::testing::Values(BadField{R"("keys": "numpad")", "keys"},
                                           BadField{R"("gamepadStick": "middle")", "gamepadStick"},
                                           BadField{R"("deadZone": 1.5)", "deadZone"}));

}  // namespace
