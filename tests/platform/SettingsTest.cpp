#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

#include "PlatformTestSupport.h"
#include "platform/core/Settings.h"

namespace plat {
namespace {

using testing::LogCapture;
using testing::TempFolder;

TEST(SettingsTest, ShippedFileIsCleanAndNamesEveryService) {
  LogCapture log;
  const Settings settings =
      Settings::Load(std::filesystem::path(TAVROLO_CONTENT_DIR) / "settings" / Settings::kFileName);

  EXPECT_TRUE(log.Taken().empty()) << log.Taken().front();
  EXPECT_FALSE(settings.emailDomain.empty());
  EXPECT_FALSE(settings.leaderboards.coins.empty());
  EXPECT_FALSE(settings.leaderboards.spinner.empty());
  EXPECT_FALSE(settings.leaderboards.card.empty());
  EXPECT_FALSE(settings.gameServices.localAccountEmail.empty());
  EXPECT_FALSE(settings.gameServices.cloudFolder.empty());
  EXPECT_FALSE(settings.ads.bannerUnit.empty());
  EXPECT_FALSE(settings.ads.interstitialUnit.empty());
  EXPECT_FALSE(settings.ads.rewardedUnit.empty());
  EXPECT_EQ(settings.rating.endpoint.rfind("https://", 0), 0u) << "feedback goes over TLS";
  // The feedback server expects 17 letters and digits.
  EXPECT_EQ(settings.rating.serialNumber.size(), 17u);
  EXPECT_TRUE(std::all_of(settings.rating.serialNumber.begin(), settings.rating.serialNumber.end(),
                          [](unsigned char c) { return std::isalnum(c); }));
}

TEST(SettingsTest, MissingKeysReadAsEmptyWithoutComplaint) {
  LogCapture log;
  const Settings settings = Settings::Parse(R"({"leaderboards": {"coins": "board-1"}})", "test");

  EXPECT_EQ(settings.leaderboards.coins, "board-1");
  EXPECT_EQ(settings.leaderboards.spinner, "");
  EXPECT_EQ(settings.emailDomain, "");
  EXPECT_EQ(settings.remoteSettings.url, "");
  EXPECT_EQ(settings.ads.desktopInitDelayMs, 0);
  EXPECT_TRUE(log.Taken().empty());
}

TEST(SettingsTest, ProblemsAreNamedAndTheRestOfTheFileStillCounts) {
  struct Case {
    const char* text;
    const char* message;
    std::string coins;  // what the good part of the file still gives
  };
  const Case cases[] = {
      {"{ not json", "not valid JSON", ""},
      {"[1, 2]", "should hold a JSON object", ""},
      {R"({"leaderboards": {"coins": "c", "spinner": 5}})",
       "'leaderboards.spinner' should be a text", "c"},
      {R"({"leaderboards": {"coins": "c"}, "leaderbords": {}})", "unknown key 'leaderbords'", "c"},
      {R"({"leaderboards": {"coins": "c", "cards": "x"}})", "unknown key 'leaderboards.cards'",
       "c"},
      {R"({"leaderboards": {"coins": "c"}, "ads": 3})", "'ads' should be an object", "c"},
      {R"({"leaderboards": {"coins": "c"}, "ads": {"desktop_init_delay_ms": -5}})",
       "'ads.desktop_init_delay_ms' should be a whole number", "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    const Settings settings = Settings::Parse(c.text, "services.json");
    EXPECT_TRUE(log.Contains("services.json")) << "the message names the file";
    EXPECT_TRUE(log.Contains(c.message));
    EXPECT_EQ(settings.leaderboards.coins, c.coins);
  }
}

TEST(SettingsTest, MessagesNeverRepeatAValue) {
  LogCapture log;
  Settings::Parse(R"({"rating": {"serial_number": 4815162342}})", "services.json");
  ASSERT_FALSE(log.Taken().empty());
  EXPECT_FALSE(log.Contains("4815162342"));
}

TEST(SettingsTest, LoadResolvesTheRemoteFileBesideTheSettingsFile) {
  TempFolder folder;
  const auto file = folder.Path() / Settings::kFileName;
  std::ofstream(file) << R"({"remote_settings": {"file": "remote.json"}})";

  const Settings settings = Settings::Load(file);
  EXPECT_EQ(std::filesystem::path(settings.remoteSettings.file), folder.Path() / "remote.json");
}

TEST(SettingsTest, UnreadableFileGivesDefaultsAndAMessage) {
  TempFolder folder;
  LogCapture log;
  const Settings settings = Settings::Load(folder.Path() / "absent.json");
  EXPECT_TRUE(log.Contains("cannot be read"));
  EXPECT_TRUE(settings.leaderboards.coins.empty());
}

}  // namespace
}  // namespace plat
