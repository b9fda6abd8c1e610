/*
 * Feeds hand-made SDL controller events to Gamepad and checks the sticks, buttons and keys that
 * come out, with no device attached. Events carry a controller id, and the latest one decides
 * which controller is read. Buttons also travel on into Input as keys, where they follow its frame
 * order of BeginFrame and FrameDone. That state is static, so the fixture resets it before and
 * after each test.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"

namespace {

using eng::Gamepad;
using eng::Vec2;

SDL_Event Axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

SDL_Event Button(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = button;
  return e;
}

class Pads : public ::testing::Test {
 protected:
  void SetUp() override { eng::Input::Reset(); }
  void TearDown() override { eng::Input::Reset(); }
};

struct StickCase {
  Sint16 x, y;  // raw SDL axes, y down
  Vec2 value;
};

class PadStick : public Pads, public ::testing::WithParamInterface<StickCase> {};

// The two axes arrive as separate events, so the stick has to combine the latest value of each.
// The right stick must not pick up any of it.
TEST_P(PadStick, ReadsInUnitsWithYUpAndRestsAtZero) {
  Gamepad::HandleEvent(Axis(1, SDL_CONTROLLER_AXIS_LEFTX, GetParam().x));
  Gamepad::HandleEvent(Axis(1, SDL_CONTROLLER_AXIS_LEFTY, GetParam().y));
  Vec2 v = Gamepad::StickValue(Gamepad::Stick::Left);
  EXPECT_NEAR(v.x, GetParam().value.x, 1e-3f);
  EXPECT_NEAR(v.y, GetParam().value.y, 1e-3f);
  EXPECT_EQ(Gamepad::StickValue(Gamepad::Stick::Right), (Vec2{0, 0}));
}

// SDL's y points down and is flipped. 16384 / 32767 is about 0.5, so the dead zone does not shift
// larger values, while 2000 / 32767, about 0.06, falls inside it. A full diagonal would have
// length 1.41 and is cut to 1, which leaves 0.7071 on each axis.
INSTANTIATE_TEST_SUITE_P(Axes, PadStick,
                         ::testing::Values(StickCase{32767, 0, {1, 0}},
                                           StickCase{-32768, 0, {-1, 0}},
                                           StickCase{0, -32767, {0, 1}},
                                           StickCase{16384, 0, {0.5f, 0}},
                                           StickCase{2000, -2000, {0, 0}},  // resting drift
                                           StickCase{32767, 32767, {0.7071f, -0.7071f}}));

TEST_F(Pads, TheControllerUsedLastIsTheOneRead) {
  Gamepad::HandleEvent(Axis(1, SDL_CONTROLLER_AXIS_RIGHTX, 32767));
  Gamepad::HandleEvent(Axis(2, SDL_CONTROLLER_AXIS_RIGHTX, -32767));
  EXPECT_NEAR(Gamepad::StickValue(Gamepad::Stick::Right).x, -1, 1e-3f);
  // A button is enough to make controller 1 current again. Its stick still reads 1 from the first
  // event, so each controller keeps its own values.
  Gamepad::HandleEvent(Button(1, SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_NEAR(Gamepad::StickValue(Gamepad::Stick::Right).x, 1, 1e-3f);
  EXPECT_TRUE(Gamepad::Button(SDL_CONTROLLER_BUTTON_A));
}

TEST_F(Pads, TheBackButtonIsTheBackKey) {
  // Ends a frame first, so the press arrives between frames; the BeginFrame after it must not
  // clear it.
  eng::Input::FrameDone();
  Gamepad::HandleEvent(Button(1, SDL_CONTROLLER_BUTTON_BACK, true));
  eng::Input::BeginFrame();
  EXPECT_TRUE(eng::Input::BackPressed());
  Gamepad::HandleEvent(Button(1, SDL_CONTROLLER_BUTTON_BACK, false));
  EXPECT_FALSE(eng::Input::GetKey("AC Back"));
}

TEST_F(Pads, WithoutEventsThereAreNoneAndEverythingReadsZero) {
  EXPECT_EQ(Gamepad::ConnectedCount(), 0);
  EXPECT_EQ(Gamepad::StickValue(Gamepad::Stick::Left), (Vec2{0, 0}));
  EXPECT_FALSE(Gamepad::Button(SDL_CONTROLLER_BUTTON_A));
  // A device SDL cannot open is not counted.
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEADDED;
  // For an added device SDL puts a device index here, not the instance id used by the other
  // events.
  e.cdevice.which = 42;
  Gamepad::HandleEvent(e);
  EXPECT_EQ(Gamepad::ConnectedCount(), 0);
}

}  // namespace

namespace {

TEST_F(Pads, ButtonsArriveAsKeysAndBIsTheBackKey) {
  struct Case {
    SDL_GameControllerButton button;
    const char* key;
  };
  const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, "Pad A"},
                        {SDL_CONTROLLER_BUTTON_START, "Pad Start"},
                        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Pad LB"},
                        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Pad RB"},
                        {SDL_CONTROLLER_BUTTON_DPAD_UP, "Pad Up"},
                        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Pad Left"}};
  for (const Case& c : cases) {
    // Each button gets a frame of its own and is released before the next.
    eng::Input::BeginFrame();
    Gamepad::HandleEvent(Button(1, c.button, true));
    EXPECT_TRUE(eng::Input::GetKeyDown(c.key)) << c.key;
    EXPECT_FALSE(eng::Input::BackPressed()) << c.key;
    Gamepad::HandleEvent(Button(1, c.button, false));
    EXPECT_FALSE(eng::Input::GetKey(c.key)) << c.key;
  }
  eng::Input::BeginFrame();
  Gamepad::HandleEvent(Button(1, SDL_CONTROLLER_BUTTON_B, true));
  EXPECT_TRUE(eng::Input::BackPressed());
  // B counts twice, as the back key and under its own name; the buttons in the table must not
  // trigger back.
  EXPECT_TRUE(eng::Input::GetKeyDown("Pad B"));
}

}  // namespace
