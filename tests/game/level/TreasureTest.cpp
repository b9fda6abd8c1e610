#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "game/core/RemoteVariables.h"
#include "game/level/LevelProfile.h"

namespace {

using leveltest::LevelObjects;

const char* kSpawner = R"(
    {"name": "Spawner", "position": [5, 1], "components": [{"type": "RandomTreasure",
     "treasureBoxes": ["level/chest-small", "level/chest-medium", "level/chest-large"]}]},)";

struct Band {
  int reward;
  int box;
};

// The built-in rewards run from 40 to 119 over three variants: step 26, bounds 66, 92 and 118.
class DefaultBands : public ::testing::TestWithParam<Band> {};

TEST_P(DefaultBands, EachRewardShowsTheChestOfItsBand) {
  EXPECT_EQ(RandomTreasure::BoxIndexFor(GetParam().reward, 40, 120, 3), GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(Rewards, DefaultBands,
                         ::testing::Values(Band{40, 0}, Band{66, 0}, Band{67, 1}, Band{92, 1},
                                           Band{93, 2}, Band{118, 2}, Band{119, 2}));

// A range narrower than the number of variants gives a step of 0: only the minimum reaches the
// first bound, everything else falls to the last variant.
class NarrowBands : public ::testing::TestWithParam<Band> {};

TEST_P(NarrowBands, OnlyTheMinimumShowsTheFirstChest) {
  EXPECT_EQ(RandomTreasure::BoxIndexFor(GetParam().reward, 40, 42, 3), GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(Rewards, NarrowBands, ::testing::Values(Band{40, 0}, Band{41, 2}));

struct Treasure : leveltest::LevelTest {
  // The chest the spawner made, if any.
  eng::Object* Chest() {
    eng::Object* spawner = Find("Spawner");
    return spawner && !spawner->children().empty() ? spawner->children()[0].get() : nullptr;
  }
  void LoadWith(int petrolFilled, int storedThreshold) {
    // The profile and threshold are in the store before the level starts.
    CloudVariables* profile = LevelProfile();
    profile->PetrolFilled(petrolFilled);
    PlayGames::SaveInLocal();
    if (storedThreshold)
      eng::Prefs::SetInt(RandomTreasure::InstantiateAfterFilledKey, storedThreshold);
    Load(LevelObjects("", kSpawner));
  }
};

TEST_F(Treasure, BelowTheStoredThresholdNoChestComesAndOneMorePurchaseBringsIt) {
  LoadWith(2, 3);
  EXPECT_EQ(Chest(), nullptr);
  EXPECT_EQ(eng::Prefs::GetInt(RandomTreasure::InstantiateAfterFilledKey), 3);

  // One more petrol purchase, and the next level started shows a chest.
  Profile().PetrolFilled(3);
  RandomTreasure::Instance->InstantiateTreasure();
  ASSERT_NE(Chest(), nullptr);
  EXPECT_EQ(Chest()->tag, "Chest");
}

TEST_F(Treasure, TheSpawnedChestHoldsARewardInRangeAndMatchesItsBand) {
  const char* names[] = {"SmallChest", "MediumChest", "LargeChest"};
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    eng::Random::Seed(seed);
    SCOPED_TRACE(seed);
    RandomTreasure::ChestReward = 0;
    LoadWith(3, 3);
    ASSERT_NE(Chest(), nullptr);
    EXPECT_GE(RandomTreasure::ChestReward, 40);
    EXPECT_LT(RandomTreasure::ChestReward, 120);
    EXPECT_EQ(Chest()->name,
              names[RandomTreasure::BoxIndexFor(RandomTreasure::ChestReward, 40, 120, 3)]);
    // Placed relative to the spawner.
    EXPECT_NEAR(Chest()->position().x, 5, 1e-4);
    EXPECT_NEAR(Chest()->position().y, 1, 1e-4);
  }
}

TEST_F(Treasure, WithNoThresholdStoredOneIsRolledFromTheRemoteValuesAndKept) {
  RemoteVariables* remote = RemoteVariables::Instance();
  remote->GiveChestAfterMin(5);
  remote->GiveChestAfterMax(6);
  LoadWith(0, 0);
  EXPECT_EQ(eng::Prefs::GetInt(RandomTreasure::InstantiateAfterFilledKey), 5);
  EXPECT_EQ(Chest(), nullptr);
  // Later rolls keep the stored value, whatever remote settings say now.
  remote->GiveChestAfterMin(2);
  remote->GiveChestAfterMax(3);
  EXPECT_EQ(RandomTreasure::Instance->InstantiateAfterFilled(), 5);
}

TEST_F(Treasure, TheRewardIsRolledFromTheRemoteRangeAndItsMinimumShowsTheFirstChest) {
  RemoteVariables* remote = RemoteVariables::Instance();
  remote->GiveChestRewardMin(93);
  remote->GiveChestRewardMax(94);
  LoadWith(4, 2);
  EXPECT_EQ(RandomTreasure::ChestReward, 93);
  ASSERT_NE(Chest(), nullptr);
  EXPECT_EQ(Chest()->name, "SmallChest");  // step 0: the minimum meets the first bound
}

TEST_F(Treasure, AChestListMustNotBeEmpty) {
  std::vector<std::unique_ptr<eng::Object>> roots;
  eng::LoadErrors found;
  eng::SceneLoader::Get().BuildText(
      R"({"objects": [{"name": "S", "components": [{"type": "RandomTreasure", "treasureBoxes": []}]},
                      {"name": "T", "components": [{"type": "RandomTreasure", "treasureBoxes": ["level/no-such-chest"]}]}]})",
      "bad", roots, found);
  std::vector<std::string> errors = eng::Lines(found);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("needs at least one chest template"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("no template \"level/no-such-chest\""), std::string::npos) << errors[1];
}

}  // namespace
