// The mini-games hub played by the program itself, run after run on one data folder with the
// device clock set for each run: the hourly coins, the daily calendar and the two videos.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each test has one data folder, and each Play is a new process on it, so whatever carries over
// from run to run went through the disk. The order of the Play calls is therefore part of each
// test.
class MiniGamesRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep tests apart even when they run in parallel.
    dir = fs::temp_directory_path() /
          ("tavrolo-minigames-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
    // The program's data gets a subfolder of its own, apart from the input script that Play writes
    // beside it.
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }

  // One headless run in the hub from `clock`, pressing `control` (if any) at frame 30, or
  // playing the events given.
  json Play(const std::string& clock, const std::string& control, int frames = 90,
            const std::string& events = "") {
    const fs::path input = dir / "input.json";
    // `events` wins over `control` when both are given. It holds comma-separated event objects
    // without the surrounding brackets, and the script is overwritten on each call.
    if (!events.empty())
      std::ofstream(input) << R"({"events":[)" << events << "]}";
    else if (control.empty())
      std::ofstream(input) << R"({"events":[]})";
    else
      std::ofstream(input) << R"({"events":[{"frame":30,"press":")" << control << R"("}]})";
    auto r =
        test::Tavrolo("--headless --scene 81 --frames " + std::to_string(frames) + " --data-dir " +
                      (dir / "data").string() + " --clock " + clock + " --input " + input.string());
    EXPECT_EQ(r.code, 0) << r.out;
    // Anything printed before the first brace is skipped. Parsing with exceptions off gives a
    // discarded value for bad text, which the next check reports along with the output.
    auto at = r.out.find('{');
    json report = json::parse(r.out.substr(at == std::string::npos ? 0 : at), nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << r.out;
    EXPECT_FALSE(report.contains("inputProblems")) << report["inputProblems"];
    return report.is_discarded() ? json::object() : report;
  }
  // Adds up the coins of the claims listed under `key`. A report without that list counts as 0, so
  // a refused claim and no claim look the same here.
  static int Paid(const json& report, const char* key) {
    int coins = 0;
    for (const json& claim : report["report"].value(key, json::array()))
      coins += claim["coins"].get<int>();
    return coins;
  }
  // "mm:ss" of the hourly label, in seconds.
  static int LabelSeconds(const json& report) {
    // Takes the two characters on each side of the last colon, so text before them does no harm: a
    // label ending in 29:58 gives 29 * 60 + 58 = 1798. Without a usable colon the result is -1.
    std::string label = report["report"]["hourlyRewardLabel"];
    auto colon = label.rfind(':');
    if (colon == std::string::npos || colon < 2) return -1;
    return std::stoi(label.substr(colon - 2, 2)) * 60 + std::stoi(label.substr(colon + 1, 2));
  }
  json Profile() {
    auto r = test::Tavrolo("profile show --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.code, 0) << r.out;
    // Drops whatever follows the last closing brace. With no brace at all, npos + 1 wraps to 0 and
    // the empty text parses to a discarded value.
    return json::parse(r.out.substr(0, r.out.rfind('}') + 1), nullptr, false);
  }
  // The event log as raw text, empty if the file is not there. Tests search it as a string, so key
  // order and number format must match exactly.
  std::string Analytics() {
    std::ifstream in(dir / "data" / "analytics.jsonl");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
};

TEST_F(MiniGamesRun, TheHourlyClaimPaysOncePerHourAndASetBackClockWaitsAtMostAnHour) {
  json first = Play("2026-05-01T10:00:00+00:00", "HourlyClaimButton");
  EXPECT_EQ(Paid(first, "hourlyRewardClaims"), 100);
  json half = Play("2026-05-01T10:30:00+00:00", "HourlyClaimButton");
  EXPECT_EQ(Paid(half, "hourlyRewardClaims"), 0);
  // About 30:00 left, less the run's own 1.5 s.
  EXPECT_NEAR(LabelSeconds(half), 30 * 60, 3) << half["report"]["hourlyRewardLabel"];
  // One second past a full hour since the first claim, so the claim is open again.
  json hour = Play("2026-05-01T11:00:01+00:00", "HourlyClaimButton");
  EXPECT_EQ(Paid(hour, "hourlyRewardClaims"), 100);
  // Two hours before the last claim. Counting plainly to an hour after that claim would show about
  // three hours; the label must stay within one.
  json back = Play("2026-05-01T09:00:00+00:00", "HourlyClaimButton");
  EXPECT_EQ(Paid(back, "hourlyRewardClaims"), 0);
  EXPECT_LE(LabelSeconds(back), 60 * 60) << back["report"]["hourlyRewardLabel"];
  // Also rules out the -1 of an unreadable label, which the upper bound alone would let through.
  EXPECT_GT(LabelSeconds(back), 59 * 60);
  // The starting 400 and two claims of 100; the early claim and the one on the set-back clock
  // added nothing.
  EXPECT_EQ(Profile()["Coins"], 400 + 200);
}

// The start times are 30 hours, then 80 hours, then minus 25 hours apart, each measured from the
// run before.
TEST_F(MiniGamesRun, TheDailyCalendarPaysDayOneThenDayTwoRestartsAfterAMissedDayAndNeverPaysBack) {
  json day1 = Play("2026-05-01T10:00:00+00:00", "DailyClaimButton");
  EXPECT_EQ(day1["report"]["dailyRewardClaims"],
            json::parse(R"([{"day":1,"coins":50,"balance":450}])"));
  json day2 = Play("2026-05-02T16:00:00+00:00", "DailyClaimButton");  // 30 h later
  EXPECT_EQ(day2["report"]["dailyRewardClaims"][0]["day"], 2);
  EXPECT_EQ(Paid(day2, "dailyRewardClaims"), 75);
  json restart = Play("2026-05-06T00:00:00+00:00", "DailyClaimButton");  // 80 h later
  EXPECT_EQ(restart["report"]["dailyRewardClaims"][0]["day"], 1);
  // 25 h back: the claim button is not there to press, only the wait.
  json back = Play("2026-05-04T23:00:00+00:00", "");
  EXPECT_FALSE(back["report"].contains("dailyRewardClaims"));
  EXPECT_EQ(back["report"]["dailyReward"]["available"], 0);
  // Day one, day two and day one again after the missed day; the run on the earlier clock leaves
  // the sum alone.
  EXPECT_EQ(Profile()["Coins"], 400 + 50 + 75 + 50);
}

TEST_F(MiniGamesRun, TheSpinVideoGrantsASpinAndTheCoinsVideo100Coins) {
  // The desktop video runs 5 s; the grant comes 1 s after it.
  json spin = Play("2026-05-01T10:00:00+00:00", "SpinVideoButton", 450);
  EXPECT_EQ(spin["report"]["miniGamesGrants"][0]["grant"], "spin");
  EXPECT_EQ(spin["report"]["alerts"].back()["description"], "You have got 1 Spin!");
  EXPECT_EQ(spin["report"]["alerts"].back()["heading"], "Nice!");
  json coins = Play("2026-05-01T10:05:00+00:00", "CoinsVideoButton", 450);
  EXPECT_EQ(coins["report"]["miniGamesGrants"][0]["grant"], "coins");
  EXPECT_EQ(coins["report"]["alerts"].back()["description"], "You have got 100 Coins!");
  json profile = Profile();
  EXPECT_EQ(profile["SpinsQuantity"], 2) << "a new profile's 1 and the video's";
  // The starting 400 and the video's 100; the spin video paid no coins.
  EXPECT_EQ(profile["Coins"], 500);
  const std::string events = Analytics();
  EXPECT_NE(events.find(
                R"("currency":"Spin","flow":"Source","item_id":"VideoAd","item_type":"MiniGames")"),
            std::string::npos)
      << events;
  EXPECT_NE(
      events.find(
          R"("amount":100.0,"currency":"Coin","flow":"Source","item_id":"VideoAd","item_type":"MiniGames")"),
      std::string::npos)
      << events;
  EXPECT_NE(events.find(R"("event_id":"MiniGamesOpened:VideoAd")"), std::string::npos);
}

TEST_F(MiniGamesRun, TheBackKeyClosesTheRewardPopupThenTheGamePanelThenGoesHome) {
  const std::string escape =
      R"({"frame":F,"key":"Escape","down":true},{"frame":G,"key":"Escape","down":false})";
  // Fills in the first capital F and G, which are the placeholders: at(40) presses Escape at frame
  // 40 and releases it at 42.
  auto at = [&](int f) {
    std::string e = escape;
    e.replace(e.find('F'), 1, std::to_string(f));
    e.replace(e.find('G'), 1, std::to_string(f + 2));
    return e;
  };
  // Escape at 40 closes the daily reward's popup, at 60 the spinner panel, and at 100 leaves the
  // hub. The hourly claim between them can only pay if the first two gave control back to the hub.
  // The 60 frames left over give the scene change time to finish.
  json run = Play(
      "2026-05-01T10:00:00+00:00", "", 160,
      R"({"frame":20,"press":"DailyClaimButton"},)" + at(40) +
          R"(,{"frame":50,"press":"SpinnerButton"},)" + at(60) +
          R"(,{"frame":70,"press":"HourlyClaimButton"},{"frame":80,"press":"AlertCloseButton"},)" +
          at(100));
  EXPECT_EQ(Paid(run, "dailyRewardClaims"), 50);
  EXPECT_EQ(Paid(run, "hourlyRewardClaims"), 100) << "the hub is usable again after each close";
  EXPECT_EQ(run["report"]["miniGamesOpened"], json::parse(R"(["Spinner","Home"])"));
  EXPECT_EQ(run["scene"]["index"], 0) << "the last Escape goes home";
}

}  // namespace
