/*
 * Builds a level of up to three vehicles from JSON text, runs it frame by frame in an engine host
 * with headless audio, and checks what passes from one vehicle to the next on a switch: camera,
 * engine sound, sticks, hide and show lists and the guide's text. Level writes the text, and the
 * fixture loads it, steps one frame and takes the CarInputManager that the tests then drive. The
 * tests switch either by direct calls or by pad keys that need a frame to be read. Activations are
 * counted through the console, where the onActive action of a vehicle leaves one line.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/data/Host.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/core/CloudVariables.h"
#include "game/level/SnackbarMessages.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/MachineController.h"
#include "game/machines/MachineSounds.h"
#include "game/ui/AudioManager.h"

namespace {

// A level of `cars` vehicles without physics: each has a camera, a drive stick of its own and
// an engine sound; the first car's onActive says "active A".
std::string Level(int cars, bool withSticks = true) {
  std::string objects, list;
  const char* names[] = {"A", "B", "C"};
  for (int i = 0; i < cars; ++i) {
    // The name table holds three entries, so `cars` may be at most 3.
    std::string n = names[i];
    objects += R"({"id": "car)" + n + R"(", "name": "Car)" + n + R"(", "components": [
        {"type": "MachineController", "vehicleName": "Truck", "engineSound": "sounds/engine-small.wav",
         "virtualCamera": "#cam)" +
               n + R"(", )" + (withSticks ? R"("vehicleJoystick": "#stick)" + n + R"(", )" : "") +
               R"("movingPartSound": "sounds/part-hydraulic.wav",
         "movingParts": [{"movementJoystick": "#part)" +
               n + R"("}],
         "onActive": [{"target": "#log", "operation": "Say", "argument": "active )" +
               n + R"("}]}],
       "children": [{"id": "cam)" +
               n + R"(", "name": "Cam", "active": false,
                     "components": [{"type": "VirtualCamera"}]}]},
      {"id": "stick)" +
               n + R"(", "name": "Stick)" + n +
               R"(", "components": [{"type": "UIRect"}, {"type": "Joystick"}]},
      {"id": "part)" +
               n + R"(", "name": "Part)" + n +
               R"(", "components": [{"type": "UIRect"}, {"type": "Joystick"}]},
      {"id": "hide)" +
               n + R"(", "name": "Hide)" + n + R"("},
      {"id": "show)" +
               n + R"(", "name": "Show)" + n + R"(", "active": false},)";
    // The separator goes in front of the second and later entries, so the list can close with a
    // bracket. The text in `objects` instead ends in a comma after each car, because the log
    // object follows it.
    list += std::string(i ? "," : "") + R"({"carObject": "#car)" + n +
            R"(", "objectsToHide": ["#hide)" + n + R"("], "objectsToShow": ["#show)" + n + R"("]})";
  }
  // The "#log" target of onActive is the ConsoleMessage here, which Count reads back. The guide's
  // task needs vehicle index 1, which is B. All cars share the vehicleName "Truck", so the guide's
  // text names no particular car.
  return R"({"objects": [)" + objects + R"(
    {"id": "log", "name": "Log", "components": [{"type": "ConsoleMessage", "delay": 1000}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}]},
    {"id": "guideText", "name": "GuideText", "components": [{"type": "UIRect"}, {"type": "Label"}]},
    {"name": "Guide", "components": [{"type": "SnackbarMessages", "textMeshPro": "#guideText",
      "tasks": [{"isRequiredVehicle": true, "requiredVehicleIndex": 1,
                 "messages": [{"msg": "lift it", "multipleShow": true}, {"msg": "done"}]}]}]},
    {"name": "Cars", "components": [{"type": "CarInputManager", "cars": [)" +
         list + "]}]}]}";
}

struct Level3 : ::testing::Test {
  eng::Host host;
  CarInputManager* cars = nullptr;
  // The console is cleared before the scene loads, so the line from the first car's activation at
  // start is still there to be counted. `cars` is read after one frame, when the manager has set
  // its Instance.
  void Load(int n, bool sticks = true) {
    eng::Audio::SetHeadless(true);
    AudioManager::IsSoundOpen(true);
    eng::Console::Clear();
    CloudVariables::Instance()->SoundVolume(1.f);  // a new profile's volume
    ASSERT_TRUE(host.LoadText(Level(n, sticks))) << host.errors()[0];
    host.Step(1);
    cars = CarInputManager::Instance;
    ASSERT_NE(cars, nullptr);
  }
  // The result of Find is used without a check, so `name` must be one of the letters the loaded
  // level has.
  MachineController* Car(const char* name) {
    return host.world().Find(std::string("Car") + name)->GetComponent<MachineController>();
  }
  // Compares the root objects' names itself and ignores their active state, so it also finds ShowA
  // to ShowC, which start inactive. Children such as Cam are not roots and are reached through
  // FindChild.
  eng::Object* Obj(const std::string& name) {
    for (auto& r : host.world().roots())
      if (r->name == name) return r.get();
    return nullptr;
  }
  // Matches whole lines, so a line that merely contains the text does not count.
  int Count(const std::string& line) {
    return int(std::count(eng::Console::Lines().begin(), eng::Console::Lines().end(), line));
  }
};

TEST_F(Level3, TheFirstCarIsDrivenAtStartWithItsCameraAndEngine) {
  Load(3);
  EXPECT_EQ(cars->currentMachineIndex, 0);
  EXPECT_TRUE(Car("A")->IsActive());
  EXPECT_FALSE(Car("B")->IsActive());
  EXPECT_TRUE(Obj("CarA")->FindChild("Cam")->activeSelf());
  EXPECT_FALSE(Obj("CarB")->FindChild("Cam")->activeSelf());
  EXPECT_TRUE(Car("A")->engineAudioSource()->isPlaying());
  EXPECT_TRUE(Car("A")->movingParts[0].audioSource.IsSet() == false);  // no part controller here
  EXPECT_EQ(Count("active A"), 1);
  // The first car's hide and show lists apply only when it is switched to.
  EXPECT_TRUE(Obj("HideA")->activeSelf());
}

TEST_F(Level3, SwitchingWrapsAroundBothWays) {
  Load(3);
  std::vector<int> seen;
  int changed = 0;
  // Added after Load, so the activation at start is not in the count.
  cars->OnVehicleChanged.Add([&] { ++changed; });
  for (auto step : {+1, +1, +1, -1, -1, -1}) {
    step > 0 ? cars->ControlNextMachine() : cars->ControlPreMachine();
    seen.push_back(cars->currentMachineIndex);
  }
  // From 0 the three steps forward give 1, 2 and, past the end, 0. The three steps back give 2,
  // past the start, then 1 and 0.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 2, 1, 0}));
  EXPECT_EQ(changed, 6);
  // The guide heard the last switch: back on A, while its task needs B.
  EXPECT_EQ(SnackbarMessages::Instance->Text(), "You need Truck To complete current task.");
  EXPECT_TRUE(Car("A")->IsActive());
  EXPECT_FALSE(Car("B")->IsActive());
  EXPECT_FALSE(Car("C")->IsActive());
  EXPECT_FALSE(Car("C")->engineAudioSource()->isPlaying());
}

TEST_F(Level3, ThePadsShoulderButtonsSwitchVehicles) {
  Load(3);
  std::vector<int> seen;
  for (const char* key : {"Pad RB", "Pad RB", "Pad LB"}) {
    eng::Input::KeyDown(key);
    host.Step(1);
    // The release gets a frame of its own, so the second RB arrives as a new press and not as a
    // button still held.
    eng::Input::KeyUp(key);
    host.Step(1);
    seen.push_back(cars->currentMachineIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1}));
}

TEST_F(Level3, SwitchingAppliesTheNewCarsHideAndShowLists) {
  Load(3);
  cars->ControlNextMachine();
  EXPECT_FALSE(Obj("HideB")->activeSelf());
  EXPECT_TRUE(Obj("ShowB")->activeSelf());
  // HideA stays visible because A was active from the start and was not switched to.
  EXPECT_TRUE(Obj("HideA")->activeSelf());
}

TEST_F(Level3, OneCarLevelSwitchesToItselfAndRestartsEverything) {
  Load(1);
  int changed = 0;
  cars->OnVehicleChanged.Add([&] { ++changed; });
  cars->ControlNextMachine();
  cars->ControlPreMachine();
  EXPECT_EQ(cars->currentMachineIndex, 0);
  EXPECT_TRUE(Car("A")->IsActive());
  EXPECT_TRUE(Obj("CarA")->FindChild("Cam")->activeSelf());
  EXPECT_TRUE(Car("A")->engineAudioSource()->isPlaying());
  // The same car is selected again, yet its lists now apply: the switch triggers them, not a
  // change of index.
  EXPECT_FALSE(Obj("HideA")->activeSelf());
  EXPECT_TRUE(Obj("ShowA")->activeSelf());
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(Count("active A"), 3);  // start, then once per switch
}

TEST_F(Level3, DeactivationLetsGoOfHeldSticks) {
  Load(2);
  auto* drive = Obj("StickA")->GetComponent<eng::Joystick>();
  auto* part = Obj("PartA")->GetComponent<eng::Joystick>();
  drive->Hold({1, 0});
  part->Hold({0, -1});
  host.Step(1);
  // Shows that the stick was really deflected, as otherwise the zeros expected after the switch
  // would prove nothing.
  ASSERT_FLOAT_EQ(drive->Horizontal(), 1.f);
  cars->ControlNextMachine();
  EXPECT_FLOAT_EQ(drive->Horizontal(), 0.f);
  EXPECT_FLOAT_EQ(part->Vertical(), 0.f);
  cars->ControlPreMachine();
  host.Step(2);
  EXPECT_FLOAT_EQ(drive->Horizontal(), 0.f);  // nothing moves until the player touches again
}

TEST_F(Level3, WithSoundOffNothingPlaysButTheEngineVolumeStillFollowsTheThrottle) {
  Load(2);
  // Turned off after loading but before the switch, so B's engine is activated with the sound
  // already off.
  AudioManager::IsSoundOpen(false);
  cars->ControlNextMachine();
  auto* engine = Car("B")->engineAudioSource();
  EXPECT_FALSE(engine->isPlaying());
  auto* drive = Obj("StickB")->GetComponent<eng::Joystick>();
  drive->Hold({0.8f, 0});
  host.Step(2);
  // The volume is the larger of |throttle| and the floor: 0.8 beats 0.32 here, while 0.1 below
  // falls back to 0.32.
  EXPECT_NEAR(engine->volume(), 0.8f, 1e-5);  // |throttle| above the idle floor, sound volume 1
  drive->Hold({0.1f, 0});
  host.Step(2);
  EXPECT_NEAR(engine->volume(), 0.32f, 1e-5);  // the idle floor
  AudioManager::IsSoundOpen(true);
}

TEST_F(Level3, AVehicleWithoutDriveStickGetsNoMotorAndKeepsItsIdleVolume) {
  Load(1, /*sticks=*/false);
  auto* engine = Car("A")->engineAudioSource();
  // The level leaves out the vehicleJoystick field in this case, and the motor controller is then
  // not created. Stepping on must still work without it.
  EXPECT_EQ(Car("A")->motorController.get(), nullptr);
  host.Step(3);
  EXPECT_NEAR(engine->volume(), 0.32f, 1e-5);
}

TEST_F(Level3, ActivatingTheActiveVehicleRunsEveryStepAgain) {
  Load(2);
  auto* a = Car("A");
  // Stopped by hand first, so the engine can only be playing at the end if the repeated activation
  // started it.
  a->engineAudioSource()->Stop();
  a->IsActive(true);
  EXPECT_EQ(Count("active A"), 2);
  EXPECT_TRUE(a->engineAudioSource()->isPlaying());
}

}  // namespace

namespace {

TEST_F(Level3, OnlyTheSelectedEngineRunsIdlingWhenStillAndRisingUnderLoad) {
  Load(2);
  auto* a = Car("A")->engineAudioSource();
  auto* b = Car("B")->engineAudioSource();
  // Sixty frames give the pitch time to settle before it is compared.
  host.Step(60);
  ASSERT_TRUE(a->isPlaying());
  EXPECT_FALSE(b->isPlaying());  // the other vehicle's engine is off
  EXPECT_NEAR(a->pitch(), machine_sound::IdlePitch, 1e-3);
  EXPECT_NEAR(a->volume(), 0.32f, 1e-5);
  // These cars have no wheels: a full stick is all load, and the pitch climbs to it.
  Obj("StickA")->GetComponent<eng::Joystick>()->Hold({1, 0});
  host.Step(60);
  // The tolerance is wider than for the first idle check because the pitch approaches its target
  // gradually and may still be slightly short of it. The volume is held to the tight tolerance.
  EXPECT_NEAR(a->pitch(), machine_sound::IdlePitch + machine_sound::LoadPitch, 1e-2);
  EXPECT_NEAR(a->volume(), 1.f, 1e-5);
  Obj("StickA")->GetComponent<eng::Joystick>()->Hold({0, 0});
  host.Step(60);
  EXPECT_NEAR(a->pitch(), machine_sound::IdlePitch, 1e-2);
}

}  // namespace
