/*
 * Drives the services overlay with hand-made leaderboard and achievements data, then checks its
 * text lines and the tap or Escape key that closes it on a host step.
 */
#include <gtest/gtest.h>

#include "engine/data/Host.h"
#include "engine/input/Input.h"
#include "game/ui/ServicesOverlay.h"

namespace {

TEST(ServicesOverlay, ListsTheBoardsWithTheirBestScoresAndATapClosesIt) {
  eng::Host host;
  plat::GameServicesOverlay boards;
  boards.screen = plat::GameServicesScreen::AllLeaderboards;
  // A score is joined to its id by three spaces, and a row without a score reads as a dash:
  // "board-b   -".
  boards.rows = {{"board-a", 1200}, {"board-b", std::nullopt}};
  ServicesOverlay::Show(boards);
  ASSERT_TRUE(ServicesOverlay::IsOpen());
  EXPECT_EQ(ServicesOverlay::Lines(), (std::vector<std::string>{"board-a   1200", "board-b   -"}));
  host.Step(2);
  EXPECT_TRUE(ServicesOverlay::IsOpen());  // stays until the player answers
  // The touch is never released: the press alone closes the overlay.
  eng::Input::TouchDown(0, {100, 100});
  host.Step(1);
  EXPECT_FALSE(ServicesOverlay::IsOpen());
}

TEST(ServicesOverlay, AchievementsSayThereAreNoneAndTheBackKeyCloses) {
  eng::Host host;
  plat::GameServicesOverlay screen;
  screen.screen = plat::GameServicesScreen::Achievements;
  ServicesOverlay::Show(screen);
  EXPECT_EQ(ServicesOverlay::Lines(), (std::vector<std::string>{"No achievements yet"}));
  host.Step(1);
  eng::Input::KeyDown("Escape");
  host.Step(1);
  EXPECT_FALSE(ServicesOverlay::IsOpen());
}

}  // namespace
