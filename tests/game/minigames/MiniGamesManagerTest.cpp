/*
 * Exercises the mini-games hub in a small scene of labels: taking spins and cards from the stock,
 * granting rewards for watched videos, routing the free-reward buttons to the open game, and
 * showing interstitials. Video grants arrive one second after the reward is earned, so tests step
 * time to either side of that delay, and a grant still waiting is paid when the hub goes away. The
 * weighted index choice is a static function and is tested without a scene, by replaying the
 * seeded random engine and by counting many draws.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MiniGamesTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

// The # references name label ids, so this object has to be loaded together with the four labels
// that StartHub creates.
const char* kHub = R"({"name":"Hub","components":[{"type":"MiniGamesManager",
    "availableSpins":"#spins","availableCards":"#cards","spinPanelInfo":"#spinInfo",
    "cardPanelInfo":"#cardInfo"}]})";

class MiniGamesManagerTest : public minigamestest::MiniGamesTest {
 protected:
  // The stock is set after the scene has started, so the labels are refreshed explicitly; without
  // that call they would still show what the hub read on opening.
  void StartHub(int spins = 0, int cards = 0) {
    using minigamestest::LabelObject;
    StartHome({LabelObject("spins"), LabelObject("cards"), LabelObject("spinInfo"),
               LabelObject("cardInfo"), kHub});
    profile().SpinsQuantity(spins);
    profile().CardsQuantity(cards);
    hub().UpdateAvailableSpinsCards();
  }
  MiniGamesManager& hub() { return *MiniGamesManager::Instance; }
  // Searches from the newest advert back, because replaced adverts stay in the list and a unit can
  // occur more than once. When none matches, the test is marked failed and the last advert stands
  // in, which needs a list that is not empty.
  plat::FakeRewardedAd& Latest(const std::string& unit) {
    for (auto it = advertising.rewarded.rbegin(); it != advertising.rewarded.rend(); ++it)
      if ((*it)->unit == unit) return **it;
    ADD_FAILURE() << "no advert of " << unit;
    return *advertising.rewarded.back();
  }
  std::string Text(const std::string& path) { return LabelAt(path)->text; }
};

TEST_F(MiniGamesManagerTest, OpeningTheHubShowsTheStockLoadsBothVideosAndReportsIt) {
  StartHub(3, 2);
  EXPECT_EQ(Text("spins"), "Spins: 3");
  EXPECT_EQ(Text("cards"), "Cards: 2");
  EXPECT_EQ(Latest("hub-video").loads, 1);
  EXPECT_EQ(Latest("hub-coins").loads, 1);
  EXPECT_EQ(DesignEvents("MiniGamesOpened"), 1);
}

TEST_F(MiniGamesManagerTest, PlayingTakesOneFromTheStockAndSavesAnEmptyStockRefuses) {
  StartHub(1, 0);
  // Not a plain query: a true answer has already taken one spin, saved the profile and updated the
  // label. A refusal leaves the stock at 0 instead of going negative and writes the hint text.
  EXPECT_TRUE(hub().CanPlaySpin());
  EXPECT_EQ(profile().SpinsQuantity(), 0);
  EXPECT_EQ(StoredInt("SpinsQuantity"), 0);
  EXPECT_EQ(Text("spins"), "Spins: 0");
  EXPECT_FALSE(hub().CanPlaySpin());
  EXPECT_EQ(profile().SpinsQuantity(), 0);
  EXPECT_EQ(Text("spinInfo"), "No spins left. Watch a short clip to get free spins!");
  EXPECT_FALSE(hub().CanPlayCard());
  EXPECT_EQ(Text("cardInfo"), "No cards left. Watch a short clip to get free cards!");
  EXPECT_EQ(profile().CardsQuantity(), 0);
}

TEST_F(MiniGamesManagerTest, TheSpinAndCardVideosGrantOneEachASecondAfterTheReward) {
  for (bool spinner : {true, false}) {
    SCOPED_TRACE(spinner ? "spin" : "card");
    StartHub();
    Latest("hub-video").FinishLoad();
    spinner ? hub().ShowVidAdSpinner() : hub().ShowVidAdCard();
    Latest("hub-video").Earn();
    Latest("hub-video").Earn();  // the same showing twice: one grant
    // 0.9 s is just short of the one-second delay and the next step brings the total to 1.1 s, so
    // the two checks enclose the moment of the grant.
    Run(0.9f);
    EXPECT_EQ(profile().SpinsQuantity() + profile().CardsQuantity(), 0);
    Run(0.2f);
    EXPECT_EQ(profile().SpinsQuantity(), spinner ? 1 : 0);
    EXPECT_EQ(profile().CardsQuantity(), spinner ? 0 : 1);
    EXPECT_EQ(StoredInt(spinner ? "SpinsQuantity" : "CardsQuantity"), 1);
    EXPECT_EQ(alert.msgAlert.heading, "Nice!");
    EXPECT_EQ(alert.msgAlert.description,
              spinner ? "You have got 1 Spin!" : "You have got 1 Card!");
    EXPECT_EQ(Text(spinner ? "spins" : "cards"), spinner ? "Spins: 1" : "Cards: 1");
    EXPECT_EQ(ResourceEvents(spinner ? "Spin" : "Card", 1, "VideoAd"), 1);
    // Two more seconds give a second grant from the repeated Earn time to show up, if there were
    // one.
    Run(2);
    EXPECT_EQ(profile().SpinsQuantity() + profile().CardsQuantity(), 1);
    // The second pass needs an empty store, a new run and no recorded events, or the first pass's
    // spin and analytics event would be counted in its totals.
    eng::Prefs::DeleteAll();
    NewRun();
    analytics.Clear();
  }
}

TEST_F(MiniGamesManagerTest, TheCoinsVideoPays100AndIsReplacedAfterItCloses) {
  StartHub();
  Latest("hub-coins").FinishLoad();
  const int before = profile().Coins();
  hub().ShowVidAdForCoins();
  // The reference is taken before time moves on, since Latest returns the replacement once it
  // exists. The 1.1 s step below covers both the 0.7 s until the new video and the 1 s until the
  // grant.
  plat::FakeRewardedAd& shown = Latest("hub-coins");
  shown.Earn();
  shown.Close();
  Run(1.1f);
  EXPECT_EQ(profile().Coins(), before + 100);
  EXPECT_EQ(StoredInt("Coins"), before + 100);
  EXPECT_EQ(alert.msgAlert.description, "You have got 100 Coins!");
  EXPECT_EQ(ResourceEvents("Coin", 100, "VideoAd"), 1);
  EXPECT_EQ(DesignEvents("MiniGamesOpened:VideoAd"), 1);
  EXPECT_NE(&Latest("hub-coins"), &shown) << "a new video after 0.7 s";
  EXPECT_EQ(Latest("hub-coins").loads, 1);
}

TEST_F(MiniGamesManagerTest, NoVideoLoadedShowsOhhStartsANewLoadAndGrantsNothing) {
  StartHub();
  plat::FakeRewardedAd* first = &Latest("hub-video");
  hub().ShowVidAdSpinner();
  EXPECT_EQ(alert.msgAlert.heading, "Ohh!");
  EXPECT_EQ(alert.msgAlert.description, "Video is not available right now\nTry again later!");
  // The failed attempt has requested a fresh advert, so the newest one is no longer the advert
  // held in first.
  EXPECT_NE(&Latest("hub-video"), first);
  hub().ShowVidAdForCoins();
  EXPECT_EQ(DesignEvents("MiniGamesOpened:VideoAd"), 1) << "sent before the check";
  first->Earn();  // the replaced advert is no longer heard
  Run(2);
  EXPECT_EQ(profile().SpinsQuantity(), 0);
}

TEST_F(MiniGamesManagerTest, ACallersRewardIsTheOnlyGrantOfItsShowing) {
  StartHub();
  Latest("hub-video").FinishLoad();
  int doubled = 0;
  // A callback passed to ShowVidAd takes the place of the spin or card grant, which is why both
  // stocks stay at 0 below.
  hub().ShowVidAd([&] { ++doubled; });
  Latest("hub-video").Earn();
  Run(1.1f);
  EXPECT_EQ(doubled, 1);
  EXPECT_EQ(profile().SpinsQuantity() + profile().CardsQuantity(), 0);
}

TEST_F(MiniGamesManagerTest, AGrantStillWaitingWhenTheHubGoesIsPaidAsItGoes) {
  StartHub();
  const int before = profile().Coins();
  Latest("hub-coins").FinishLoad();
  hub().ShowVidAdForCoins();
  Latest("hub-coins").Earn();
  // Only 0.3 s of the one-second delay have passed, so the coins are still owed when the scene
  // changes.
  Run(0.3f);
  // The replacement scene has to be registered before index 0 is loaded.
  SetScenes({{"Home", boottest::SceneOf({boottest::Controller(99)})}});
  world().LoadScene(0);
  host->Step(2);
  EXPECT_EQ(MiniGamesManager::Instance, nullptr);
  EXPECT_EQ(profile().Coins(), before + 100);
  EXPECT_EQ(StoredInt("Coins"), before + 100);
  // Runs well past the original one-second mark to show that the delayed grant does not fire again
  // after being paid early.
  Run(2);
  EXPECT_EQ(profile().Coins(), before + 100) << "once";
}

TEST_F(MiniGamesManagerTest, OpeningAGameRoutesTheFreeRewardButtonsToIt) {
  std::vector<std::string> calls;
  // The hooks are static, so they can be set before the hub exists, and the fixture clears them
  // afterwards. The spinner's first slot is null, yet opening the spinner still works and simply
  // records no open call.
  MiniGamesManager::SpinnerHooks = {nullptr,
                                    [&] { calls.push_back("spinner time"); },
                                    [&] { calls.push_back("spinner stop"); },
                                    [&] { calls.push_back("spinner claim"); },
                                    [&] { calls.push_back("spinner double"); },
                                    nullptr};
  MiniGamesManager::CardsHooks = {
      [&] { calls.push_back("cards open"); },   [&] { calls.push_back("cards time"); },
      [&] { calls.push_back("cards stop"); },   [&] { calls.push_back("cards claim"); },
      [&] { calls.push_back("cards double"); }, nullptr};
  StartHub();
  hub().TimedRewardClaimNow();
  hub().TimedRewardDoubleReward();
  EXPECT_TRUE(calls.empty()) << "no game open";
  hub().ActivateSpinnerGame();
  hub().TimedRewardClaimNow();
  hub().ActivateCardGame();
  hub().TimedRewardDoubleReward();
  hub().ActivateMiniHome();
  hub().TimedRewardClaimNow();
  // Opening a game starts its own timer display and stops the other game's: the spinner gives
  // "spinner time", "cards stop", and the cards give "cards open", "cards time", "spinner stop".
  // Claim and double go to whichever game is open. Returning to the mini home drops the route, so
  // the last claim adds nothing.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"spinner time", "cards stop", "spinner claim", "cards open",
                                      "cards time", "spinner stop", "cards double"}));
  EXPECT_EQ(DesignEvents("MiniGamesOpened:Spinner"), 1);
  EXPECT_EQ(DesignEvents("MiniGamesOpened:Card"), 1);
  hub().ShowDailyReward();
  EXPECT_EQ(DesignEvents("MiniGamesOpened:DailyReward"), 1);
}

// The weighted choice: the draws are replayed from the same seed, so each case knows its index.
struct WeightCase {
  const char* name;
  std::vector<int> weights;
  // The number of items the caller chooses between; the weight list must have exactly this many
  // entries.
  int length;
  int expected;  // -1 with the error, else checked by frequency below
  const char* error;
};

TEST(SelectRandomIndexByWeightage, BadTablesGiveMinusOneWithTheirMessage) {
  // The rows also fix the order of the checks. {5, 5} with length 12 breaks two rules and reports
  // the duplicate, so that check comes before the length check. An empty list with length 0 has a
  // matching length and is reported as non-positive.
  const WeightCase cases[] = {
      {"repeated value", {10, 20, 10}, 3, -1, MiniGamesManager::DuplicateWeightsError},
      {"repeated value, wrong length too", {5, 5}, 12, -1, MiniGamesManager::DuplicateWeightsError},
      {"nine values for twelve",
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       12,
       -1,
       MiniGamesManager::WrongLengthError},
      {"twelve values for nine",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       9,
       -1,
       MiniGamesManager::WrongLengthError},
      {"a zero weight", {0, 20, 30}, 3, -1, MiniGamesManager::NonPositiveWeightError},
      {"a negative weight", {-5, 20, 30}, 3, -1, MiniGamesManager::NonPositiveWeightError},
      {"empty", {}, 0, -1, MiniGamesManager::NonPositiveWeightError},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing for each case makes the last console line belong to this call and not to an earlier
    // row.
    eng::Console::Clear();
    EXPECT_EQ(MiniGamesManager::SelectRandomIndexByWeightage(c.weights, c.length), -1);
    ASSERT_FALSE(eng::Console::Lines().empty());
    EXPECT_NE(eng::Console::Lines().back().find(c.error), std::string::npos);
  }
}

TEST(SelectRandomIndexByWeightage, TheHeaviestIsTriedFirstAgainstTheRemainingSum) {
  // Weights {10, 20, 30}: the first draw r1 in 1..60 picks index 2 when r1 <= 30; else 30 is
  // zeroed and the second draw r2 in 1..30 picks index 1 when r2 <= 20; else index 0.
  for (unsigned long long seed = 1; seed <= 200; ++seed) {
    eng::Random::Seed(seed);
    // This is a copy of the engine, so drawing from it does not advance the one the function uses.
    // The replay has to make the same draws in the same order, including skipping the second draw
    // when the first one decides.
    std::mt19937_64 replay = eng::Random::Engine();
    long long r1 = std::uniform_int_distribution<long long>(1, 60)(replay);
    int expected = 2;
    if (r1 > 30) {
      long long r2 = std::uniform_int_distribution<long long>(1, 30)(replay);
      // For example, r1 = 45 misses 30 and r2 = 12 is within 20, giving index 1. Overall the
      // chances are 1/2 for index 2, 1/2 * 20/30 = 1/3 for index 1 and 1/6 for index 0, the same
      // shares as 30, 20 and 10 out of 60.
      expected = r2 <= 20 ? 1 : 0;
    }
    EXPECT_EQ(MiniGamesManager::SelectRandomIndexByWeightage({10, 20, 30}, 3), expected)
        << "seed " << seed;
  }
}

TEST(SelectRandomIndexByWeightage, EachItemComesUpInProportionToItsWeight) {
  eng::Random::Seed(7);
  // The values are all different because a repeated weight is refused. With 126000 draws, each
  // unit of weight is worth 1000 expected hits.
  const std::vector<int> weights = {5, 40, 15, 25, 10, 1, 2, 3, 4, 6, 7, 8};  // sum 126
  std::map<int, int> counts;
  const int draws = 126000;
  for (int i = 0; i < draws; ++i)
    ++counts[MiniGamesManager::SelectRandomIndexByWeightage(weights, 12)];
  EXPECT_EQ(counts.count(-1), 0u);
  for (std::size_t k = 0; k < weights.size(); ++k) {
    const double expected = draws * weights[k] / 126.0;
    // The margin is about five standard deviations plus a little slack: weight 40 expects 40000
    // hits and allows 1005 either way, weight 1 expects 1000 and allows about 163.
    EXPECT_NEAR(counts[int(k)], expected, 5 * std::sqrt(expected) + 5) << "index " << k;
  }
  // A single positive weight is always taken.
  EXPECT_EQ(MiniGamesManager::SelectRandomIndexByWeightage({7}, 1), 0);
}

}  // namespace

namespace {

TEST_F(MiniGamesManagerTest, AnInterstitialLoadedBeforeTheHubIsShownAfter2Point3Seconds) {
  StartHub();
  MiniGamesManager::Instance->LoadInterstitialsAd();
  ASSERT_EQ(advertising.interstitials.size(), 1u);
  plat::FakeInterstitialAd& ad = *advertising.interstitials.back();
  ad.loaded = true;
  // 2.2 s and then 2.4 s in total lie on either side of the 2.3 s wait, so the advert is caught
  // both before and after it is shown.
  Run(2.2f);
  EXPECT_EQ(ad.shows, 0);
  Run(0.2f);
  EXPECT_EQ(ad.shows, 1);
}

TEST_F(MiniGamesManagerTest, NoInterstitialOnceAdsWereRemoved) {
  StartHub();
  // The purchase is recorded after the hub has opened, so the flag has to be read when the
  // interstitial is requested, not remembered from the start.
  profile().IsAdsPurchased(true);
  MiniGamesManager::Instance->LoadInterstitialsAd();
  Run(3);
  EXPECT_TRUE(advertising.interstitials.empty());
}

TEST_F(MiniGamesManagerTest, OpeningAGameLoadsTheNextInterstitial) {
  StartHub();
  MiniGamesManager::Instance->ActivateSpinnerGame();
  ASSERT_EQ(advertising.interstitials.size(), 1u);
  EXPECT_EQ(advertising.interstitials.back()->loads, 1);
  MiniGamesManager::Instance->ActivateCardGame();
  // Still the same advert object: opening the second game loads it again, which raises its count
  // from 1 to 2.
  EXPECT_EQ(advertising.interstitials.back()->loads, 2);
}

}  // namespace
