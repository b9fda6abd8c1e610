/*
 * Checks how SDL events become engine input, using hand-built events instead of a real window.
 * Small builders fill in the event fields, the tests pass the events to FeedSdlEvent, and the
 * results are read back from Input. Input, the touch ids, the screen size and the extra handlers
 * are shared by the whole program, so the fixture resets them before each test. The tests call
 * BeginFrame themselves to mark where one frame ends and the next begins.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/WindowEvents.h"

namespace {

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

// SDL_Event is a union, so the fields filled must be those that belong to the event type. For
// motion, the button argument says whether the left button is held.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x, e.motion.y = y, e.motion.which = which;
    // Motion events carry a mask of held buttons, not a button number.
    e.motion.state = button == SDL_BUTTON_LEFT ? SDL_BUTTON_LMASK : 0;
  } else {
    e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
  }
  return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x, e.tfinger.y = y;
  return e;
}

class WindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::move(eng::extraEventHandlers);
    // The move above leaves the vector valid but with no promised contents, so it is cleared
    // explicitly.
    eng::extraEventHandlers.clear();
    eng::Input::Reset();
    eng::ResetSdlTouches();
    // Finger positions are scaled by the screen size, so the pixel values expected below depend on
    // this being fixed.
    eng::Screen::Size(eng::Screen::kDefaultSize);
  }
  void TearDown() override {
    eng::Input::Reset();
    eng::extraEventHandlers = std::move(saved_);  // other modules' handlers stay in place
  }
  std::vector<std::function<void(const SDL_Event&)>> saved_;
};

TEST_F(WindowEvents, KeysArriveBySdlNameAndRepeatsAreNotNewPresses) {
  eng::FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_RIGHT));
  eng::FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  EXPECT_TRUE(eng::Input::GetKeyDown("Right"));
  EXPECT_TRUE(eng::Input::BackPressed());
  // A new frame ends the "just pressed" state but leaves the key held.
  eng::Input::BeginFrame();
  eng::FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_RIGHT, 1));
  EXPECT_TRUE(eng::Input::GetKey("Right"));
  EXPECT_FALSE(eng::Input::GetKeyDown("Right"));
  eng::FeedSdlEvent(Key(SDL_KEYUP, SDLK_RIGHT));
  EXPECT_TRUE(eng::Input::GetKeyUp("Right"));
  EXPECT_FALSE(eng::Input::GetKey("Right"));
}

TEST_F(WindowEvents, TheLeftMouseButtonIsTouchZero) {
  eng::FeedSdlEvent(Mouse(SDL_MOUSEMOTION, 5, 5, 0));  // hovering is no touch
  EXPECT_TRUE(eng::Input::Touches().empty());
  eng::FeedSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_BUTTON_RIGHT));
  EXPECT_TRUE(eng::Input::Touches().empty());
  eng::FeedSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
  ASSERT_EQ(eng::Input::Touches().size(), 1u);
  EXPECT_EQ(eng::Input::Touches()[0].id, 0);
  EXPECT_EQ(eng::Input::Touches()[0].phase, eng::Touch::Phase::Began);
  eng::Input::BeginFrame();
  eng::FeedSdlEvent(Mouse(SDL_MOUSEMOTION, 120, 60));
  EXPECT_EQ(eng::Input::Touches()[0].position, eng::Vec2(120, 60));
  EXPECT_EQ(eng::Input::Touches()[0].phase, eng::Touch::Phase::Moved);
  eng::FeedSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 130, 70));
  EXPECT_EQ(eng::Input::Touches()[0].phase, eng::Touch::Phase::Ended);
  // Mouse events that a touch screen makes up are not counted twice.
  eng::Input::BeginFrame();
  // SDL marks mouse events made from touches with this device id. The finger events already report
  // the same contact.
  eng::FeedSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  EXPECT_TRUE(eng::Input::Touches().empty());
}

TEST_F(WindowEvents, FingersAreTouchesFromOneUpInPixels) {
  // SDL's finger ids can be any number; the engine hands out small ones in order of arrival. The
  // position is 0.5 * 1280 = 640 and 0.25 * 720 = 180.
  eng::FeedSdlEvent(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
  eng::FeedSdlEvent(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f));
  ASSERT_EQ(eng::Input::Touches().size(), 2u);
  EXPECT_EQ(eng::Input::Touches()[0].id, 1);
  EXPECT_EQ(eng::Input::Touches()[0].position, eng::Vec2(640, 180));
  EXPECT_EQ(eng::Input::Touches()[1].id, 2);
  // The lifted finger leaves the list at the next BeginFrame, so the remaining finger moves up to
  // index 0 while keeping id 2.
  eng::FeedSdlEvent(Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f));
  eng::Input::BeginFrame();
  // The freed id is given to the next finger; the other finger keeps its own.
  eng::FeedSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.9f, 0.9f));
  eng::FeedSdlEvent(Finger(SDL_FINGERMOTION, 42, 0.2f, 0.2f));
  ASSERT_EQ(eng::Input::Touches().size(), 2u);
  EXPECT_EQ(eng::Input::Touches()[0].id, 2);
  EXPECT_EQ(eng::Input::Touches()[0].position, eng::Vec2(256, 144));
  EXPECT_EQ(eng::Input::Touches()[1].id, 1);
  // A finger SDL never announced is ignored.
  eng::FeedSdlEvent(Finger(SDL_FINGERMOTION, 555, 0.3f, 0.3f));
  EXPECT_EQ(eng::Input::Touches().size(), 2u);
}

TEST_F(WindowEvents, OtherModulesSeeEveryEventAfterTheInput) {
  std::vector<Uint32> seen;
  bool keyWasDown = false;
  // The handler refers to locals of this test. TearDown drops it when it puts the saved list back.
  eng::extraEventHandlers.push_back([&](const SDL_Event& e) {
    seen.push_back(e.type);
    if (e.type == SDL_KEYDOWN) keyWasDown = eng::Input::GetKey("A");
  });
  eng::FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_a));
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  eng::FeedSdlEvent(pad);
  EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_CONTROLLERBUTTONDOWN}));
  // The key already reads as held inside the handler, which shows that the input was updated
  // first.
  EXPECT_TRUE(keyWasDown);
}

}  // namespace
