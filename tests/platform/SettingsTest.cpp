/*
 * Checks how the settings JSON becomes a Settings value, through Parse for a text and Load for a
 * file. Neither gives up on a bad input: what is missing or of the wrong kind keeps its default,
 * and the rest still counts. Problems go to the log with the file name and the dotted key path, so
 * tests that look at messages create their LogCapture before parsing.
 */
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

  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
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
  // The parameter is unsigned char because isalnum is undefined for negative values, which a plain
  // char may hold.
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
  // An absent key is allowed and stays silent, unlike a key with a wrong type or an unknown name,
  // which is reported.
  EXPECT_TRUE(log.Taken().empty());
}

TEST(SettingsTest, ProblemsAreNamedAndTheRestOfTheFileStillCounts) {
  struct Case {
    const char* text;
    const char* message;
    std::string coins;  // what the good part of the file still gives
  };
  // The first two texts yield no object at all, so coins stays empty. The others put one fault
  // beside a good coins value, which must survive. Misspelt keys are caught at the top level and
  // inside a section, and -5 is refused because a delay cannot be negative.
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
    // The second argument is the name used in messages; the text itself comes from the first.
    const Settings settings = Settings::Parse(c.text, "services.json");
    EXPECT_TRUE(log.Contains("services.json")) << "the message names the file";
    EXPECT_TRUE(log.Contains(c.message));
    EXPECT_EQ(settings.leaderboards.coins, c.coins);
  }
}

TEST(SettingsTest, TheStoreAndTheDesktopAdvertsAreReadWithTheirChecks) {
  LogCapture log;
  const Settings good = Settings::Parse(R"({"store": {"prices": {"coins_4500": "$3.99"},
      "headless_answer": "decline", "confirm_delay_ms": 25},
      "ads": {"desktop_fill_percent": 40, "desktop_video_seconds": 5, "desktop_fail_loads": true}})",
                                        "good.json");
  // Checked here because the same capture also collects the complaints about the bad text further
  // down.
  EXPECT_TRUE(log.Taken().empty());
  EXPECT_EQ(good.store.prices.at("coins_4500"), "$3.99");
  EXPECT_EQ(good.store.headlessAnswer, "decline");
  EXPECT_EQ(good.store.confirmDelayMs, 25);
  EXPECT_EQ(good.ads.desktopFillPercent, 40);
  EXPECT_EQ(good.ads.desktopVideoSeconds, 5);
  EXPECT_TRUE(good.ads.desktopFailLoads);
  // This default is 100, not the 0 that other absent numbers give, so leaving the key out means
  // adverts always fill.
  EXPECT_EQ(Settings::Parse("{}", "empty.json").ads.desktopFillPercent, 100) << "fill by default";

  // Four faults in one text: a number as a price, an answer outside the known words, 140 percent,
  // and a text for a boolean. Each must fall back by itself and leave its own message.
  const Settings bad = Settings::Parse(R"({"store": {"prices": {"no_ads1": 2},
      "headless_answer": "maybe"}, "ads": {"desktop_fill_percent": 140,
      "desktop_fail_loads": "yes"}})",
                                       "bad.json");
  EXPECT_TRUE(bad.store.prices.empty());
  EXPECT_EQ(bad.store.headlessAnswer, "");
  // 100 is both the upper limit and the default, so this holds whether 140 is clamped or dropped.
  EXPECT_EQ(bad.ads.desktopFillPercent, 100);
  EXPECT_FALSE(bad.ads.desktopFailLoads);
  EXPECT_TRUE(log.Contains("'store.prices.no_ads1' should be a text"));
  EXPECT_TRUE(log.Contains("'store.headless_answer'"));
  EXPECT_TRUE(log.Contains("'ads.desktop_fill_percent' should be at most 100"));
  EXPECT_TRUE(log.Contains("'ads.desktop_fail_loads' should be true or false"));
}

TEST(SettingsTest, MessagesNeverRepeatAValue) {
  LogCapture log;
  // A number where a text is expected forces a message; it may name the key, but the serial number
  // itself must stay out of the console.
  Settings::Parse(R"({"rating": {"serial_number": 4815162342}})", "services.json");
  ASSERT_FALSE(log.Taken().empty());
  EXPECT_FALSE(log.Contains("4815162342"));
}

TEST(SettingsTest, LoadResolvesTheRemoteFileBesideTheSettingsFile) {
  TempFolder folder;
  const auto file = folder.Path() / Settings::kFileName;
  std::ofstream(file) << R"({"remote_settings": {"file": "remote.json"}})";

  // A relative path is resolved against the folder of the settings file, so the result does not
  // depend on the working directory.
  const Settings settings = Settings::Load(file);
  EXPECT_EQ(std::filesystem::path(settings.remoteSettings.file), folder.Path() / "remote.json");
}

TEST(SettingsTest, UnreadableFileGivesDefaultsAndAMessage) {
  TempFolder folder;
  LogCapture log;
  // A file that is not there does not throw; the caller gets a usable Settings and the log says
  // why it is bare.
  const Settings settings = Settings::Load(folder.Path() / "absent.json");
  EXPECT_TRUE(log.Contains("cannot be read"));
  EXPECT_TRUE(settings.leaderboards.coins.empty());
}

}  // namespace
}  // namespace plat
