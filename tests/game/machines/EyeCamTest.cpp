#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/Time.h"
#include "engine/data/Host.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/machines/BackgroundMovement.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/EyeCam.h"
#include "support/DemoLevel.h"

namespace {

// Two vehicles without physics: A drives (a stick and a body), B has no drive stick. The
// level's box is `w` wide and `h` high, centred on (cx, 0). Three background layers.
std::string Level(float w, float h, float cx = 0, bool withEye = true) {
  auto f = [](float v) { return std::to_string(v); };
  std::string hw = f(w / 2), hh = f(h / 2);
  return R"({"objects": [
    {"id": "carA", "name": "CarA", "components": [
       {"type": "MachineController", "vehicleName": "Truck", "virtualCamera": "#camA",
        "vehicleJoystick": "#drive", "motorController": "#bodyA"}],
     "children": [
       {"id": "bodyA", "name": "Body", "position": [2, 1], "components": [{"type": "MotorController"}]},
       {"id": "camA", "name": "Cam", "active": false, "position": [3, 2],
        "components": [{"type": "VirtualCamera"}]}]},
    {"id": "carB", "name": "CarB", "components": [
       {"type": "MachineController", "vehicleName": "TowerCrane", "virtualCamera": "#camB"}],
     "children": [{"id": "camB", "name": "Cam", "active": false, "components": [{"type": "VirtualCamera"}]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": "drive", "name": "Drive", "components": [{"type": "UIRect"}, {"type": "Joystick"}]},
      {"id": "eyeStick", "name": "EyeStick", "components": [{"type": "UIRect"}, {"type": "Joystick"}]}]},
    {"name": "Cars", "components": [{"type": "CarInputManager",
       "cars": [{"carObject": "#carA"}, {"carObject": "#carB"}]}]},
    {"id": "box", "name": "LevelBox", "position": [)" +
         f(cx) + R"(, 0], "components": [{"type": "PolygonCollider2D", "isTrigger": true,
       "points": [[-)" +
         hw + ",-" + hh + "],[" + hw + ",-" + hh + "],[" + hw + "," + hh + "],[-" + hw + "," + hh +
         R"(]]}]},
    {"id": "eyeCam", "name": "EyeCam", "active": false, "components": [{"type": "VirtualCamera", "priority": 100}]},
    {"name": "Eye", "components": [{"type": "EyeCam", )" +
         (withEye ? R"("eyeVCam": "#eyeCam", )" : "") +
         R"("joystick": "#eyeStick", "confiner": "#box"}]},
    {"id": "far", "name": "Far"}, {"id": "mid", "name": "Mid"}, {"id": "near", "name": "Near", "rotation": 90},
    {"name": "Background", "components": [{"type": "BackgroundMovement", "movingParts": [
       {"partTransform": "#far", "speed": 1}, {"partTransform": "#mid", "speed": 2},
       {"partTransform": "#near", "speed": 4}]}]}
  ]})";
}

struct EyeLevel : ::testing::Test {
  eng::Host host;
  EyeCam* eye = nullptr;
  eng::Object* eyeCam = nullptr;
  eng::Joystick* stick = nullptr;
  void Load(float w, float h, float cx = 0, bool withEye = true) {
    eng::Console::Clear();
    ASSERT_TRUE(host.LoadText(Level(w, h, cx, withEye))) << host.errors()[0];
    host.Step(1);
    eye = host.world().Find("Eye")->GetComponent<EyeCam>();
    for (auto& r : host.world().roots())
      if (r->name == "EyeCam") eyeCam = r.get();
    stick = host.world().Find("Canvas/EyeStick")->GetComponent<eng::Joystick>();
  }
  eng::Object* Obj(const char* path) { return host.world().Find(path); }
};

TEST_F(EyeLevel, HeldRightStopsAtTheRightBoundMinusTheInset) {
  Load(40, 30);  // x in [-20, 20]: the eye keeps to [-11.5, 11.5]
  eye->StartEyeCam();
  ASSERT_TRUE(eye->IsStarted());
  EXPECT_TRUE(eyeCam->activeInHierarchy());
  EXPECT_FLOAT_EQ(eyeCam->position().x, 3);  // starts on the vehicle's camera
  stick->Hold({1, 0});
  host.Step(150);  // 5 s at 30 frames a second: 30 m of stick, far past the bound
  EXPECT_FLOAT_EQ(eyeCam->position().x, 20 - 8.5f);
  EXPECT_FLOAT_EQ(eyeCam->position().y, 2);  // no vertical stick, no drift
  stick->Hold({0, -1});
  host.Step(150);
  EXPECT_FLOAT_EQ(eyeCam->position().y, -15 + 8.5f - 3.3f);
  eye->EndEyeCam();
  EXPECT_FALSE(eyeCam->activeInHierarchy());
  host.Step(1);
  EXPECT_FLOAT_EQ(eyeCam->position().x, 20 - 8.5f);  // stopped looking, stopped moving
}

TEST_F(EyeLevel, StartedOutsideTheBoxIsClampedInOnTheFirstFrame) {
  Load(20, 12, 40);  // x in [30, 50] -> [38.5, 41.5]; the vehicle camera at x 3 is outside
  eye->StartEyeCam();
  host.Step(1);
  EXPECT_FLOAT_EQ(eyeCam->position().x, 38.5f);
}

TEST_F(EyeLevel, ABoxSmallerThanTwiceTheInsetKeepsToItsCentre) {
  Load(10, 8, 5);  // 10 < 17 across, 8 < 10.4 high: both axes on the centre (5, 0)
  eye->StartEyeCam();
  stick->Hold({1, 1});
  host.Step(20);
  EXPECT_FLOAT_EQ(eyeCam->position().x, 5);
  EXPECT_FLOAT_EQ(eyeCam->position().y, 0);
}

TEST_F(EyeLevel, MissingReferencesNeverStartIt) {
  Load(40, 30, 0, /*withEye=*/false);
  eye->StartEyeCam();
  EXPECT_FALSE(eye->IsStarted());
  host.Step(1);  // and nothing breaks
  eye->EndEyeCam();
  EXPECT_FALSE(eye->IsStarted());
}

TEST_F(EyeLevel, LayersSlideAgainstTheVehicleEachByItsSpeed) {
  Load(40, 30);
  eng::Object* body = Obj("CarA/Body");
  float dt = eng::Time().deltaTime;
  ASSERT_GT(dt, 0);
  for (int i = 0; i < 10; ++i) {
    body->position(body->position() + eng::Vec3{0.1f, 0, 0});
    host.Step(1);
  }
  float travel = 1.0f;
  EXPECT_NEAR(Obj("Far")->position().x, -travel * dt * 1, 1e-4);
  EXPECT_NEAR(Obj("Mid")->position().x, -travel * dt * 2, 1e-4);
  // A layer turned up slides along its own right direction.
  EXPECT_NEAR(Obj("Near")->position().x, 0, 1e-4);
  EXPECT_NEAR(Obj("Near")->position().y, -travel * dt * 4, 1e-4);
}

TEST_F(EyeLevel, SlowRollingAndANonDrivingVehicleLeaveTheBackgroundStill) {
  Load(40, 30);
  eng::Object* body = Obj("CarA/Body");
  for (int i = 0; i < 10; ++i) {
    body->position(body->position() + eng::Vec3{0.0009f, 0, 0});
    host.Step(1);
  }
  EXPECT_FLOAT_EQ(Obj("Far")->position().x, 0);

  auto* bg = Obj("Background")->GetComponent<BackgroundMovement>();
  CarInputManager::Instance->ControlNextMachine();  // B has no drive stick
  EXPECT_FALSE(bg->IsVehicle());
  body->position(body->position() + eng::Vec3{5, 0, 0});
  host.Step(3);
  EXPECT_FLOAT_EQ(Obj("Far")->position().x, 0);
  // Back to A: picks up from where it stands now, no jump from the 5 m it moved meanwhile.
  CarInputManager::Instance->ControlPreMachine();
  EXPECT_TRUE(bg->IsVehicle());
  host.Step(2);
  EXPECT_FLOAT_EQ(Obj("Far")->position().x, 0);
}

TEST_F(EyeLevel, TheSubscriptionEndsWithTheBackground) {
  Load(40, 30);
  host.world().Destroy(Obj("Background"));
  host.Step(1);
  CarInputManager::Instance->ControlNextMachine();  // would reach a destroyed component
  EXPECT_FALSE(CarInputManager::Instance->OnVehicleChanged.HasSubscribers());
}

}  // namespace

namespace {

// The first drive demonstration with the recorded "drive right, look right with the eye for 5 s".
TEST(FirstLevelEye, EyeHeldRightStopsAtTheRightBoundAndTheLayersSlideBySpeed) {
  eng::Audio::SetHeadless(true);
  eng::Report::Clear();
  eng::Host host;
  ASSERT_TRUE(demolevel::Load(host, demolevel::kDrive)) << eng::Text(host.loadErrors());
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(
      script.LoadFile(std::string(TAVROLO_CONTENT_DIR) + "/inputs/demo-drive-eye-and-parallax.json",
                      host.frameTime, error))
      << error;
  host.SetScript(std::move(script));
  host.Step(450);
  EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  auto& report = eng::Report::Data();
  const auto& eye = report["eyeCam"];
  ASSERT_TRUE(eye.is_object());
  EXPECT_TRUE(eye["started"].get<bool>());
  EXPECT_FLOAT_EQ(eye["x"].get<float>(), eye["maxX"].get<float>());
  EXPECT_FLOAT_EQ(eye["maxX"].get<float>(), 70 - 8.5f);  // the level box ends at x 70

  const auto& bg = report["background"];
  float travel = bg["vehicleTravel"].get<float>();
  EXPECT_GT(travel, 5);
  ASSERT_GE(bg["layers"].size(), 3u);
  float perSpeed = 0;
  for (const auto& layer : bg["layers"]) {
    float shift = layer["shift"].get<float>(), speed = layer["speed"].get<float>();
    EXPECT_LT(shift, 0);  // against the drive
    if (perSpeed == 0) perSpeed = shift / speed;
    EXPECT_NEAR(shift / speed, perSpeed, 1e-4);  // in proportion to its speed
  }
}

}  // namespace
