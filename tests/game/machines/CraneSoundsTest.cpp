// A recorded run of the magnetic crane's level: the sounds of its rope and magnet are heard and
// the report says so, along with the level's music.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/RunProgram.h"

namespace {

// The crane lowers its magnet onto the cargo and switches it on (it clanks onto the magnet),
// drives a little, lets go and switches on again.
TEST(CraneSounds, TheRopeReelsAndTheMagnetHumsClanksAndLetsGoInARecordedRun) {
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

}  // namespace
