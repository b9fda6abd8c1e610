#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/VehicleName.h"

namespace {

// The garage holds one vehicle of every kind. Its recorded workout drives each in turn, holds
// the part sticks down, up, left and right, and switches to the next; the part travel report
// then says how far each part went.
struct Garage : ::testing::Test {
  eng::Host host;
  void SetUp() override {
    eng::Audio::SetHeadless(true);
    eng::Report::Clear();
    ASSERT_TRUE(host.LoadFile(TAVROLO_CONTENT_DIR "/scenes/garage.json")) << host.errors()[0];
  }
  nlohmann::json Travel() {
    return eng::Report::Data().value("partTravel", nlohmann::json::array());
  }
};

TEST_F(Garage, EveryKindStandsThereWithTheWorkingPartsOfItsMachine) {
  host.Step(1);
  // Slot by slot, what moves each part.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"ForkLift", {"linear"}},
      {"HeavyLifter", {"hinge", "linear"}},
      {"DumpTruck", {"hinge"}},
      {"Truck", {}},
      {"Excavator", {"hinge", "hinge", "hinge"}},
      {"ConcreteMixer", {"hinge"}},
      {"LongExcavator", {"hinge", "hinge", "hinge"}},
      {"RoadRoller", {}},
      {"FrontLoader", {"hinge", "hinge"}},
      {"Bulldozer", {"hinge", "hinge"}},
      {"Pickup", {}},
      {"FoodTruck", {}},
      {"Destroyer", {"rope", "hinge"}},
      {"TowerCrane", {"rope", "linear"}},
      {"LongLoadingTruck", {"hinge"}},
      {"HookCrane", {"rope", "hinge"}},
      {"MagneticCrane", {"rope", "magnet", "hinge"}},
      {"PickupCrane", {"rope", "hinge"}},
      {"BackhoeLoader", {"hinge", "hinge", "hinge", "hinge"}},
  };
  ASSERT_EQ(int(expected.size()), VehicleNameCount);
  std::map<std::string, std::vector<std::string>> found;
  for (const auto& vehicle : Travel()) {
    std::string name = vehicle.at("vehicle");
    EXPECT_FALSE(found.count(name)) << name << " stands in the garage twice";
    auto& kinds = found[name];
    int slot = 0;
    for (const auto& part : vehicle.at("parts")) {
      EXPECT_EQ(part.at("slot").get<int>(), slot++) << name << ": every slot has one part";
      kinds.push_back(part.at("kind"));
    }
  }
  EXPECT_EQ(found, expected);
}

TEST_F(Garage, TheWorkoutWorksEveryPartOfEveryVehicleFromEndToEndWithinItsBounds) {
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(
      script.LoadFile(TAVROLO_CONTENT_DIR "/inputs/garage-workout.json", host.frameTime, error))
      << error;
  long frames = script.LastFrame() + 30;
  host.SetScript(std::move(script));
  host.Step(int(frames));
  // Every stick and button the workout names was there to take the input, and the last press
  // came round to the first vehicle again.
  EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  EXPECT_EQ(CarInputManager::Instance->currentMachineIndex, 0);
  nlohmann::json travel = Travel();
  ASSERT_EQ(int(travel.size()), VehicleNameCount);
  for (const auto& vehicle : travel) {
    for (const auto& part : vehicle.at("parts")) {
      std::string what = vehicle.at("vehicle").get<std::string>() + " slot " +
                         std::to_string(part.at("slot").get<int>()) + " (" +
                         part.at("kind").get<std::string>() + ")";
      EXPECT_TRUE(part.at("inBounds").get<bool>()) << what << ": " << part.dump();
      for (const auto& range : part.at("ranges")) {
        ASSERT_TRUE(range.contains("min")) << what << " never moved while driven";
        float span = range.at("upper").get<float>() - range.at("lower").get<float>();
        float travelled = range.at("max").get<float>() - range.at("min").get<float>();
        // Arms stop a few degrees short of a limit, and a bucket may meet the ground first.
        EXPECT_GE(travelled, 0.9f * span) << what << ": " << range.dump();
      }
    }
  }
}

// Ten minutes of the garage with a cement spout pouring beside it (no tank, so it never stops)
// and the workout played at the start: the drops come and go, so the number of bodies levels off
// instead of growing.
TEST(GarageWithSpout, TenMinutesDoNotPileUpBodies) {
  eng::Audio::SetHeadless(true);
  eng::Report::Clear();
  std::ifstream in(TAVROLO_CONTENT_DIR "/scenes/garage.json");
  nlohmann::json scene = nlohmann::json::parse(in);
  scene["objects"].push_back(nlohmann::json::parse(R"({"id": "spout",
      "template": "mechanisms/cement-spout", "name": "CementSpout", "position": [-22, 6]})"));
  scene["objects"].push_back(nlohmann::json::parse(R"({"name": "Start", "components": [
      {"type": "StartEvents", "onStart": [
        {"target": "#spout", "component": "CementGenerator", "operation": "StartCement"}]}]})"));
  eng::Host host;
  ASSERT_TRUE(host.LoadText(scene.dump(), "garage")) << host.errors()[0];
  eng::InputScript workout;
  std::string error;
  ASSERT_TRUE(
      workout.LoadFile(TAVROLO_CONTENT_DIR "/inputs/garage-workout.json", host.frameTime, error))
      << error;
  host.SetScript(std::move(workout));
  const int minute = int(60 / host.frameTime);
  host.Step(1);
  const size_t atStart = eng::PhysicsSystem::Of(host.world()).bodyCount();
  std::vector<size_t> mostPerMinute;
  for (int m = 0; m < 10; ++m) {
    size_t most = 0;
    for (int i = 0; i < minute; ++i) {
      host.Step(1);
      most = std::max(most, eng::PhysicsSystem::Of(host.world()).bodyCount());
    }
    mostPerMinute.push_back(most);
  }
  EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  EXPECT_GT(mostPerMinute[0], atStart) << "the spout is pouring";
  EXPECT_LE(mostPerMinute.back(), mostPerMinute[1]) << "no growth from minute 2 to minute 10";
  EXPECT_LE(mostPerMinute.back(), atStart + 17) << "at most 8 s of drops alive";
}

}  // namespace
