/*
 * Checks how a level's coins are earned, spent, shown and stored. A collector body falls onto a
 * trigger pickup whose tag picks the coin types that pay; the pay goes to the profile, the level's
 * own earned count and the stored status, and the counter label follows the profile. Spending
 * takes the other path: it changes the profile and the label but leaves the stored status and the
 * earned count alone. Pickup tests load the scene first, adjust coin types or the chest reward
 * next, and only then step time, since the payment happens during the steps.
 */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/Prefs.h"
#include "game/level/CoinsIncrementer.h"
#include "game/level/ExtraFunctions.h"

namespace {

using leveltest::LevelObjects;

// Three trigger pickups side by side (a coin, a chest and a stone no coin type names) and a
// collector body dropped onto the one at `x`; it falls into it within half a second.
std::string Pickups(float x) {
  // A fragment, not a whole JSON document: it ends in a comma, so more objects must follow it. The
  // collector starts at height 8.3 with radius 0.3, which leaves 0.6 of free fall above the coin,
  // whose top is at 7.4.
  return R"(
    {"name": "Collector", "position": [)" +
         std::to_string(x) + R"(, 8.3], "components": [
      {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.3}, {"type": "CoinsIncrementer"}]},
    {"name": "Coin", "tag": "Coin", "position": [0, 7],
     "components": [{"type": "CircleCollider2D", "radius": 0.4, "isTrigger": true}]},
    {"name": "Chest", "tag": "Chest", "position": [3, 7],
     "components": [{"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}]},
    {"name": "Rock", "tag": "Stone", "position": [-3, 7],
     "components": [{"type": "CircleCollider2D", "radius": 0.4, "isTrigger": true}]},)";
}

// Only living roots count, so a burst that has been destroyed but is still in the list does not.
int Bursts(eng::World& world) {
  int n = 0;
  for (auto& root : world.roots()) n += root->IsAlive() && root->name == "CoinBurst";
  return n;
}

struct Coins : leveltest::LevelTest {
  // The balance is set to 100 after loading, so expected totals in the pickup tests read as 100
  // plus the pay.
  void LoadPickups(float x) {
    Load(LevelObjects("", Pickups(x)));
    Profile().Coins(100);
  }
};

TEST_F(Coins, ACreditIsCountedShownAndSaved) {
  Load(LevelObjects());
  Profile().Coins(400);
  coins->IncrementCoins(25);
  EXPECT_EQ(Profile().Coins(), 425);
  EXPECT_EQ(coins->CoinsEarned(), 25);
  EXPECT_EQ(Text("Canvas/PlayPanel/Counter"), "425");
  EXPECT_EQ(Stored()["Coins"], 425);
}

// No increment call here: setting the profile's coins is enough to refresh the label.
TEST_F(Coins, TheCounterFollowsEveryChangeOfTheProfilesCoins) {
  Load(LevelObjects());
  Profile().Coins(777);
  EXPECT_EQ(Text("Canvas/PlayPanel/Counter"), "777");
}

struct Purchase {
  int balance;
  int price;
  bool paid;
  int left;
  // 1 for a refused purchase, 0 for a paid one.
  int lowCoinsAlerts;
};

class Purchases : public leveltest::LevelTest, public ::testing::WithParamInterface<Purchase> {};

TEST_P(Purchases, PayOnlyWhatTheProfileHoldsAndLeaveSavingToTheCaller) {
  const Purchase& p = GetParam();
  Load(LevelObjects());
  Profile().Coins(p.balance);
  // Stores the opening balance, so the last check can tell that the purchase itself saved nothing:
  // with 500 and a price of 120 the profile holds 380 while the stored value stays 500.
  PlayGames::Instance()->SaveGameStatus();
  EXPECT_EQ(coins->DecrementCoinsFromAccount(p.price), p.paid);
  EXPECT_EQ(Profile().Coins(), p.left);
  EXPECT_EQ(Text("Canvas/PlayPanel/Counter"), std::to_string(p.left));
  EXPECT_EQ(LowCoinsAlert::TimesShown(), p.lowCoinsAlerts);
  EXPECT_EQ(coins->CoinsEarned(), 0);
  EXPECT_EQ(Stored()["Coins"], p.balance);
}

// The edges are a price equal to the balance, which is paid down to 0, and a balance one coin
// short, which is refused and left whole.
INSTANTIATE_TEST_SUITE_P(Balances, Purchases,
                         ::testing::Values(Purchase{100, 100, true, 0, 0},
                                           Purchase{500, 120, true, 380, 0},
                                           Purchase{99, 100, false, 99, 1},
                                           Purchase{0, 1, false, 0, 1}));

TEST_F(Coins, ACoinTouchedByTheCollectorPaysItsIncrementOnceAndLeavesABurst) {
  LoadPickups(0);
  // A handle, not a raw pointer, because the object is destroyed during the steps; the handle then
  // tests false.
  eng::Handle<eng::Object> coin = Find("Coin");
  StepSeconds(0.5f);
  ASSERT_FALSE(coin);
  EXPECT_EQ(Profile().Coins(), 110);
  EXPECT_EQ(coins->CoinsEarned(), 10);
  EXPECT_EQ(Stored()["Coins"], 110);
  eng::Object* burst = Find("CoinBurst");
  ASSERT_NE(burst, nullptr);
  EXPECT_NEAR(burst->position().x, 0, 1e-4);
  EXPECT_NEAR(burst->position().y, 7, 1e-4);
  EXPECT_EQ(burst->rotation(), 0);
  EXPECT_EQ(Bursts(host.world()), 1);
  // The burst takes itself away.
  StepSeconds(0.6f);
  EXPECT_EQ(Bursts(host.world()), 0);
}

// Pickups lists no audio source for the collector, so the one found here was added while loading.
TEST_F(Coins, TheCollectorsSoundSourceNeitherLoopsNorPlaysByItself) {
  LoadPickups(0);
  auto* source = Find("Collector")->GetComponent<eng::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->loop);
  EXPECT_FALSE(source->playOnAwake);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(Coins, AChestPaysTheRolledRewardResetsTheCountersAndShowsNoEffect) {
  LoadPickups(3);
  auto* alerts = host.world().CreateObject("Alerts")->AddComponent<AlertManager>();
  RandomTreasure::ChestReward = 87;
  eng::Prefs::SetInt(RandomTreasure::InstantiateAfterFilledKey, 3);
  Profile().PetrolFilled(4);
  eng::Handle<eng::Object> chest = Find("Chest");
  StepSeconds(0.5f);
  ASSERT_FALSE(chest);
  EXPECT_EQ(Profile().Coins(), 187);  // the rolled 87, not the type's increment of 5
  EXPECT_EQ(coins->CoinsEarned(), 87);
  EXPECT_EQ(Bursts(host.world()), 0);
  // The default of -1 tells a missing key from a counter that was really written back to 0.
  EXPECT_EQ(eng::Prefs::GetInt(RandomTreasure::InstantiateAfterFilledKey, -1), 0);
  EXPECT_EQ(Profile().PetrolFilled(), 0);
  EXPECT_EQ(Stored()["PetrolFilled"], 0);
  EXPECT_EQ(Stored()["Coins"], 187);
  EXPECT_EQ(alerts->msgAlert.heading, "WOW");
  EXPECT_EQ(alerts->msgAlert.description,
            "You found a big TREASURE BOX! Awesome, You Got 87 Coins.");
  EXPECT_TRUE(alerts->IsOpen());
}

TEST_F(Coins, APickupNoCoinTypeNamesIsLeftAlone) {
  LoadPickups(-3);
  StepSeconds(0.5f);
  EXPECT_NE(Find("Rock"), nullptr);
  EXPECT_EQ(coins->CoinsEarned(), 0);
  EXPECT_EQ(Profile().Coins(), 100);
}

TEST_F(Coins, TwoCoinTypesWithOneTagBothPayForOnePickup) {
  LoadPickups(0);
  // The added type pays 3 beside the coin's own 10, so one touch gives 13.
  coins->coinTypes.push_back({"Coin", 3, {}, {}});
  StepSeconds(0.5f);
  EXPECT_EQ(Profile().Coins(), 113);
  EXPECT_EQ(coins->CoinsEarned(), 13);
}

TEST_F(Coins, WithoutAChestTypeAChestIsNotCollected) {
  LoadPickups(3);
  // Relies on the chest type being the last in the list.
  coins->coinTypes.pop_back();
  RandomTreasure::ChestReward = 87;
  StepSeconds(0.5f);
  EXPECT_NE(Find("Chest"), nullptr);
  EXPECT_EQ(coins->CoinsEarned(), 0);
}

TEST_F(Coins, WithSoundSwitchedOffPickupsStillPay) {
  LoadPickups(0);
  AudioManager::IsSoundOpen(false);
  coins->coinTypes[0].sound = {};
  StepSeconds(0.5f);
  EXPECT_EQ(coins->CoinsEarned(), 10);
}

TEST_F(Coins, CoinsEarnedCountsCoinsChestsAndTheGoldGoal) {
  LoadPickups(0);
  StepSeconds(0.5f);  // the coin: 10
  RandomTreasure::ChestReward = 60;
  // Lifts the collector back to its starting height, now above the chest, for a second fall.
  Find("Collector")->position({3, 8.3, 0});
  StepSeconds(0.5f);  // the chest: 60
  LevelLinks::objectsLoopLength = [] { return std::optional<int>(4); };
  auto* goal = host.world().CreateObject("Goal")->AddComponent<ExtraFunctions>();
  goal->SetHomeAlertDescriptions(4);  // the goal: 4
  // 10 + 60 + 4 = 74, and the profile holds the same on top of its first 100.
  EXPECT_EQ(coins->CoinsEarned(), 74);
  EXPECT_EQ(Profile().Coins(), 174);
}

}  // namespace
