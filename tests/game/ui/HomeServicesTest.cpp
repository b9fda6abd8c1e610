#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/core/BootTestSupport.h"
#include "game/ui/MainMenu.h"
#include "game/ui/ServicesOverlay.h"

namespace {

// The shipped home scene with the services as doubles.
class HomeServices : public boottest::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    ServicesOverlay::Close();
    // Past the first visit's language chooser, which would cover the screen.
    eng::Prefs::SetInt(MainMenu::LanguageSelectedKey, 1);
    host->frameTime = 1.f / 60.f;
    ASSERT_TRUE(host->LoadBuildIndex(0)) << host->errors()[0];
    Run(12);  // past the loading overlay, which waits out the silent remote settings
  }
  void TearDown() override {
    ServicesOverlay::Close();
    BootTest::TearDown();
  }
  // Presses the control as a recorded input does, then waits out a fade.
  void Press(const std::string& control) {
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(R"({"events": [{"frame": )" + std::to_string(host->frame()) +
                                 R"(, "press": ")" + control + R"("}]})",
                             host->frameTime, error))
        << error;
    host->SetScript(std::move(script));
    Run(2);
    EXPECT_TRUE(host->inputProblems().empty()) << host->inputProblems()[0];
  }
  int Shown(plat::GameServicesScreen screen) {
    int n = 0;
    for (const auto& s : gameServices.Screens()) n += s.screen == screen;
    return n;
  }
};

TEST_F(HomeServices, LeaderboardsOpenAfterComingBackFromTheMiniGames) {
  Press("MainCanvas/MiniGamesButton");
  ASSERT_EQ(world().activeScene().name, "MiniGames");
  Press("HomeButton");
  ASSERT_EQ(world().activeScene().name, "Home");
  Run(10);  // the home screen's loading overlay again
  Press("LeaderboardsButton");
  EXPECT_EQ(Shown(plat::GameServicesScreen::AllLeaderboards), 1);
  Press("AchievementsButton");
  EXPECT_EQ(Shown(plat::GameServicesScreen::Achievements), 1);
}

TEST_F(HomeServices, AFirstPressSignedOutSignsInAndOpensTheScreen) {
  ASSERT_FALSE(gameServices.IsAuthenticated());
  Press("AchievementsButton");
  EXPECT_TRUE(gameServices.IsAuthenticated());
  EXPECT_EQ(Shown(plat::GameServicesScreen::Achievements), 1);
}

// The tap that closes the leaderboards lands where the mini-games button is: it closes the
// overlay and nothing else.
TEST_F(HomeServices, TheTapThatClosesTheOverlayPressesNothingBeneath) {
  plat::GameServicesOverlay boards;
  boards.screen = plat::GameServicesScreen::AllLeaderboards;
  ServicesOverlay::Show(boards);
  eng::Object* button = world().Find("MainCanvas")->FindChild("MiniGamesButton");
  ASSERT_NE(button, nullptr);
  eng::Vec2 at = eng::UiSystem::Current()->NodeOf(button)->rect.Center();
  eng::Input::TouchDown(0, at);
  Run(0.1f);
  EXPECT_FALSE(ServicesOverlay::IsOpen());
  eng::Input::TouchUp(0, at);
  Run(2);
  EXPECT_EQ(world().activeScene().name, "Home");
  // The next tap is the player's own again.
  eng::Input::TouchDown(1, at);
  Run(0.1f);
  eng::Input::TouchUp(1, at);
  Run(2);
  EXPECT_EQ(world().activeScene().name, "MiniGames");
}

}  // namespace
