#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Host.h"
#include "engine/io/Prefs.h"
#include "game/core/PlayGames.h"
#include "game/core/Services.h"
#include "platform/ads/Advertising.h"
#include "platform/ads/DesktopAdvertising.h"
#include "platform/analytics/DesktopAnalytics.h"
#include "platform/analytics/FakeAnalytics.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Settings.h"
#include "platform/crash/CrashReporter.h"
#include "platform/gameservices/DesktopGameServices.h"
#include "platform/gameservices/FakeGameServices.h"
#include "platform/net/DesktopHttp.h"
#include "platform/net/Http.h"
#include "platform/remote/DesktopRemoteSettings.h"
#include "platform/remote/RemoteSettings.h"

namespace {

namespace fs = std::filesystem;

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services::Shutdown();
    // Replace hands back the store that was in use, which TearDown returns to its place.
    previousPrefs_ = eng::Prefs::Replace(eng::PrefStore::OpenInMemory());
    eng::Console::Clear();
  }
  void TearDown() override {
    Services::Shutdown();
    plat::CrashReporter::Uninstall();  // the test runner's own handlers come back
    eng::Prefs::Replace(std::move(previousPrefs_));
  }
  static int LinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& line : eng::Console::Lines())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

 private:
  std::unique_ptr<eng::PrefStore> previousPrefs_;
};

// The calls are made first, the lists are checked while still empty, and then one Drain brings the
// answers: remote settings report that they are not configured, sign-in fails and the request gets
// a reply that is not Ok.
TEST_F(ServicesTest, WithNothingInstalledEveryServiceIsAHarmlessStandIn) {
  Services::analytics()->Initialize();
  Services::analytics()->Initialize();
  Services::analytics()->Design("Boot:NoService");
  EXPECT_EQ(LinesWith("analytics: no service installed"), 1) << "said once, not per call";

  bool adsReady = false;
  // Unlike the others, the adverts callback stays silent even after the queue has been drained.
  Services::advertising()->Initialize([&] { adsReady = true; });

  std::vector<plat::RemoteSettingsUpdate> updates;
  auto id = Services::remoteSettings()->Completed().Add(
      [&](const plat::RemoteSettingsUpdate& u) { updates.push_back(u); });
  Services::remoteSettings()->FetchAsync();

  EXPECT_FALSE(Services::gameServices()->IsSupported());
  std::vector<bool> signIns;
  Services::gameServices()->SignIn([&](bool ok) { signIns.push_back(ok); });

  std::vector<plat::HttpReply> replies;
  Services::http()->PostForm("https://feedback.example.test/server.php", {{"rating", "2"}},
                             [&](const plat::HttpReply& r) { replies.push_back(r); });

  // Every answer comes on the main thread later, never inside the call.
  EXPECT_TRUE(updates.empty());
  EXPECT_TRUE(signIns.empty());
  EXPECT_TRUE(replies.empty());
  Services::mainQueue()->Drain();

  EXPECT_FALSE(adsReady) << "no SDK, no adverts";
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].responseCode, plat::RemoteSettings::kNotConfigured);
  EXPECT_EQ(signIns, std::vector<bool>{false});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].Ok());
  EXPECT_TRUE(Services::settings()->emailDomain.empty());
  Services::remoteSettings()->Completed().Remove(id);
}

TEST_F(ServicesTest, AnInstalledServiceIsFoundUntilItIsTakenAway) {
  plat::FakeAnalytics analytics;
  plat::FakeGameServices gameServices;
  plat::RemoteSettings* standIn = Services::remoteSettings();

  Services::analytics(&analytics);
  Services::gameServices(&gameServices);
  Services::analytics()->Design("LowCoins:Petrol");
  EXPECT_EQ(analytics.EventsOf<plat::DesignEvent>().size(), 1u);
  EXPECT_EQ(Services::gameServices(), &gameServices);
  EXPECT_EQ(PlayGames::Services(), &gameServices) << "the save controller uses the same ones";

  Services::analytics(nullptr);
  Services::gameServices(nullptr);
  EXPECT_NE(Services::analytics(), &analytics);
  EXPECT_FALSE(Services::gameServices()->IsSupported());
  EXPECT_EQ(PlayGames::Services(), nullptr);
  EXPECT_EQ(Services::remoteSettings(), standIn);
}

// Posting does not run the task; the next frame does. The second frame shows that a finished task
// leaves the queue and is not run again.
TEST_F(ServicesTest, EveryFrameRunsTheCompletionsThatHaveArrived) {
  eng::Host host;
  int ran = 0;
  Services::mainQueue()->Post([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  host.Step(1);
  EXPECT_EQ(ran, 1);
  host.Step(1);
  EXPECT_EQ(ran, 1);
}

TEST_F(ServicesTest, InstallDesktopBuildsEveryBackendFromTheSettingsAndTheDataFolder) {
  const fs::path root = fs::path(::testing::TempDir()) / "tavrolo-services-install";
  // Clears what a broken-off earlier run may have left, such as old preferences or an old
  // analytics file.
  fs::remove_all(root);
  fs::create_directories(root / "build");
  std::ofstream(root / "build" / "remote.json") << R"({"PetrolCoins": 12})";
  // With no url the remote values come from the file, whose relative name leads to the remote.json
  // written beside these settings. The advert delay of 0 lets a single Drain finish the advert
  // start-up below.
  std::ofstream(root / "build" / "services.json") << R"({
    "email_domain": "players.example.test",
    "leaderboards": {"coins": "lb_coins", "spinner": "lb_spinner", "card": "lb_card"},
    "game_services": {"local_account_email": "driver@example.test", "cloud_folder": "cloud"},
    "remote_settings": {"url": "", "file": "remote.json"},
    "ads": {"desktop_init_delay_ms": 0}})";
  const fs::path data = root / "data";

  const fs::path folder = Services::InstallDesktop(data, root / "build" / "services.json");
  // An ASSERT, because the remaining paths are built from this folder.
  ASSERT_EQ(folder, fs::absolute(data));
  EXPECT_EQ(eng::Prefs::Get().File(), folder / eng::PrefStore::kFileName);
  EXPECT_EQ(Services::settings()->emailDomain, "players.example.test");
  EXPECT_NE(dynamic_cast<plat::DesktopAnalytics*>(Services::analytics()), nullptr);
  EXPECT_NE(dynamic_cast<plat::DesktopAdvertising*>(Services::advertising()), nullptr);
  EXPECT_NE(dynamic_cast<plat::DesktopRemoteSettings*>(Services::remoteSettings()), nullptr);
  EXPECT_NE(dynamic_cast<plat::DesktopGameServices*>(Services::gameServices()), nullptr);
  EXPECT_NE(dynamic_cast<plat::DesktopHttp*>(Services::http()), nullptr);
  EXPECT_EQ(PlayGames::Services(), Services::gameServices());

  // The first fetch was started by the installation; its answer comes through the queue.
  for (int i = 0; i < 50 && Services::remoteSettings()->GetInt("PetrolCoins") != 12; ++i)
    if (Services::mainQueue()->WaitForDue(std::chrono::milliseconds(100)))
      Services::mainQueue()->Drain();
  // The loop above also ends after fifty waits of up to 100 ms, about five seconds, so the value
  // has to be checked once more.
  EXPECT_EQ(Services::remoteSettings()->GetInt("PetrolCoins"), 12);

  bool adsReady = false;
  Services::advertising()->Initialize([&] { adsReady = true; });
  Services::mainQueue()->Drain();
  EXPECT_TRUE(adsReady);

  Services::analytics()->Initialize();
  Services::analytics()->Design("Boot:Installed");
  // The event file is read after the shutdown, and the event logged just before must be in it by
  // then.
  Services::Shutdown();
  EXPECT_EQ(dynamic_cast<plat::DesktopAnalytics*>(Services::analytics()), nullptr);
  EXPECT_EQ(PlayGames::Services(), nullptr);
  std::stringstream lines;
  lines << std::ifstream(folder / plat::DesktopAnalytics::kFileName).rdbuf();
  EXPECT_NE(lines.str().find("Boot:Installed"), std::string::npos);

  // The installation moved the preferences to a file in this folder, so they go back to memory
  // before the folder is deleted.
  eng::Prefs::Replace(eng::PrefStore::OpenInMemory());
  fs::remove_all(root);
}

}  // namespace
