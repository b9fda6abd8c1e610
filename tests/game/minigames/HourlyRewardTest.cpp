/*
 * Checks the hourly coin reward against a manual device clock: a claim pays coins, saves the
 * profile, stores the claim time under the HRT preference and starts a one-hour countdown. A
 * component reads that stored time when it is shown, and the label, the IsVisible flag and the
 * remaining time follow from it. Stored claims and remote amounts are therefore set before
 * StartHub, and tests that change the clock hide and show the object again to make it look afresh.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "MiniGamesTestSupport.h"
#include "game/core/RemoteVariables.h"
#include "game/minigames/HourlyReward.h"

namespace {

using namespace std::chrono;

class HourlyRewardTest : public minigamestest::MiniGamesTest {
 protected:
  // All copies are wired to the same label, so with two copies both write one text. The pointers
  // are collected here while the objects are still active.
  void StartHub(int copies = 1) {
    std::vector<std::string> objects = {minigamestest::LabelObject("hourlyText")};
    for (int i = 0; i < copies; ++i)
      objects.push_back(
          R"({"name":"Hourly)" + std::to_string(i) +
          R"(","components":[{"type":"HourlyReward","hourlyRewardText":"#hourlyText"}]})");
    StartHome(objects);
    found_.clear();
    for (int i = 0; i < copies; ++i)
      found_.push_back(world().Find("Hourly" + std::to_string(i))->GetComponent<HourlyReward>());
  }
  // Kept from the start: a hidden object is not found by name.
  HourlyReward& hourly(int i = 0) { return *found_.at(std::size_t(i)); }
  std::vector<HourlyReward*> found_;
  std::string Label() { return LabelAt("hourlyText")->text; }
};

TEST_F(HourlyRewardTest, AFreshInstallClaimsAtOncePaysOnceSavesAndStartsTheCountdown) {
  StartHub();
  // IsVisible speaks of the countdown, not of the object: false while a claim is due, true while
  // the hour runs.
  EXPECT_FALSE(hourly().IsVisible());
  EXPECT_EQ(Label(), "Claim 100 coins now!");
  const int before = profile().Coins();
  hourly().ClaimHourlyReward();
  hourly().ClaimHourlyReward();  // the countdown runs: nothing more
  EXPECT_EQ(profile().Coins(), before + 100);
  EXPECT_EQ(StoredInt("Coins"), before + 100);
  // The first 20 characters end at the dot after the seconds, which leaves the fraction and the
  // offset out of the comparison.
  EXPECT_EQ(eng::Prefs::GetString("HRT").substr(0, 20), "2026-05-01T10:00:00.");
  EXPECT_TRUE(hourly().IsVisible());
  EXPECT_EQ(DesignEvents("MiniGamesOpened:HourlyRewardClaimed"), 1);
  EXPECT_EQ(ResourceEvents("Coin", 100, "HourlyReward"), 1);
  EXPECT_EQ(alert.msgAlert.description, "Awesome!\nYou Got 100 Coins...");
  EXPECT_EQ(alert.msgAlert.descSize, 132);
  EXPECT_EQ(alert.msgAlert.headingSize, 128);
  Run(1);
  EXPECT_EQ(Label(), "Claim 100 more coins in 59:59");
}

TEST_F(HourlyRewardTest, TheRemoteAmountIsWhatIsShownAndPaid) {
  RemoteVariables::Instance()->HourlyRewardCoins(150);
  StartHub();
  EXPECT_EQ(Label(), "Claim 150 coins now!");
  const int before = profile().Coins();
  hourly().ClaimHourlyReward();
  EXPECT_EQ(profile().Coins(), before + 150);
  EXPECT_EQ(alert.msgAlert.description, "Awesome!\nYou Got 150 Coins...");
}

TEST_F(HourlyRewardTest, TheCountdownReadsTheStoredClaimAndTurnsBackIntoTheClaimText) {
  // The claim falls due at 10:01:15.5 and the clock stands at 10:00:00; the label drops the half
  // second and reads 01:15.
  eng::Prefs::SetString("HRT", "2026-05-01T09:01:15.5000000+00:00");  // 75.5 s left
  StartHub();
  const int before = profile().Coins();
  EXPECT_TRUE(hourly().IsVisible());
  EXPECT_EQ(Label(), "Claim 100 more coins in 01:15");
  hourly().ClaimHourlyReward();
  EXPECT_EQ(profile().Coins(), before) << "not due";
  Run(60);
  EXPECT_EQ(Label(), "Claim 100 more coins in 00:15");
  // 15.5 s were left, so 16 s more passes the due time by half a second.
  Run(16);
  EXPECT_FALSE(hourly().IsVisible());
  EXPECT_EQ(Label(), "Claim 100 coins now!");
  hourly().ClaimHourlyReward();
  EXPECT_EQ(profile().Coins(), before + 100);
}

TEST_F(HourlyRewardTest, EachCopyCountsItsOwnRemainingTime) {
  StartHub(2);
  const int before = profile().Coins();
  hourly(0).ClaimHourlyReward();
  Run(10);
  // The second copy was shown before the claim and has not looked again.
  EXPECT_FALSE(hourly(1).IsVisible());
  EXPECT_LT(hourly(1).RemainingTime(), TimedReward::TimeSpan::zero());
  EXPECT_GT(hourly(0).RemainingTime(), minutes(59));
  // Hidden and shown again, it reads the stored claim.
  hourly(1).object()->SetActive(false);
  hourly(1).object()->SetActive(true);
  EXPECT_TRUE(hourly(1).IsVisible());
  EXPECT_GT(hourly(1).RemainingTime(), minutes(59));
  // Both copies share one stored claim, so the first copy's payment also blocks this one.
  hourly(1).ClaimHourlyReward();
  EXPECT_EQ(profile().Coins(), before + 100) << "paid once";
}

TEST_F(HourlyRewardTest, HidingStopsTheCountdownAndTimePassesWhileHidden) {
  StartHub();
  hourly().ClaimHourlyReward();
  hourly().object()->SetActive(false);
  EXPECT_FALSE(hourly().IsVisible());
  // One minute past the hour while hidden: the state on return has to come from the stored time,
  // not from a counter that stopped.
  clock.Move(minutes(61));
  hourly().object()->SetActive(true);
  EXPECT_FALSE(hourly().IsVisible());
  EXPECT_EQ(Label(), "Claim 100 coins now!");
}

TEST_F(HourlyRewardTest, AClockSetBackNeverPaysAndWaitsAtMostAnHour) {
  StartHub();
  const int before = profile().Coins();
  hourly().ClaimHourlyReward();
  // The clock now reads 09:00 against a claim stored at 10:00. Plain subtraction would leave two
  // hours to wait; the remaining time is capped at 60 minutes instead.
  clock.Move(-hours(1));
  hourly().object()->SetActive(false);
  hourly().object()->SetActive(true);
  hourly().ClaimHourlyReward();
  EXPECT_EQ(profile().Coins(), before + 100);
  EXPECT_TRUE(hourly().IsVisible());
  EXPECT_LE(hourly().RemainingTime(), minutes(60));
  EXPECT_EQ(Label(), "Claim 100 more coins in 60:00");
}

}  // namespace
