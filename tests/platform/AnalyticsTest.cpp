/*
 * Checks what analytics calls turn into. The desktop backend appends one JSON object per line to a
 * file in its folder, so those tests send events, read the file back through ReadLines and compare
 * the parsed objects. The fake backend keeps typed events in memory, which serves the tests on
 * blanked e-mail addresses and on order. Initialize has to come before any event on the desktop
 * backend, or the event is dropped.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/analytics/DesktopAnalytics.h"
#include "platform/analytics/FakeAnalytics.h"

namespace plat {
namespace {

using nlohmann::json;
using testing::LogCapture;
using testing::TempFolder;

// The event lines; each run's opening "initialize" line is left out unless asked for.
std::vector<json> ReadLines(const std::filesystem::path& file, bool withRunMarks = false) {
  std::vector<json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // A malformed line makes parse throw and so fails the test, which is how the
    // one-object-per-line rule is enforced.
    json j = json::parse(line);
    // A line with no "type" reads as an empty string here and is kept, so it still shows up in the
    // caller's counts.
    if (withRunMarks || j.value("type", "") != "initialize") lines.push_back(j);
  }
  return lines;
}

TEST(DesktopAnalyticsTest, EachEventIsOneJsonLineWithItsTime) {
  struct Case {
    const char* what;
    std::function<void(Analytics&)> send;
    // The whole object is compared, so a surplus field fails as well as a missing one. The
    // progression case without a score, for example, must have no "score" key at all.
    json expected;  // every field but the time
  };
  const std::vector<Case> cases = {
      {"design",
       [](Analytics& a) { a.Design("MiniGamesOpened:Spinner"); },
       {{"type", "design"}, {"event_id", "MiniGamesOpened:Spinner"}}},
      {"design with value",
       [](Analytics& a) { a.Design("UpdateAlertShown", 1.5f); },
       {{"type", "design"}, {"event_id", "UpdateAlertShown"}, {"value", 1.5}}},
      {"progression",
       [](Analytics& a) { a.Progression(ProgressionStatus::Start, "S1", "L3"); },
       {{"type", "progression"},
        {"status", "Start"},
        {"progression1", "S1"},
        {"progression2", "L3"}}},
      {"progression with score",
       [](Analytics& a) { a.Progression(ProgressionStatus::Complete, "S2", "L20", 140); },
       {{"type", "progression"},
        {"status", "Complete"},
        {"progression1", "S2"},
        {"progression2", "L20"},
        {"score", 140}}},
      {"resource",
       [](Analytics& a) { a.Resource(ResourceFlow::Sink, "Coin", 80, "LevelSkip", "Level12"); },
       {{"type", "resource"},
        {"flow", "Sink"},
        {"currency", "Coin"},
        {"amount", 80.0},
        {"item_type", "LevelSkip"},
        {"item_id", "Level12"}}},
      {"custom",
       [](Analytics& a) {
         // Custom parameters stay nested under "parameters", where their names cannot clash with
         // the event's own fields.
         a.Custom("WatchVid", {{"level_name", "Level12"}});
       },
       {{"type", "custom"}, {"name", "WatchVid"}, {"parameters", {{"level_name", "Level12"}}}}},
  };

  TempFolder folder;
  {
    DesktopAnalytics analytics(folder.Path());
    analytics.Initialize();
    for (const Case& c : cases) c.send(analytics);
  }
  std::vector<json> lines = ReadLines(folder.Path() / DesktopAnalytics::kFileName);
  // Must stop the test on a mismatch, since the loop below indexes both lists with the same i.
  ASSERT_EQ(lines.size(), cases.size());
  // UTC with exactly three digits of milliseconds, as in 2020-01-02T03:04:05.678Z.
  const std::regex isoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    ASSERT_TRUE(lines[i].contains("time"));
    EXPECT_TRUE(std::regex_match(lines[i]["time"].get<std::string>(), isoTime));
    // The time differs on every run, so once its format is checked it is taken out before the
    // exact comparison.
    lines[i].erase("time");
    EXPECT_EQ(lines[i], cases[i].expected);
  }
}

TEST(DesktopAnalyticsTest, LaterRunsAppendToTheSameFile) {
  TempFolder folder;
  // Each pass builds a new backend over the same folder, as a restart of the game would.
  for (const char* id : {"first:run", "second:run"}) {
    DesktopAnalytics analytics(folder.Path());
    analytics.Initialize();
    analytics.Design(id);
  }
  std::vector<json> lines = ReadLines(folder.Path() / DesktopAnalytics::kFileName);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["event_id"], "second:run");
  std::vector<json> all = ReadLines(folder.Path() / DesktopAnalytics::kFileName, true);
  // Two runs of two lines each: initialize, first:run, initialize, second:run. The second run's
  // mark is therefore at index 2.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]["type"], "initialize");
  EXPECT_EQ(all[2]["type"], "initialize");
  EXPECT_TRUE(all[2].contains("time"));
}

TEST(DesktopAnalyticsTest, EventsBeforeInitializeAreDroppedWithOneMessage) {
  TempFolder folder;
  LogCapture log;
  DesktopAnalytics analytics(folder.Path());
  // Sent twice to show that the message is given once and not per dropped event.
  analytics.Design("too:early");
  analytics.Design("too:early");
  analytics.Initialize();
  analytics.Design("on:time");

  std::vector<json> lines = ReadLines(folder.Path() / DesktopAnalytics::kFileName);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event_id"], "on:time");
  // The capture spans the whole test, so this also means that Initialize and the accepted event
  // log nothing.
  EXPECT_EQ(log.Taken().size(), 1u);
}

TEST(AnalyticsTest, EmailAddressesNeverReachTheBackend) {
  FakeAnalytics analytics;
  LogCapture log;
  // Addresses are put both in a custom parameter and in a resource's item id, because blanking has
  // to cover each kind of free text. The event itself survives, and only the offending value is
  // replaced: "Level4" stays as sent.
  analytics.Custom("Feedback", {{"from", "jo.doe+games@mail.example.org"}, {"level", "Level4"}});
  analytics.Resource(ResourceFlow::Source, "Coin", 100, "GamePlay", "jo@example.org");

  auto custom = analytics.EventsOf<CustomEvent>();
  ASSERT_EQ(custom.size(), 1u);
  EXPECT_EQ(custom[0].parameters.at("from"), Analytics::kRedacted);
  EXPECT_EQ(custom[0].parameters.at("level"), "Level4");
  auto resource = analytics.EventsOf<ResourceEvent>();
  ASSERT_EQ(resource.size(), 1u);
  EXPECT_EQ(resource[0].itemId, Analytics::kRedacted);
  EXPECT_TRUE(log.Contains("blanked"));
  EXPECT_FALSE(log.Contains("example.org")) << "the message must not repeat the address";
}

TEST(AnalyticsTest, LooksLikeEmailSparesTheGamesOwnNames) {
  struct Case {
    const char* text;
    bool isEmail;
  };
  // The negative cases each lack one part: "Level@12" has no dot after the sign, and two others
  // have nothing directly before it, either at the start of the text or after a space.
  const Case cases[] = {
      {"a@b.co", true},
      {"write to bob.smith+tag@mail.example.org today", true},
      {"LowCoins:Petrol", false},
      {"Level@12", false},
      {"@example.org", false},
      {"name @example.org", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Analytics::LooksLikeEmail(c.text), c.isEmail) << c.text;
}

TEST(FakeAnalyticsTest, KeepsEveryEventInOrder) {
  FakeAnalytics analytics;
  analytics.Initialize();
  analytics.Progression(ProgressionStatus::Fail, "S1", "L2");
  analytics.Design("LowCoins:Petrol", 3);
  analytics.Progression(ProgressionStatus::Complete, "S1", "L2", 50);

  EXPECT_EQ(analytics.InitializeCount(), 1);
  ASSERT_EQ(analytics.Events().size(), 3u);
  EXPECT_EQ(std::get<DesignEvent>(analytics.Events()[1]), (DesignEvent{"LowCoins:Petrol", 3.0f}));
  // EventsOf filters by type and keeps the order, so index 1 here is the third event sent.
  auto progressions = analytics.EventsOf<ProgressionEvent>();
  ASSERT_EQ(progressions.size(), 2u);
  EXPECT_EQ(progressions[1], (ProgressionEvent{ProgressionStatus::Complete, "S1", "L2", 50}));
}

}  // namespace
}  // namespace plat
