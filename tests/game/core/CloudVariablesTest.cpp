/*
 * Checks the profile reached through CloudVariables::Instance(): its starting values, its
 * per-season accessors and the coin notifications. Each test builds an eng::Host first, because
 * the profile is made on demand in a live world. CoinsChanged belongs to the class and not to one
 * profile, so each test that subscribes also removes its handler.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/data/Host.h"
#include "game/core/CloudVariables.h"

namespace {

TEST(CloudVariablesTest, ProfileMadeOnDemandHasTheInitialValues) {
  eng::Host host;
  CloudVariables* p = CloudVariables::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->object()->name, "CloudVariables");
  EXPECT_EQ(p->GameSessions(), 0);
  EXPECT_EQ(p->Coins(), 0);
  // Unlocked levels start at 1 in each season, while coins and sessions start at 0.
  for (int level : {p->LevelsUnlockedS1(), p->LevelsUnlockedS2(), p->LevelsUnlockedS3(),
                    p->LevelsUnlockedS4(), p->LevelsUnlockedS5(), p->LevelsUnlockedS6()})
    EXPECT_EQ(level, 1);
  for (bool chest : {p->LevelChestS1(), p->LevelChestS2(), p->LevelChestS3(), p->LevelChestS4(),
                     p->LevelChestS5(), p->LevelChestS6()})
    EXPECT_FALSE(chest);
  // Asserted before the loop, since an empty list would pass it without one comparison.
  ASSERT_EQ(p->Machines().size(), 12u);
  for (const MachineEfficiencyData& m : p->Machines())
    EXPECT_EQ(m, (MachineEfficiencyData{100, 100}));
  EXPECT_EQ(p->PetrolFilled(), 0);
  EXPECT_FALSE(p->IsAdsPurchased());
  EXPECT_EQ(p->SpinsQuantity(), 0);
  EXPECT_EQ(p->CardsQuantity(), 0);
  EXPECT_EQ(p->CoinsEarnedBySpinner(), 0);
  EXPECT_EQ(p->CoinsEarnedByCard(), 0);
  EXPECT_EQ(p->SoundVolume(), 0.f);
  EXPECT_EQ(p->MusicVolume(), 0.f);
}

TEST(CloudVariablesTest, CoinsSetterTellsTheCountersOnScreenOncePerChange) {
  eng::Host host;
  CloudVariables* p = CloudVariables::Instance();

  // No counter on screen: the value is only stored.
  ASSERT_FALSE(CloudVariables::CoinsChanged.HasSubscribers());
  p->Coins(12);
  EXPECT_EQ(p->Coins(), 12);

  std::vector<int> shown;
  // The handler writes to a local vector by reference, so it must be removed by this id before the
  // vector goes.
  auto id = CloudVariables::CoinsChanged.Add([&](int coins) { shown.push_back(coins); });
  p->Coins(400);
  // A negative balance is announced as given, not raised to 0.
  p->Coins(-5);
  CloudVariables::CoinsChanged.Remove(id);
  // Stored as before, but the removed handler adds nothing to the list.
  p->Coins(7);

  EXPECT_EQ(shown, (std::vector<int>{400, -5}));
  EXPECT_EQ(p->Coins(), 7);
}

// The season-numbered accessors and the named ones are the same values; a season outside 1-6
// reads as nothing and changes nothing.
TEST(CloudVariablesTest, SeasonValuesAreOnePerSeason) {
  eng::Host host;
  CloudVariables* p = CloudVariables::Instance();
  for (int season = 1; season <= 6; ++season) {
    // Season 1 gets 11 and season 6 gets 16, all different, so a swapped pair of seasons would
    // show; chests are set for even seasons only.
    p->LevelsUnlocked(season, 10 + season);
    p->LevelChest(season, season % 2 == 0);
  }
  EXPECT_EQ((std::vector<int>{p->LevelsUnlockedS1(), p->LevelsUnlockedS2(), p->LevelsUnlockedS3(),
                              p->LevelsUnlockedS4(), p->LevelsUnlockedS5(), p->LevelsUnlockedS6()}),
            (std::vector<int>{11, 12, 13, 14, 15, 16}));
  EXPECT_EQ((std::vector<bool>{p->LevelChestS1(), p->LevelChestS2(), p->LevelChestS3(),
                               p->LevelChestS4(), p->LevelChestS5(), p->LevelChestS6()}),
            (std::vector<bool>{false, true, false, true, false, true}));

  // A copy of the whole profile, so a stray write into any compared member is noticed, not just
  // one in the season values.
  const ProfileData before = p->Data();
  for (int outside : {0, 7, -1}) {
    p->LevelsUnlocked(outside, 99);
    p->LevelChest(outside, true);
    EXPECT_EQ(p->LevelsUnlocked(outside), 0);
    EXPECT_FALSE(p->LevelChest(outside));
  }
  EXPECT_EQ(p->Data(), before);
}

// Replacing the whole profile reaches the coin counters once, with the new balance.
TEST(CloudVariablesTest, ReplaceTellsTheCountersTheNewBalance) {
  eng::Host host;
  CloudVariables* p = CloudVariables::Instance();
  ProfileData data = p->Data();
  data.Coins = 321;
  // The array counts from 0, so index 2 is season 3.
  data.LevelsUnlocked[2] = 9;
  std::vector<int> shown;
  auto id = CloudVariables::CoinsChanged.Add([&](int coins) { shown.push_back(coins); });
  p->Replace(data);
  CloudVariables::CoinsChanged.Remove(id);
  EXPECT_EQ(shown, (std::vector<int>{321}));
  EXPECT_EQ(p->LevelsUnlockedS3(), 9);
}

}  // namespace
