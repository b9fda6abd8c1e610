/*
 * Boots the desktop services and the first scene against a folder made for this process, then
 * checks the screen, the player's profile and the files left behind. The host sits in an inner
 * block so that it is gone before the services shut down, and the stored files are read only after
 * that. The last checks therefore look at what was written, not at values still held by the
 * running game.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/data/Host.h"
#include "engine/data/SceneLoader.h"
#include "engine/io/Prefs.h"
#include "game/core/CloudVariables.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "game/ui/MainMenu.h"
#include "platform/core/Settings.h"

namespace {

namespace fs = std::filesystem;

// The shipped home scene started as the program starts it, with an empty data folder.
TEST(Startup, AnEmptyDataFolderReachesTheHomeSceneAndTheOverlayGoesWithinSevenSeconds) {
  eng::Audio::SetHeadless(true);
  fs::path dir = fs::temp_directory_path() / ("tavrolo-startup-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  {
    eng::Host host;
    ASSERT_FALSE(Services::InstallDesktop(dir, eng::SceneLoader::Get().contentRoot() / "settings" /
                                                   plat::Settings::kFileName)
                     .empty());
    ASSERT_TRUE(host.LoadBuildIndex(0)) << host.errors()[0];
    ASSERT_NE(MainMenu::Instance, nullptr);
    eng::Object* overlay = MainMenu::Instance->loadingPanel.get();
    ASSERT_NE(overlay, nullptr);
    int frames = 0;
    // The cap of 600 frames ends the loop for an overlay that never goes. It lies above the limit
    // of 7 * 60 = 420, so such a run fails the check below instead of hanging.
    while (overlay->activeSelf() && frames < 600) {
      host.Step(1);
      ++frames;
    }
    EXPECT_LE(frames, 7 * 60) << "the overlay is still up after 7 game seconds";
    EXPECT_EQ(CloudVariables::Instance()->GameSessions(), 1);
    EXPECT_EQ(CloudVariables::Instance()->Coins(), 400);  // a new player
    PlayGames::Instance()->SaveGameStatus();
  }
  Services::Shutdown();
  std::ifstream analytics(dir / "analytics.jsonl");
  std::string first;
  std::getline(analytics, first);
  EXPECT_NE(first.find("\"initialize\""), std::string::npos) << first;
  // The session reached the store with the save.
  eng::Prefs::Open(dir);
  // The comma after the 1 keeps a count such as 10 from matching.
  EXPECT_NE(eng::Prefs::GetString(PlayGames::SaveFileName).find("\"GameSessions\":1,"),
            std::string::npos);
  eng::Prefs::Replace(nullptr);
  fs::remove_all(dir);
}

}  // namespace
