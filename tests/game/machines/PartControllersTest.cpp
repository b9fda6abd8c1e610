/*
 * Builds a small JSON scene in memory, loads it into a host and checks, frame by frame, how stick
 * input moves the boom sections, rope, magnet and hinged arm of one vehicle. A test holds a stick,
 * steps the host, then reads the result from object transforms, the hinge motor, the effector
 * force or the part's audio source. Held sticks keep their value until Hold is called again, so
 * one Hold can cover many steps. Expected values depend on the forces and ranges written in the
 * scene, so the two must be changed together. Sound facts and volume settings are shared between
 * tests, which is why they are set or reset before use.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/data/Host.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PointEffector2D.h"
#include "engine/ui/Joystick.h"
#include "game/core/CloudVariables.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/MachineController.h"
#include "game/machines/MachineSounds.h"
#include "game/machines/PartControllers.h"
#include "game/ui/AudioManager.h"

namespace {

// One vehicle with four working parts on four sticks: a three-section boom (slot 0), a rope
// (slot 1), a magnet (slot 2) and a hinged arm (slot 3). A second, idle vehicle lets a test
// switch the first one off.
std::string Machine(bool inverse, bool partSound) {
  // Pasted into the JSON as a bare true or false, not as a quoted string. It reaches slots 0, 1
  // and 3; the magnet's slot takes no inverse setting.
  std::string inv = inverse ? "true" : "false";
  // The fragment brings its own trailing comma because the next key, movingParts, follows it
  // directly.
  std::string sound = partSound ? R"("movingPartSound": "sounds/part-hydraulic.wav",)" : "";
  // Each partIndexAtMachineController is a position in movingParts, so reordering that list would
  // put parts on other sticks. The rope starts at scale 3, outside its range of 0.5 to 2, so that
  // bringing it into range can be tested. The arm has no gravity, which leaves its motor to move
  // it. The crane comes first among the cars and is the one driven from the start.
  return R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}]},
    {"id": "s0", "name": "BoomStick", "components": [{"type": "UIRect"}, {"type": "Joystick"}]},
    {"id": "s1", "name": "RopeStick", "components": [{"type": "UIRect"}, {"type": "Joystick"}]},
    {"id": "s2", "name": "MagnetStick", "components": [{"type": "UIRect"}, {"type": "Joystick"}]},
    {"id": "s3", "name": "ArmStick", "components": [{"type": "UIRect"}, {"type": "Joystick"}]},
    {"name": "Ground", "components": [{"type": "Rigidbody2D", "bodyType": "Static"}]},
    {"id": "crane", "name": "Crane", "components": [
      {"type": "MachineController", "vehicleName": "HeavyLifter", )" +
         sound + R"(
       "movingParts": [
         {"movementJoystick": "#s0", "force": 1, "inverse": )" +
         inv + R"(},
         {"movementJoystick": "#s1", "force": 25, "inverse": )" +
         inv + R"(},
         {"movementJoystick": "#s2", "force": 0.25},
         {"movementJoystick": "#s3", "force": 0.25, "inverse": )" +
         inv + R"(}]}],
     "children": [
      {"name": "Boom", "components": [{"type": "LinearController", "partIndexAtMachineController": 0,
         "joystickDirection": "Vertical", "moveDirection": "Y",
         "parts": [{"objectReference": "#sec0", "minValue": 0, "maxValue": 0.3},
                   {"objectReference": "#sec1", "minValue": 0, "maxValue": 0.3},
                   {"objectReference": "#sec2", "minValue": 0, "maxValue": 0.3, "efficiency": 2}]}],
       "children": [{"id": "sec0", "name": "S0"}, {"id": "sec1", "name": "S1"}, {"id": "sec2", "name": "S2"}]},
      {"name": "Winch", "components": [{"type": "RopeExtender", "partIndexAtMachineController": 1,
         "rope": "#rope", "minScale": 0.5, "maxScale": 2}],
       "children": [{"id": "rope", "name": "Rope", "scale": [1, 3]}]},
      {"name": "Magnet", "components": [
         {"type": "Rigidbody2D", "bodyType": "Kinematic"},
         {"type": "CircleCollider2D", "radius": 1, "isTrigger": true},
         {"type": "PointEffector2D"},
         {"type": "MagnetManager", "partIndexAtMachineController": 2, "joystickDirection": "Vertical"}]},
      {"name": "Arm", "position": [5, 0], "components": [
         {"type": "Rigidbody2D", "gravityScale": 0},
         {"type": "BoxCollider2D", "size": [2, 0.2]},
         {"type": "HingeJoint2D", "useMotor": true, "useLimits": true, "lowerAngle": -30, "upperAngle": 30},
         {"type": "RotationController", "hingeJoint": ".", "partIndexAtMachineController": 3,
          "joystickDirection": "Horizontal"}]}]},
    {"id": "other", "name": "Other", "components": [{"type": "MachineController"}]},
    {"name": "Cars", "components": [{"type": "CarInputManager",
       "cars": [{"carObject": "#crane"}, {"carObject": "#other"}]}]}
  ]})";
}

// Loading is left to each test instead of SetUp, because tests differ in whether the parts are
// inverted and whether the vehicle has a part sound.
struct Parts : ::testing::Test {
  eng::Host host;
  void Load(bool inverse = false, bool sound = true) {
    eng::Audio::SetHeadless(true);
    // Full volume lets the whine tests compare a source's volume directly with the tone's own.
    CloudVariables::Instance()->SoundVolume(1.f);
    AudioManager::IsSoundOpen(true);  // as the loaded profile leaves it
    ASSERT_TRUE(host.LoadText(Machine(inverse, sound))) << host.errors()[0];
    // This frame runs with all sticks centred and already brings the rope from 3 down to 2, so
    // tests count their frames from after it.
    host.Step(1);
  }
  eng::Object* Find(const std::string& path) { return host.world().Find(path); }
  eng::Joystick* Stick(const std::string& name) {
    return Find(name)->GetComponent<eng::Joystick>();
  }
  // Local to Boom, and the sections are siblings under it, so each value is that section's own
  // extension, unaffected by the others.
  float Y(const std::string& section) { return Find("Crane/Boom/" + section)->localPosition().y; }
  eng::HingeJoint2D* Hinge() { return Find("Crane/Arm")->GetComponent<eng::HingeJoint2D>(); }
};

TEST_F(Parts, TelescopeExtendsSectionByAndRetractsInTheSameOrder) {
  Load();
  Stick("BoomStick")->Hold({0, 1});
  std::vector<std::array<float, 3>> trace;
  // Twelve frames are more than enough: the sections arrive on frames 3, 5 and 6, and the rest
  // show that they stay at their maximum.
  for (int i = 0; i < 12; ++i) {
    host.Step(1);
    trace.push_back({Y("S0"), Y("S1"), Y("S2")});
  }
  // 0.1 a frame: section 0 alone until it reaches 0.3, then 1, then 2 (twice as fast).
  EXPECT_NEAR(trace[1][0], 0.2f, 1e-5);
  EXPECT_FLOAT_EQ(trace[1][1], 0.f);
  EXPECT_NEAR(trace[2][0], 0.3f, 1e-5);
  EXPECT_NEAR(trace[2][1], 0.1f, 1e-5);  // the frame section 0 arrived, section 1 moved too
  EXPECT_FLOAT_EQ(trace[3][2], 0.f);
  EXPECT_NEAR(trace[4][1], 0.3f, 1e-5);
  // Efficiency 2 makes this section's step 0.2. It first moves on frame 5, the same frame in which
  // section 1 arrives; a further 0.2 would make 0.4, so frame 6 ends at 0.3.
  EXPECT_NEAR(trace[4][2], 0.2f, 1e-5);
  EXPECT_NEAR(trace.back()[2], 0.3f, 1e-5);  // clamped at its maximum

  Stick("BoomStick")->Hold({0, -1});
  host.Step(2);
  EXPECT_NEAR(Y("S0"), 0.1f, 1e-5);
  EXPECT_NEAR(Y("S1"), 0.3f, 1e-5);  // waits for section 0
  // Section 0 has 0.1 left, so it reaches 0 in the first of these frames and section 1 begins to
  // follow.
  host.Step(2);
  EXPECT_FLOAT_EQ(Y("S0"), 0.f);
  EXPECT_LT(Y("S1"), 0.3f);
  EXPECT_NEAR(Y("S2"), 0.3f, 1e-5);
}

TEST_F(Parts, InverseRetractsTheBoomLowersTheRopeAndTurnsTheArmTheOtherWay) {
  Load(/*inverse=*/true);
  // At its minimum of 0 the section could not retract any further, so it is first placed partway
  // out.
  Find("Crane/Boom/S0")->localPosition({0, 0.2f, 0});
  Stick("BoomStick")->Hold({0, 1});
  Stick("RopeStick")->Hold({0, 1});
  Stick("ArmStick")->Hold({1, 0});
  host.Step(2);
  EXPECT_LT(Y("S0"), 0.2f);
  // The load frame left the rope at 2, so anything below that means an upward push shortened it.
  EXPECT_LT(Find("Crane/Winch/Rope")->localScale().y, 2.f);
  EXPECT_LT(Hinge()->motorSpeed(), 0.f);
}

TEST_F(Parts, RopeIsBroughtIntoItsRangeOnTheFirstDrivenFrameAndFollowsTheStick) {
  Load();
  // It started at 3, above its maximum of 2, with the stick centred.
  EXPECT_FLOAT_EQ(Find("Crane/Winch/Rope")->localScale().y, 2.f);
  Stick("RopeStick")->Hold({0, -1});
  host.Step(1);
  EXPECT_NEAR(Find("Crane/Winch/Rope")->localScale().y, 1.9f, 1e-5);  // 25 / 250 a frame
  EXPECT_FLOAT_EQ(Find("Crane/Winch/Rope")->localScale().x, 1.f);
}

TEST_F(Parts, MagnetPullsOnThePositiveSideAndIsOffWhenCentred) {
  Load();
  auto* effector = Find("Crane/Magnet")->GetComponent<eng::PointEffector2D>();
  host.Step(1);
  EXPECT_FLOAT_EQ(effector->forceMagnitude, 0.f);
  Stick("MagnetStick")->Hold({0, 1});
  host.Step(1);
  // The force scales with the stick: 0.25 at full push gives -125, where negative attracts. Half a
  // push the other way gives half the size with the opposite sign, 62.5, which repels.
  EXPECT_FLOAT_EQ(effector->forceMagnitude, -125.f);
  Stick("MagnetStick")->Hold({0, -0.5f});
  host.Step(1);
  EXPECT_FLOAT_EQ(effector->forceMagnitude, 62.5f);
}

TEST_F(Parts, ArmHeldIntoItsLimitAlternatesDriveAndStop) {
  Load();
  Stick("ArmStick")->Hold({1, 0});
  std::vector<float> speeds;
  for (int i = 0; i < 240; ++i) {
    host.Step(1);
    speeds.push_back(Hinge()->motorSpeed());
  }
  // The upper limit is 30 degrees. The arm may hover up to five degrees short of it, and both
  // bounds allow half a degree of slack.
  EXPECT_LE(Hinge()->jointAngle(), 30.5f);
  EXPECT_GE(Hinge()->jointAngle(), 25.f - 0.5f);
  // Near the end of travel: one frame of drive (50 deg/s), one frame of stop, and so on.
  for (size_t i = speeds.size() - 6; i < speeds.size(); ++i) {
    EXPECT_TRUE(speeds[i] == 0.f || speeds[i] == 50.f) << speeds[i];
    // Comparing neighbours catches a motor stuck at either speed, which the check above would
    // accept.
    EXPECT_NE(speeds[i], speeds[i - 1]) << "frame " << i;
  }
}

TEST_F(Parts, AnIdleVehiclesPartsStayPutAndItsHingeKeepsItsLastSpeed) {
  Load();
  Stick("ArmStick")->Hold({0.5f, 0});
  host.Step(1);
  float speed = Hinge()->motorSpeed();
  // With a speed of zero, a hinge that keeps its speed could not be told from one that was
  // stopped.
  ASSERT_NE(speed, 0.f);
  CarInputManager::Instance->ControlNextMachine();  // the crane is no longer driven
  Stick("BoomStick")->Hold({0, 1});
  // Pushed opposite to before, so a hinge still listening to its stick would change its speed.
  Stick("ArmStick")->Hold({-1, 0});
  host.Step(5);
  EXPECT_FLOAT_EQ(Y("S0"), 0.f);
  EXPECT_FLOAT_EQ(Hinge()->motorSpeed(), speed);
}

TEST_F(Parts, APartsWhineFollowsHowFastThePartMovesOnlyWhenTheVehicleHasOne) {
  Load(false, /*sound=*/true);
  auto* machine = Find("Crane")->GetComponent<MachineController>();
  auto* boomSound = machine->movingParts[0].audioSource.get();
  ASSERT_NE(boomSound, nullptr);
  EXPECT_FALSE(boomSound->isPlaying());  // silent while the boom stands
  Stick("BoomStick")->Hold({0, 0.6f});
  host.Step(1);
  ASSERT_TRUE(boomSound->isPlaying());
  // The tone follows speed as a share of full speed: a 0.6 push moves the section at 0.6 of its
  // full rate. Both measured frames fall before section 0 reaches its end, so no clamping cuts the
  // speed.
  EXPECT_NEAR(boomSound->volume(), machine_sound::WhineTone(0.6f).volume, 1e-5);
  EXPECT_NEAR(boomSound->pitch(), machine_sound::WhineTone(0.6f).pitch, 1e-5);
  Stick("BoomStick")->Hold({0, 1});
  host.Step(1);
  EXPECT_GT(boomSound->pitch(), machine_sound::WhineTone(0.6f).pitch);
  EXPECT_NEAR(boomSound->volume(), 1.f, 1e-5);
}

// Each kind of part, moved and then let go: its whine starts with the motion and stops soon
// after the part rests.
TEST_F(Parts, EveryPartsWhineStartsWhenItMovesAndStopsWhenItRests) {
  struct Case {
    const char* stick;
    eng::Vec2 push;
    int slot;
    const char* kind;
  } cases[] = {
      {"BoomStick", {0, 1}, 0, "boom"},
      {"RopeStick", {0, -1}, 1, "rope"},
      {"MagnetStick", {0, 1}, 2, "magnet"},
      {"ArmStick", {1, 0}, 3, "arm"},
  };
  // Every case loads a new scene, so the audio source has to be looked up again after Load. The
  // rope is pushed down because it rests at its maximum and could not move up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    machine_sound::SoundFacts::Reset();
    Load();
    auto* source = Find("Crane")
                       ->GetComponent<MachineController>()
                       ->movingParts[size_t(c.slot)]
                       .audioSource.get();
    ASSERT_NE(source, nullptr);
    host.Step(30);  // the rope is brought into its range on the first frame: that moves it
    EXPECT_FALSE(source->isPlaying());
    // Clears the whine caused by settling the rope, so that the counts below cover just the one
    // push and release.
    machine_sound::SoundFacts::Reset();
    Stick(c.stick)->Hold(c.push);
    host.Step(3);
    EXPECT_TRUE(source->isPlaying());
    Stick(c.stick)->Hold({0, 0});
    host.Step(30);  // an arm coasts to a stop under its motor first
    EXPECT_FALSE(source->isPlaying());
    const auto& facts = machine_sound::SoundFacts::Get();
    EXPECT_EQ(facts.whinesStarted, 1);
    EXPECT_EQ(facts.whinesStopped, 1);
    EXPECT_EQ(facts.whinesByPart.at(c.kind), 1);
  }
}

TEST_F(Parts, ABoomHeldAgainstItsEndFallsSilent) {
  Load();
  auto* source = Find("Crane")->GetComponent<MachineController>()->movingParts[0].audioSource.get();
  Stick("BoomStick")->Hold({0, 1});
  // On the third frame section 0 arrives and section 1 starts, so the boom is still moving when
  // the whine is checked.
  host.Step(3);
  ASSERT_TRUE(source->isPlaying());
  host.Step(30);  // every section reached its maximum long ago; the stick is still held
  ASSERT_NEAR(Y("S2"), 0.3f, 1e-5);
  // The whine depends on actual motion, not on the stick, which is still fully pushed here.
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(Parts, NoPartSoundWithoutAVehiclePartSound) {
  Load(false, /*sound=*/false);
  auto* machine = Find("Crane")->GetComponent<MachineController>();
  for (auto& slot : machine->movingParts) EXPECT_FALSE(slot.audioSource.IsSet());
  // The boom object does not even carry an audio source component, beyond the slot's reference
  // being unset.
  EXPECT_EQ(Find("Crane/Boom")->GetComponent<eng::AudioSource>(), nullptr);
}

}  // namespace
