// The first drive demonstration's guide, played through: drive, a wrong vehicle, a prerequisite,
// the switch to the fork lift and back, and the last message when the cargo reaches the exit.
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "support/DemoLevel.h"

namespace {

using GuideTour = leveltest::LevelTest;

TEST_F(GuideTour, LevelOnesMessagesComeInTheirOrder) {
  eng::Random::Seed(1);
  ASSERT_TRUE(demolevel::Load(host, demolevel::kDrive)) << eng::Text(host.loadErrors());
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(
      script.LoadFile(std::string(TAVROLO_CONTENT_DIR) + "/inputs/demo-drive-guide-tour.json",
                      host.frameTime, error))
      << error;
  host.SetScript(std::move(script));
  host.Step(700);
  EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  const std::string needs = SnackbarMessages::NeedVehicleGuided;
  EXPECT_EQ(eng::Report::Data()["guideText"],
            nlohmann::json({"Hi, I am Pim! Drag the left stick or hold the arrow keys to drive "
                            "the truck.",
                            needs + "Forklift To complete current task.",
                            "This is the fork lift. Drive it up to the crate.",
                            needs + "Truck To complete current task.",
                            "Now switch back to the truck and push the cargo box to the exit flag.",
                            "Well done! The cargo is at the exit."}));
  // The cargo zone asked for the last task while the fork lift's task was open: the guide
  // stayed on the fork lift's hint.
  auto requests = eng::Report::Data()["guideRequests"];
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[2]["asked"], nlohmann::json({2, 0}));
  EXPECT_EQ(requests[2]["current"], nlohmann::json({1, 0}));
  EXPECT_EQ(eng::Report::Data()["activeVehicle"], nlohmann::json({0, 1, 0}));
  EXPECT_EQ(eng::Report::Data()["levelCompleted"], true);
}

}  // namespace
