/*
 * Plays one recorded input through the first drive level for 300 frames, then judges the run by
 * the shared report, which is cleared before loading so earlier entries can't count.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Report.h"
#include "engine/data/Host.h"
#include "game/machines/CarInputManager.h"
#include "support/DemoLevel.h"

namespace {

// The first drive demonstration with the recorded "drive right, next, previous twice" input.
TEST(FirstLevel, TruckDrivesRightAndTheArrowsSwitchVehiclesWithWrapAround) {
  eng::Audio::SetHeadless(true);
  eng::Report::Clear();
  eng::Host host;
  ASSERT_TRUE(demolevel::Load(host, demolevel::kDrive)) << eng::Text(host.loadErrors());
  EXPECT_EQ(host.world().activeScene().name, "S1L1");
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(
      script.LoadFile(std::string(TAVROLO_CONTENT_DIR) + "/inputs/demo-drive-and-switch.json",
                      host.frameTime, error))
      << error;
  host.SetScript(std::move(script));
  host.Step(300);
  // The message is evaluated only on failure, so an empty list is never indexed.
  EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  auto& report = eng::Report::Data();
  EXPECT_GT(report.value("TruckMovedX", 0.0), 5.0);
  // Next goes 0 to 1, previous returns to 0, and previous again wraps to 2.
  EXPECT_EQ(report["activeVehicle"], nlohmann::json::array({0, 1, 0, 2}));
  ASSERT_NE(CarInputManager::Instance, nullptr);
  EXPECT_EQ(CarInputManager::Instance->currentMachineIndex, 2);
}

}  // namespace
