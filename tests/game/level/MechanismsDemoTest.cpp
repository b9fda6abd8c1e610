#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"

namespace {

// The mechanisms scene with its recorded input: the truck drives into the portal with a crate
// on its bed; stones fall into the counting gate, a magnet into its holder, the spout fills the
// tank (whose onFull sets off the bomb in its range), the wall collapses at start and a hammer
// breaks the crate.
TEST(MechanismsDemo, EveryMechanismActsOnceAndReportsIt) {
  eng::Audio::SetHeadless(true);
  eng::Report::Clear();
  eng::Console::Clear();
  eng::Host host;
  ASSERT_TRUE(host.LoadFile(std::string(TAVROLO_CONTENT_DIR) + "/scenes/mechanisms.json"))
      << host.errors()[0];
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(script.LoadFile(std::string(TAVROLO_CONTENT_DIR) + "/inputs/mechanisms-demo.json",
                              host.frameTime, error))
      << error;
  host.SetScript(std::move(script));
  host.Step(600);
  EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  auto& report = eng::Report::Data();
  ASSERT_EQ(report["portalArrivals"].size(), 1u);
  EXPECT_FLOAT_EQ(report["portalArrivals"][0]["x"].get<float>(), 40);
  EXPECT_EQ(report["cementDrops"], 10);
  EXPECT_EQ(report["cementTankSolid"], true);
  EXPECT_EQ(report["stoneCounterRan"], 3);
  EXPECT_EQ(report["wallPieces"], 3);
  EXPECT_EQ(report["destructLow"].size(), 1u);
  ASSERT_EQ(report["magnetHeld"].size(), 1u);
  ASSERT_EQ(report["bombs"].size(), 1u);
  EXPECT_EQ(report["bombs"][0]["inRange"], true);
  auto lines = eng::Console::Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "three stones counted: the gate opens"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "bomb went off in range"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "crate broke"), 1);
  // The crate on the truck's bed came through the portal too, near the exit.
  eng::Object* crate = host.world().Find("TruckCrate");
  ASSERT_NE(crate, nullptr);
  EXPECT_GT(crate->position().x, 35);
}

}  // namespace
