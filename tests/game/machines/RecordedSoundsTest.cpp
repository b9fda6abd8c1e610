// Recorded runs of shipped levels: what was heard is in the report, device or not.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/RunProgram.h"

namespace {

// The crane lowers its magnet onto the cargo and switches it on (it clanks onto the magnet),
// drives a little, lets go and switches on again.
TEST(RecordedSounds, TheRopeReelsAndTheMagnetHumsClanksAndLetsGoInARecordedRun) {
  std::string input =
      std::string(TAVROLO_TEST_DATA) + "/inputs/magnet-crane-grab-and-drop.input.json";
  nlohmann::json report = test::HeadlessReport("--scene 6 --frames 450 --input " + input);
  const nlohmann::json& sound = report["report"]["sound"];
  EXPECT_GE(sound["rope"]["reels"].get<int>(), 1) << sound;
  EXPECT_EQ(sound["whines"]["by"]["rope"], sound["rope"]["reels"]);
  EXPECT_EQ(sound["magnet"]["hums"].get<int>(), 2) << sound;
  EXPECT_EQ(sound["magnet"]["clanks"].get<int>(), 1) << sound;
  EXPECT_EQ(sound["magnet"]["releases"].get<int>(), 1) << sound;
  const nlohmann::json& music = report["report"]["music"];
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music[0]["did"], "play");
  EXPECT_EQ(music[0]["clip"], "sounds/music-summer.ogg");  // the level's look is summer
}

// The first level's recorded solution: the truck lands on its tyres and knocks its steel
// against things; light touches stay quiet.
TEST(RecordedSounds, HitsKnockByMaterialAndLoudnessInTheFirstLevelsSolution) {
  std::string input = std::string(TAVROLO_CONTENT_DIR) + "/solutions/S1L1.input.json";
  nlohmann::json report = test::HeadlessReport("--scene 1 --frames 1200 --input " + input);
  const nlohmann::json& impacts = report["report"]["sound"]["impacts"];
  EXPECT_GE(impacts["played"]["stone"].get<int>(), 1) << impacts;
  EXPECT_GE(impacts["played"]["metal"].get<int>(), 1) << impacts;
  EXPECT_GE(impacts["quiet"].get<int>(), 1) << impacts;
  float loudest = impacts["loudest"].get<float>();
  EXPECT_GE(loudest, 0.25f);  // the quietest knock heard
  EXPECT_LE(loudest, 1.f);
}

}  // namespace
