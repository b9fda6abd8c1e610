// The spinner wheel: its sector table, the turn and its ease, the payout by the chosen sector,
// the guards around a spin, prizes kept when the player leaves, and the free spin.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MiniGameTestSupport.h"
#include "engine/ui/Button.h"
#include "game/minigames/Spinner.h"
#include "game/ui/AlertAnimation.h"
#include "platform/analytics/Analytics.h"

namespace {

using minigametest::HubObjects;

// One row of the wheel. The final angle is five full turns plus 30 degrees for each step, or -1800
// - 30 * (index + 1), and the rest angle is what remains after whole turns. Index 3 gives -1920
// and rests at -120; index 11 gives -2160, exactly six turns, and rests at 0.
struct Sector {
  int index;
  float finalAngle;
  int restAngle;
  GameCurrencyType type;
  int quantity;
};

class SectorTable : public ::testing::TestWithParam<Sector> {};

TEST_P(SectorTable, EachSectorEndsFiveTurnsOnAndRestsOnItsOwnPrize) {
  const Sector& s = GetParam();
  EXPECT_EQ(Spinner::FinalAngle(s.index), s.finalAngle);
  float rest = Spinner::RestAngle(Spinner::FinalAngle(s.index));
  EXPECT_EQ(int(rest), s.restAngle);
  // A rest angle lies above -360 and goes up to 0 inclusive, so a full turn is written as 0 and
  // one position has a single value.
  EXPECT_GT(rest, -360.f);
  EXPECT_LE(rest, 0.f);
  Spinner::Prize prize{s.type, s.quantity};
  EXPECT_EQ(Spinner::PrizeOfSector(s.index), prize);
  // The drawn wheel agrees with the table the payout uses.
  EXPECT_EQ(Spinner::PrizeAtRestAngle(s.restAngle), prize);
}

INSTANTIATE_TEST_SUITE_P(AllTwelve, SectorTable,
                         ::testing::Values(Sector{0, -1830, -30, GameCurrencyType::Coin, 100},
                                           Sector{1, -1860, -60, GameCurrencyType::Spin, 1},
                                           Sector{2, -1890, -90, GameCurrencyType::Coin, 75},
                                           Sector{3, -1920, -120, GameCurrencyType::Coin, 350},
                                           Sector{4, -1950, -150, GameCurrencyType::Card, 2},
                                           Sector{5, -1980, -180, GameCurrencyType::Coin, 250},
                                           Sector{6, -2010, -210, GameCurrencyType::Coin, 10},
                                           Sector{7, -2040, -240, GameCurrencyType::Coin, 50},
                                           Sector{8, -2070, -270, GameCurrencyType::Card, 3},
                                           Sector{9, -2100, -300, GameCurrencyType::Coin, 25},
                                           Sector{10, -2130, -330, GameCurrencyType::Coin, 1500},
                                           Sector{11, -2160, 0, GameCurrencyType::Coin, 5000}),
                         [](const auto& info) {
                           // The suffix has to be unique and made of letters and digits for the
                           // test framework to accept it, so the index is used.
                           return "Sector" + std::to_string(info.param.index);
                         });

// Unknown input gives a prize of zero coins, not an error. -45 lies halfway between the sectors at
// -30 and -60, while 12 and -1 are just outside the indices 0 to 11.
TEST(SpinnerWheel, AnAngleBetweenSectorsOrAnUnknownSectorPaysNothing) {
  EXPECT_EQ(Spinner::PrizeAtRestAngle(-45), (Spinner::Prize{GameCurrencyType::Coin, 0}));
  EXPECT_EQ(Spinner::PrizeOfSector(12), (Spinner::Prize{GameCurrencyType::Coin, 0}));
  EXPECT_EQ(Spinner::PrizeOfSector(-1), (Spinner::Prize{GameCurrencyType::Coin, 0}));
}

TEST(SpinnerWheel, TheTurnEasesOutOfRestAndIntoItsFinalAngle) {
  EXPECT_EQ(Spinner::AngleAt(-30, -2160, 0), -30);
  // Half the four seconds gives half the way: -30 - 2130 * 0.5 = -1095. The ease is symmetric
  // about this point.
  EXPECT_FLOAT_EQ(Spinner::AngleAt(-30, -2160, 2), -30 + (-2160 + 30) * 0.5f);
  EXPECT_EQ(Spinner::AngleAt(-30, -2160, 4), -2160);
  EXPECT_EQ(Spinner::AngleAt(-30, -2160, 9), -2160) << "clamped past the end";
  // Slow at both ends, fastest in the middle: the first and last tenth turn little.
  float early = Spinner::AngleAt(0, -2000, 0.4f), late = Spinner::AngleAt(0, -2000, 3.6f);
  // Angles fall as the wheel turns, so greater means it has turned less. After 0.4 s, a tenth of
  // the time, it has covered under 1 percent, less than 20 of 2000 degrees; the last tenth mirrors
  // this.
  EXPECT_GT(early, -2000 * 0.01f);
  EXPECT_LT(late, -2000 * 0.99f);
  float previous = 0;
  for (float t = 0.1f; t <= 4.f; t += 0.1f) {
    float a = Spinner::AngleAt(0, -2000, t);
    EXPECT_LT(a, previous) << "the wheel only turns one way, at " << t;
    previous = a;
  }
}

TEST(SpinnerWheel, TheCountdownReadsHoursMinutesAndSecondsUnderItsCaption) {
  // One second under three hours is 10799 s, which splits into 2 h, 59 min and 59 s. A negative
  // duration, as below, is shown as zero.
  EXPECT_EQ(Spinner::CountdownText(std::chrono::seconds(3 * 3600 - 1)), "Claim after\n02:59:59");
  EXPECT_EQ(Spinner::CountdownText(std::chrono::seconds(61)), "Claim after\n00:01:01");
  EXPECT_EQ(Spinner::CountdownText(std::chrono::seconds(-5)), "Claim after\n00:00:00");
  EXPECT_EQ(Spinner::PrizeText({GameCurrencyType::Coin, 350}), "Amazing! You have got 350 Coin");
}

// Weights that make sector `heavy` all but certain (the seeded draw picks it).
std::string Weights(int heavy) {
  std::string w;
  // The other sectors get i + 1, which keeps the weights positive and distinct, as the draw
  // demands. With heavy = 3 they add up to 74, so sector 3 has 100000 of 100074, about 99.9
  // percent.
  for (int i = 0; i < 12; ++i) w += (i ? ", " : "") + std::to_string(i == heavy ? 100000 : i + 1);
  return R"([{"path": "", "component": "Spinner", "fields": {"weightages": [)" + w + "]}}]";
}

class SpinnerScene : public minigametest::MiniGameTest {
 protected:
  // Gives the player three spins after loading, the number the later stock checks count from. A
  // failed assertion in here leaves this helper, not the test that called it.
  void LoadWheel(const std::string& overrides = "[]") {
    Load(HubObjects("minigames/spinner-panel", overrides));
    spinner = Spinner::Instance;
    ASSERT_NE(spinner, nullptr);
    Profile().SpinsQuantity(3);
  }
  // The wheel's angle is not reduced to one turn: after a spin it reads -1920, not -120.
  float WheelAngle() { return Find("Canvas/SpinnerPanel/Wheel")->rotation(); }
  Spinner* spinner = nullptr;
};

TEST_F(SpinnerScene, ASpinTurnsFourSecondsStopsOnItsSectorAndPaysOneSecondLater) {
  LoadWheel(Weights(3));
  int coins = Profile().Coins();
  // The sector is drawn and the spin paid for within this call, before the wheel moves; the turn
  // merely plays out a result that is already fixed.
  spinner->SpinNow();
  ASSERT_EQ(Facts("spinner", "spin").size(), 1u);
  EXPECT_EQ(Facts("spinner", "spin")[0]["sector"], 3);
  EXPECT_EQ(Profile().SpinsQuantity(), 2);
  EXPECT_EQ(Stored()["SpinsQuantity"], 2) << "the spin taken is saved at once";
  EXPECT_FALSE(Find("Canvas/SpinnerPanel/SpinButton")->GetComponent<eng::Button>()->interactable);

  StepSeconds(2);
  EXPECT_TRUE(spinner->IsStarted());
  EXPECT_LT(WheelAngle(), -300.f) << "it is turning";
  EXPECT_GT(WheelAngle(), -1920.f);
  // Brings the total to 4.05 s, just past the four-second turn and well before the payout at about
  // 5 s.
  StepSeconds(2.05f);
  EXPECT_FALSE(spinner->IsStarted());
  EXPECT_EQ(WheelAngle(), -1920.f) << "at rest exactly on the final angle";
  // The start of the next turn is the final angle without its five full turns, so -1920 becomes
  // -120 although the wheel itself stays at -1920.
  EXPECT_EQ(spinner->StartAngle(), -120.f);
  EXPECT_EQ(Profile().Coins(), coins) << "not paid before the second after the stop";

  StepSeconds(1.05f);
  EXPECT_EQ(Profile().Coins(), coins + 350);
  EXPECT_EQ(Profile().CoinsEarnedBySpinner(), 350);
  EXPECT_EQ(Stored()["Coins"], coins + 350);
  EXPECT_EQ(Text("Canvas/SpinInfo"), "Amazing! You have got 350 Coin");
  ASSERT_FALSE(Alerts().empty());
  EXPECT_EQ(Alerts().back()["heading"], "Hurry!");
  EXPECT_EQ(Alerts().back()["description"], "Amazing! You have got 350 Coin");
  EXPECT_TRUE(Find("Canvas/SpinnerPanel/SpinButton")->GetComponent<eng::Button>()->interactable);
  auto resources = analytics.EventsOf<plat::ResourceEvent>();
  ASSERT_EQ(resources.size(), 2u);
  // The spin taken is reported before the prize, so the sink comes first and the coin source
  // second.
  EXPECT_EQ(resources[0].flow, plat::ResourceFlow::Sink);
  EXPECT_EQ(resources[0].currency, "Spin");
  EXPECT_EQ(resources[1].flow, plat::ResourceFlow::Source);
  EXPECT_EQ(resources[1].currency, "Coin");
  EXPECT_EQ(resources[1].amount, 350.f);
  EXPECT_EQ(resources[1].itemId, "Spin");
}

TEST_F(SpinnerScene, TheNextSpinTurnsOnFromWhereTheLastOneRested) {
  LoadWheel(Weights(0));
  spinner->SpinNow();
  // 5.1 s covers the four-second turn and the one-second wait for the payout. A spin requested any
  // earlier would be ignored.
  StepSeconds(5.1f);
  ASSERT_EQ(spinner->StartAngle(), -30.f);
  spinner->SpinNow();
  ASSERT_EQ(Facts("spinner", "spin").size(), 2u);
  EXPECT_EQ(Facts("spinner", "spin")[1]["startAngle"], -30.f);
  // A single frame of 1/60 s: the ease is so slow at the start that the wheel has moved less than
  // one degree.
  host.Step(1);
  EXPECT_LT(WheelAngle(), -30.f);
  EXPECT_GT(WheelAngle(), -31.f) << "it eases off from -30, not from 0 or -1830";
}

TEST_F(SpinnerScene, SpinPrizesRaiseTheStocksNotTheCoins) {
  LoadWheel(Weights(8));  // 3 cards
  int coins = Profile().Coins(), cards = Profile().CardsQuantity();
  spinner->SpinNow();
  StepSeconds(5.1f);
  EXPECT_EQ(Profile().CardsQuantity(), cards + 3);
  EXPECT_EQ(Profile().Coins(), coins);
  // This total counts coin prizes, so winning cards leaves it at 0.
  EXPECT_EQ(Profile().CoinsEarnedBySpinner(), 0);
}

TEST_F(SpinnerScene, ASpinWhileOneRunsIsIgnoredAndTakesNothing) {
  LoadWheel(Weights(5));
  spinner->SpinNow();
  StepSeconds(1);
  spinner->SpinNow();
  // At 4.5 s the wheel stands still but the prize is owed until about 5 s, and the spin counts as
  // running until then. Both extra taps are therefore reported as ignored.
  StepSeconds(3.5f);  // stopped, the payout still to come
  spinner->SpinNow();
  EXPECT_EQ(Profile().SpinsQuantity(), 2);
  EXPECT_EQ(Facts("spinner", "spin").size(), 1u);
  EXPECT_EQ(Facts("spinner", "ignored: the wheel is still turning").size(), 2u);
  StepSeconds(1.1f);
  EXPECT_EQ(Facts("spinner", "paid").size(), 1u);
}

TEST_F(SpinnerScene, ABadWeightTableTakesNoSpinAndTurnsNothing) {
  // The list has both a repeated value and too few entries; the duplicate is the error that gets
  // reported.
  LoadWheel(R"([{"path": "", "component": "Spinner", "fields": {"weightages": [1, 1, 2, 3]}}])");
  spinner->SpinNow();
  // The draw has to succeed before the stock is touched, otherwise a bad table would cost the
  // player a spin.
  EXPECT_EQ(Profile().SpinsQuantity(), 3);
  EXPECT_FALSE(spinner->IsStarted());
  EXPECT_EQ(Facts("spinner", "refused: bad weight table").size(), 1u);
  EXPECT_TRUE(ConsoleHas(MiniGamesManager::DuplicateWeightsError));
}

TEST_F(SpinnerScene, WithNoSpinsNothingTurns) {
  LoadWheel();
  // Comes after LoadWheel, which would set the stock back to three.
  Profile().SpinsQuantity(0);
  spinner->SpinNow();
  EXPECT_FALSE(spinner->IsStarted());
  EXPECT_EQ(Profile().SpinsQuantity(), 0);
  EXPECT_EQ(WheelAngle(), 0.f);
}

TEST_F(SpinnerScene, LeavingHalfASecondAfterTheStopKeepsThePrize) {
  LoadWheel(Weights(10));
  int coins = Profile().Coins();
  spinner->SpinNow();
  StepSeconds(4.05f);
  ASSERT_FALSE(spinner->IsStarted());
  StepSeconds(0.5f);
  // Confirms that the prize is still owed at 4.55 s; without this the test could pass on an
  // ordinary payout.
  ASSERT_EQ(Profile().Coins(), coins);
  // The wheel goes away with its scene, so the checks that follow read the profile, the store and
  // the report and no longer use the spinner pointer.
  Leave();
  EXPECT_EQ(Profile().Coins(), coins + 1500);
  EXPECT_EQ(Profile().CoinsEarnedBySpinner(), 1500);
  EXPECT_EQ(Stored()["Coins"], coins + 1500);
  ASSERT_EQ(Facts("spinner", "paid").size(), 1u);
  EXPECT_EQ(Facts("spinner", "paid")[0]["when"], "as the wheel went away");
}

TEST_F(SpinnerScene, LeavingMidTurnStillPaysTheSectorChosen) {
  LoadWheel(Weights(1));
  spinner->SpinNow();
  StepSeconds(1);
  Leave();
  // 3 - 1 + 1 = 3, the same as if nothing had happened, so the single paid fact below is what
  // shows that the spin was settled.
  EXPECT_EQ(Profile().SpinsQuantity(), 3) << "one taken, the 1-spin prize paid";
  EXPECT_EQ(Facts("spinner", "paid").size(), 1u);
}

TEST_F(SpinnerScene, AFiveSecondFrameEndsTheSpinInThatFrame) {
  LoadWheel(Weights(11));
  int coins = Profile().Coins();
  spinner->SpinNow();
  // The frame limit is raised above five seconds so that the long frame reaches the wheel in full.
  host.world().time.maximumDeltaTime = 10;
  host.frameTime = 5;
  host.Step(1);
  EXPECT_FALSE(spinner->IsStarted());
  EXPECT_EQ(WheelAngle(), -2160.f);
  // The second left over from the long frame does not count towards the payout delay, which starts
  // when the wheel stops.
  EXPECT_EQ(Profile().Coins(), coins);
  // StepSeconds converts seconds into frames of 1/60 s, so the normal frame length must be back
  // before it is used.
  host.frameTime = 1.f / 60.f;
  StepSeconds(1.05f);
  EXPECT_EQ(Profile().Coins(), coins + 5000);
}

TEST_F(SpinnerScene, TheFreeSpinIsClaimedOnceAndThenCountsDownThreeHours) {
  LoadWheel();
  // Refreshes the button text from the stored claim; with no claim stored, the free spin is due at
  // once.
  spinner->ActivateRemainingTime();
  EXPECT_EQ(Text("Canvas/SpinnerPanel/ClaimSpinButton/Text"), "Claim FREE Spin");
  spinner->ClaimSpin();
  EXPECT_TRUE(Active("Canvas/FreeAlert"));
  EXPECT_EQ(Text("Canvas/FreeAlert/Msg"), "You Got FREE Spin\nClaim Now or Double Your Reward!");

  spinner->GiveTimedReward();
  spinner->GiveTimedReward();  // a second tap pays nothing
  EXPECT_EQ(Profile().SpinsQuantity(), 4);
  EXPECT_EQ(Facts("spinner", "free spins").size(), 1u);
  EXPECT_EQ(Alerts().back()["description"], "Amazing! You have got 1 Spin.");
  // The countdown text appears on the next frame, not inside the claim itself.
  host.Step(1);
  EXPECT_EQ(Text("Canvas/SpinnerPanel/ClaimSpinButton/Text"), "Claim after\n02:59:59");

  spinner->ClaimSpin();  // counting down: nothing offered
  // The one offer counted here is the first ClaimSpin; the call during the countdown adds none.
  EXPECT_EQ(Facts("spinner", "free spin offered").size(), 1u);
  clock.Move(std::chrono::minutes(180));
  spinner->ActivateRemainingTime();
  EXPECT_EQ(Text("Canvas/SpinnerPanel/ClaimSpinButton/Text"), "Claim FREE Spin");
}

TEST_F(SpinnerScene, DoublingWithoutAnAdvertGrantsNothingAndKeepsTheFreeSpin) {
  LoadWheel();
  spinner->ClaimSpin();
  spinner->ShowVidDoubleReward();
  // Waits longer than the one-second delay of a video grant, so a late one would be noticed.
  StepSeconds(1.5f);
  EXPECT_EQ(Profile().SpinsQuantity(), 3);
  spinner->ActivateRemainingTime();
  // The claim text shows that no claim time was stored: asking for the double without getting it
  // does not use up the free spin.
  EXPECT_EQ(Text("Canvas/SpinnerPanel/ClaimSpinButton/Text"), "Claim FREE Spin");
}

TEST_F(SpinnerScene, TheFreeRewardAlertSlidesInAgainOnTheNextClaim) {
  LoadWheel();
  spinner->ClaimSpin();
  auto* alert = Find("Canvas/FreeAlert")->GetComponent<AlertAnimation>();
  StepSeconds(0.6f);
  EXPECT_TRUE(alert->IsOpen());
  alert->Close();  // closed without claiming: it stays switched on, slid away
  StepSeconds(0.6f);
  ASSERT_FALSE(alert->IsOpen());
  // The alert's object is still active at this point, so opening it again cannot rely on the
  // object being switched on.
  spinner->ClaimSpin();
  EXPECT_TRUE(alert->IsOpen()) << "offered again, so it is shown again";
}

TEST_F(SpinnerScene, WithoutAFreeRewardAlertTheClaimPaysTheFreeSpinAtOnce) {
  LoadWheel(R"([])");
  // Empties the hub's reference after loading. With no alert to offer the choice between claiming
  // and doubling, ClaimSpin pays the single spin itself, 3 + 1 = 4.
  Find("Hub")->GetComponent<MiniGamesManager>()->claimRewardAlertAnimation = {};
  spinner->ClaimSpin();
  EXPECT_EQ(Profile().SpinsQuantity(), 4);
  EXPECT_EQ(Facts("spinner", "free spins").size(), 1u);
}

TEST_F(SpinnerScene, TheHubsOpeningAdvertWaitsWhileTheWheelTurns) {
  LoadWheel(Weights(2));
  spinner->SpinNow();
  // 2.5 s is also well within the four-second turn, so the advert falls due while the wheel is
  // still moving.
  StepSeconds(2.5f);  // past the hub's 2.3 s
  EXPECT_TRUE(ConsoleHas("the opening advert waits"));
}

}  // namespace
