/*
 * Plays the sandbox scene for 300 frames, with or without scripted input, and checks the car, arm
 * and crates. Outcomes are read from the scene's objects and from the report and console, which
 * are reached statically and outlive a single run.
 */
#include <algorithm>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/HingeJoint2D.h"

namespace physics_test {
namespace {

std::filesystem::path Scenes() { return eng::DefaultContentRoot() / "scenes"; }

bool Logged(const std::string& line) {
  auto& lines = eng::Console::Lines();
  // Matches a whole console line, not a part of one.
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class Sandbox : public PhysicsTest {
 protected:
  void Run(const std::string& inputFile, int frames) {
    // Results of an earlier run must go before the scene loads, or a check could pass on old
    // values.
    eng::Report::Clear();
    eng::Console::Clear();
    if (!inputFile.empty()) {
      eng::InputScript script;
      std::string error;
      ASSERT_TRUE(script.LoadFile((Scenes() / inputFile).string(), host.frameTime, error)) << error;
      host.SetScript(std::move(script));
    }
    ASSERT_TRUE(host.LoadFile(Scenes() / "sandbox.json")) << host.errors()[0];
    host.Step(frames);
  }
};

TEST_F(Sandbox, HoldingRightDrivesTheCarMoreThanFiveMetresThroughTheZone) {
  Run("sandbox-drive-right.input.json", 300);
  float moved = eng::Report::Data().value("CarMovedX", 0.f);
  EXPECT_GT(moved, 5.f);
  EXPECT_TRUE(Logged("enter Car"));
  EXPECT_TRUE(Logged("exit Car"));
  EXPECT_GT(Pos(host, "Car").y, 0.5f);  // still on its wheels
}

TEST_F(Sandbox, WithNothingHeldTheCarStaysAndTheOtherPiecesSettle) {
  Run("", 300);
  // The fallback of 99 makes a missing report value fail here, just as the fallback of 0 does in
  // the driving test.
  EXPECT_LT(std::abs(eng::Report::Data().value("CarMovedX", 99.f)), 0.1f);
  EXPECT_FALSE(Logged("enter Car"));
  // The arm hangs on its lower limit; magnetic crates are up at the magnet, the other stays.
  EXPECT_NEAR(Find(host, "Arm")->GetComponent<eng::HingeJoint2D>()->jointAngle(), -45, 2);
  EXPECT_GT(Pos(host, "Crate1").y, 4.f);
  EXPECT_GT(Pos(host, "Crate2").y, 4.f);
  EXPECT_LT(Pos(host, "Crate3").y, 0.3f);
}

}  // namespace
}  // namespace physics_test
