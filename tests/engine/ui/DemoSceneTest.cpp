/*
 * Loads the demo scene from the content folder and checks that a button logs its message, that the
 * Left key moves one stick only, and that both sticks keep their margins in a tall window.
 */
#include "UiTestSupport.h"
#include "engine/core/Log.h"

namespace {

using DemoScene = uitest::UiTest;

TEST_F(DemoScene, LoadsAndItsControlsAnswer) {
  ASSERT_TRUE(host.LoadFile(eng::DefaultContentRoot() / "scenes" / "ui-demo.json"))
      << host.errors()[0];
  host.Step(1);
  // Drops what loading logged, so the line checked below was written after the press.
  eng::Console::Clear();
  EXPECT_TRUE(eng::Input::pressControl("NextButton"));
  host.Step(1);
  ASSERT_FALSE(eng::Console::Lines().empty());
  EXPECT_NE(eng::Console::Lines().back().find("next vehicle"), std::string::npos);

  eng::Input::KeyDown("Left");
  host.Step(1);
  EXPECT_FLOAT_EQ(Get<eng::Joystick>("DriveJoystick")->Horizontal(), -1);
  EXPECT_FLOAT_EQ(Get<eng::Joystick>("PartJoystick")->Horizontal(), 0);

  // On a tall narrow window the sticks stay in their corners.
  eng::UiScreen::Size({800, 1200});
  eng::Rect stick = Get<eng::UIRect>("DriveJoystick")->ScreenRect();
  eng::Rect part = Get<eng::UIRect>("PartJoystick")->ScreenRect();
  // Screen y grows downward, so the bottom edge is y + h; the margin of 40 is in canvas units and
  // needs the scale.
  EXPECT_NEAR(stick.y + stick.h, 1200 - 40 * Get<eng::Canvas>("Canvas")->ScaleFactor(), 0.01f);
  EXPECT_NEAR(part.x + part.w, 800 - 40 * Get<eng::Canvas>("Canvas")->ScaleFactor(), 0.01f);
}

}  // namespace
