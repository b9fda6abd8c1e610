// The wheel and the cards in recorded headless runs of the shipped mini-games scene: a seeded
// spin onto the 5000-coin sector, a card play with early, good and late taps, and leaving just
// after the wheel stops; each checked in the report and in the saved profile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

class WheelAndCardsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tavrolo-wheel-cards-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A script of presses and keys, each {"frame": F, ...}.
  std::string Script(const nlohmann::json& events) {
    fs::path path = dir_ / "input.json";
    std::ofstream(path) << nlohmann::json{{"events", events}}.dump();
    return path.string();
  }
  static nlohmann::json Press(int frame, const std::string& control) {
    return {{"frame", frame}, {"press", control}};
  }
  static nlohmann::json Escape(int frame, bool down) {
    return {{"frame", frame}, {"key", "Escape"}, {"down", down}};
  }
  std::string Common() {
    return "--content " + std::string(TAVROLO_CONTENT_DIR) + " --data-dir " +
           (dir_ / "data").string() + " --clock 2026-05-01T10:00:00+00:00";
  }
  nlohmann::json RunHeadless(const std::string& args) {
    return test::HeadlessReport(Common() + " " + args);
  }
  // The saved profile, as `tavrolo profile show` prints it.
  nlohmann::json Profile() {
    auto [code, out] = test::Tavrolo("profile show --data-dir " + (dir_ / "data").string());
    EXPECT_EQ(code, 0) << out;
    size_t from = std::min(out.find('{'), out.size());
    auto profile = nlohmann::json::parse(out.substr(from), nullptr, false);
    EXPECT_FALSE(profile.is_discarded()) << out;
    return profile;
  }
  static std::vector<nlohmann::json> Facts(const nlohmann::json& report, const std::string& key,
                                           const std::string& did) {
    std::vector<nlohmann::json> out;
    for (const auto& f : report["report"].value(key, nlohmann::json::array()))
      if (f.value("did", "") == did) out.push_back(f);
    return out;
  }

  fs::path dir_;
};

// The seed whose first draw of the shipped wheel is the 5000-coin sector (found once by trying
// seeds; the draw order of the scene is fixed, so it stays).
constexpr int kSeedFor5000 = 708;

TEST_F(WheelAndCardsRun, ASeededSpinLandsOnTheFiveThousandCoinSector) {
  // A first run makes the profile; the spin is the second, so the balance before it is known.
  RunHeadless("--scene 81 --frames 2");
  nlohmann::json before = Profile();
  std::string script = Script({Press(10, "SpinnerButton"), Press(20, "SpinButton")});
  nlohmann::json run = RunHeadless("--scene 81 --frames 340 --seed " +
                                   std::to_string(kSeedFor5000) + " --input " + script);
  auto spins = Facts(run, "spinner", "spin");
  ASSERT_EQ(spins.size(), 1u) << run.dump();
  EXPECT_EQ(spins[0]["sector"], 11);
  EXPECT_EQ(spins[0]["finalAngle"], -2160);
  auto stopped = Facts(run, "spinner", "stopped");
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped[0]["angle"], -2160);
  auto paid = Facts(run, "spinner", "paid");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0]["quantity"], 5000);
  nlohmann::json after = Profile();
  EXPECT_EQ(after["Coins"].get<int>(), before["Coins"].get<int>() + 5000);
  EXPECT_EQ(after["CoinsEarnedBySpinner"], 5000);
  EXPECT_EQ(after["SpinsQuantity"].get<int>(), before["SpinsQuantity"].get<int>() - 1);
}

TEST_F(WheelAndCardsRun, ACardPlayTakesOneTapOfThreeAndPaysOnce) {
  RunHeadless("--scene 81 --frames 2");
  nlohmann::json before = Profile();
  // The play at frame 20; taps 2.0 s, 3.6 s and 3.8 s later.
  std::string script = Script({Press(10, "CardsButton"), Press(20, "PlayButton"),
                               Press(140, "Card3"), Press(236, "Card3"), Press(248, "Card5")});
  nlohmann::json run = RunHeadless("--scene 81 --frames 420 --input " + script);
  EXPECT_EQ(Facts(run, "cards", "play").size(), 1u) << run.dump();
  EXPECT_EQ(Facts(run, "cards", "ignored: tap").size(), 2u);
  auto picked = Facts(run, "cards", "picked");
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(Facts(run, "cards", "paid").size(), 1u);
  int messages = 0;
  for (const auto& a : run["report"].value("alerts", nlohmann::json::array()))
    if (a.value("heading", "") == "Hurry!") ++messages;
  EXPECT_EQ(messages, 1);
  nlohmann::json after = Profile();
  int cardPrize = picked[0]["currency"] == "Card" ? picked[0]["quantity"].get<int>() : 0;
  EXPECT_EQ(after["CardsQuantity"].get<int>(), before["CardsQuantity"].get<int>() - 1 + cardPrize);
}

TEST_F(WheelAndCardsRun, LeavingHalfASecondAfterTheWheelStopsKeepsThePrize) {
  RunHeadless("--scene 81 --frames 2");
  nlohmann::json before = Profile();
  // Spin at frame 20: it stops at frame 260. Escape at 290 (0.5 s after the stop) closes the
  // wheel's panel, at 296 the mini-games.
  std::string script =
      Script({Press(10, "SpinnerButton"), Press(20, "SpinButton"), Escape(290, true),
              Escape(291, false), Escape(296, true), Escape(297, false)});
  nlohmann::json run = RunHeadless("--scene 81 --frames 400 --input " + script);
  EXPECT_EQ(run["scene"]["index"], 0) << run.dump();
  auto spins = Facts(run, "spinner", "spin");
  ASSERT_EQ(spins.size(), 1u);
  auto paid = Facts(run, "spinner", "paid");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0]["when"], "as the wheel went away");
  // No advert came over the turning wheel.
  EXPECT_TRUE(run["report"].value("adverts", nlohmann::json::array()).empty()) << run.dump();
  nlohmann::json after = Profile();
  int q = spins[0]["quantity"];
  std::string currency = spins[0]["currency"];
  if (currency == "Coin") {
    EXPECT_EQ(after["Coins"].get<int>(), before["Coins"].get<int>() + q);
  }
  if (currency == "Card") {
    EXPECT_EQ(after["CardsQuantity"].get<int>(), before["CardsQuantity"].get<int>() + q);
  }
  int spinPrize = currency == "Spin" ? q : 0;
  EXPECT_EQ(after["SpinsQuantity"].get<int>(), before["SpinsQuantity"].get<int>() - 1 + spinPrize);
}

}  // namespace
