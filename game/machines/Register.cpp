/*
 * Binds the vehicle, working-part and lift components to the engine's registry by name: enums and
 * plain records first, then component types with their fields, callable ops and validation. The
 * one registry is the shared state, and each chained call adds to the entry opened at its head.
 * Along the way it installs two callbacks that run later, one hiding the refuel panel and one for
 * each world's impact sounds. Validators and checks answer with text, where an empty string means
 * accepted.
 */
#include "game/machines/Register.h"

#include "engine/data/Registry.h"
#include "engine/ui/UIImage.h"
#include "game/machines/BackgroundMovement.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/EyeCam.h"
#include "game/machines/FollowMachine.h"
#include "game/machines/HookCatcher.h"
#include "game/machines/Lifts.h"
#include "game/machines/LoadingBar.h"
#include "game/machines/MachineController.h"
#include "game/machines/MachineEfficiency.h"
#include "game/machines/MachineHealthAlert.h"
#include "game/machines/MachineSounds.h"
#include "game/machines/MotorController.h"
#include "game/machines/PartControllers.h"
#include "game/machines/PartTravelReport.h"
#include "game/machines/VehicleNameTag.h"
#include "game/ui/UiLinks.h"

// The powered level furniture: lifts, buttons, the conveyor and the crane hook.
static void RegisterLifts();

// Meant to be called once: the world hook below is appended to a list, so a second call would add
// it again.
void RegisterMachines() {
  // The low-coins offer hides the refuel panel before it slides in.
  UiLinks::hideRefuelPanel = [] {
    // Instance is read when the offer opens, not at registration, so a panel created later is
    // still found; with no panel the call does nothing.
    if (MachineHealthAlert* panel = MachineHealthAlert::Instance) panel->HideAlert();
  };
  auto& r = eng::Registry::Get();
  std::vector<std::string> names;
  // Names are gathered by counting from 0 to VehicleNameCount - 1, so the enumerators must stay
  // contiguous from 0 for each name to keep its own value.
  for (int i = 0; i < VehicleNameCount; ++i) names.push_back(ToString(static_cast<VehicleName>(i)));
  r.Enum<VehicleName>("VehicleName", names);
  // These values start at 1, so each is paired with its name; MoveDirection starts at 0 and a
  // plain list in enumerator order is enough.
  r.Enum<JoystickDirection>("JoystickDirection", {{JoystickDirection::Horizontal, "Horizontal"},
                                                  {JoystickDirection::Vertical, "Vertical"}});
  r.Enum<MoveDirection>("MoveDirection", {"X", "Y"});

  // The slot's audioSource is not registered, because PartControllerBase::Claim writes it when the
  // part wakes.
  r.Record<MovingParts>("MovingParts")
      .field("movementJoystick", &MovingParts::movementJoystick)
      .field("force", &MovingParts::force)
      .field("inverse", &MovingParts::inverse);
  // Keep minValue no greater than maxValue, as std::clamp requires. With force 0.25 and efficiency
  // 1, a stick value of 1 moves a section 0.25 / 10 = 0.025 per Update.
  r.Record<Part>("Part")
      .field("objectReference", &Part::objectReference)
      .field("minValue", &Part::minValue)
      .field("maxValue", &Part::maxValue)
      .field("efficiency", &Part::efficiency);
  r.Record<CarInputManager::Car>("Car")
      .field("carObject", &CarInputManager::Car::carObject)
      .field("objectsToHide", &CarInputManager::Car::objectsToHide)
      .field("objectsToShow", &CarInputManager::Car::objectsToShow);

  r.Type<VehicleNameTag>("VehicleNameTag")
      .field("showSeconds", &VehicleNameTag::showSeconds)
      .field("offset", &VehicleNameTag::offset)
      .field("clearance", &VehicleNameTag::clearance);

  r.Type<MachineController>("MachineController")
      .field("virtualCamera", &MachineController::virtualCamera)
      .field("vehicleJoystick", &MachineController::vehicleJoystick)
      .field("vehicleSpeed", &MachineController::vehicleSpeed)
      .field("engineSound", &MachineController::engineSound)
      .field("engineVolume", &MachineController::engineVolume)
      .field("movingPartSound", &MachineController::movingPartSound)
      .field("movingParts", &MachineController::movingParts)
      .field("onActive", &MachineController::onActive)
      .field("motorController", &MachineController::motorController)
      .field("vehicleName", &MachineController::vehicleName)
      .op("StartSounds", &MachineController::StartSounds)
      .op("StopSounds", &MachineController::StopSounds);
  // The public motorSpeed is not registered here; only the wheels and the vehicle handle are.
  r.Type<MotorController>("MotorController")
      .field("wheels", &MotorController::wheels)
      .field("machineController", &MotorController::machineController);
  r.Type<MachineEfficiency>("MachineEfficiency")
      .field("efficiencyData", &MachineEfficiency::efficiencyData)
      .op("Activated", &MachineEfficiency::Activated)
      .op("Deactivated", &MachineEfficiency::Deactivated)
      .op("InsertPetrol", &MachineEfficiency::InsertPetrol);
  r.Type<LoadingBar>("LoadingBar")
      .field("percentage", &LoadingBar::percentage)
      .field("barSpeed", &LoadingBar::barSpeed)
      .field("maxScale", &LoadingBar::maxScale)
      .field("onFull", &LoadingBar::onFull)
      .field("onEmpty", &LoadingBar::onEmpty)
      .field("loadingBarTransform", &LoadingBar::loadingBarTransform)
      .op("Increment", &LoadingBar::Increment);
  r.Type<MachineHealthAlert>("MachineHealthAlert")
      .field("petrolCoinsText", &MachineHealthAlert::petrolCoinsText)
      .field("fuelLoadingBar", &MachineHealthAlert::fuelLoadingBar)
      .op("InsertPetrol", &MachineHealthAlert::InsertPetrol)
      .op("HideAlert", &MachineHealthAlert::HideAlert)
      .op("IncreaseService", &MachineHealthAlert::IncreaseService);
  r.Type<OpenHealthAlert>("OpenHealthAlert").op("OpenAlert", &OpenHealthAlert::OpenAlert);
  r.Type<CarInputManager>("CarInputManager")
      .field("cars", &CarInputManager::cars)
      .op("ControlNextMachine", &CarInputManager::ControlNextMachine)
      .op("ControlPreMachine", &CarInputManager::ControlPreMachine);

  // The index picks the entry in the vehicle's movingParts that supplies stick, force and sense.
  // With three entries 0 to 2 are valid; for -1 or 3 Slot() returns null and the part's Update
  // returns before moving anything.
  r.Base<PartControllerBase>().field("partIndexAtMachineController",
                                     &PartControllerBase::partIndexAtMachineController);
  // The order of parts matters: section 0 moves first, the next follows once it reaches its end,
  // and HandleWork drives no section beyond the third.
  r.Type<LinearController>("LinearController")
      .field("joystickDirection", &LinearController::joystickDirection)
      .field("moveDirection", &LinearController::moveDirection)
      .base<PartControllerBase>()
      .field("parts", &LinearController::parts);
  // At force 0.25 a stick value of 1 sets a motor speed of 0.25 * 200 = 50. With an upper limit of
  // 90 degrees, driving upwards is cut from 85 on, since LimitMargin is 5.
  r.Type<RotationController>("RotationController")
      .field("hingeJoint", &RotationController::hingeJoint)
      .base<PartControllerBase>()
      .field("joystickDirection", &RotationController::joystickDirection);
  // The scale changes by efficiency * force / 250 per Update, so 1 * 0.25 / 250 = 0.001 at a stick
  // value of 1. Keep minScale no greater than maxScale, as both go to std::clamp.
  r.Type<RopeExtender>("RopeExtender")
      .field("minScale", &RopeExtender::minScale)
      .field("maxScale", &RopeExtender::maxScale)
      .field("efficiency", &RopeExtender::efficiency)
      .field("rope", &RopeExtender::rope)
      .field("stopSound", &RopeExtender::stopSound)
      .base<PartControllerBase>();
  r.Type<machine_sound::ImpactSoundSet>("ImpactSoundSet")
      .field("metal", &machine_sound::ImpactSoundSet::metal)
      .field("wood", &machine_sound::ImpactSoundSet::wood)
      .field("stone", &machine_sound::ImpactSoundSet::stone);
  // Of is called for its effect on the world, as the result is dropped. The lambda captures
  // nothing, so it can outlive this function.
  eng::World::SetupHooks().push_back(
      [](eng::World& w) { machine_sound::ImpactSoundSystem::Of(w); });
  // With forceAdjustment 500, force 0.25 and a stick value of 1, the effector gets -(500 * 1 *
  // 0.25) = -125, which attracts. An empty grabSound or releaseSound simply plays nothing.
  r.Type<MagnetManager>("MagnetManager")
      .field("joystickDirection", &MagnetManager::joystickDirection)
      .base<PartControllerBase>()
      .field("forceAdjustment", &MagnetManager::forceAdjustment)
      .field("sound", &MagnetManager::sound)
      .field("grabSound", &MagnetManager::grabSound)
      .field("releaseSound", &MagnetManager::releaseSound);
  r.Type<EyeCam>("EyeCam")
      .field("eyeVCam", &EyeCam::eyeVCam)
      .field("speed", &EyeCam::speed)
      .field("joystick", &EyeCam::joystick)
      .field("confiner", &EyeCam::confiner)
      .field("adjustment", &EyeCam::adjustment,
             std::function<std::string(const float&)>([](const float& v) {
               // Zero is accepted; only values below it are refused.
               return v < 0 ? std::string("must be 0 or more") : std::string();
             }))
      .field("eyeControls", &EyeCam::eyeControls)
      .op("StartEyeCam", &EyeCam::StartEyeCam)
      .op("EndEyeCam", &EyeCam::EndEyeCam);
  // Registered as BackgroundLayer, which keeps this nested Part distinct from the sliding-section
  // record already named Part.
  r.Record<BackgroundMovement::Part>("BackgroundLayer")
      .field("partTransform", &BackgroundMovement::Part::partTransform)
      .field("speed", &BackgroundMovement::Part::speed);
  r.Type<BackgroundMovement>("BackgroundMovement")
      .field("movingParts", &BackgroundMovement::movingParts)
      .field("minSpeedBeforeMove", &BackgroundMovement::minSpeedBeforeMove)
      .op("VehicleChanged", &BackgroundMovement::VehicleChanged);
  r.Type<FollowMachine>("FollowMachine");
  PartTravelReport::Register();
  RegisterLifts();
}

// A field validator sees one value, while a check sees the whole component and can compare fields.
// Each check returns at its first failed rule, so one message may hide another.
static void RegisterLifts() {
  auto& r = eng::Registry::Get();
  // Shared by the wait and move times below. It lets 0 through, so a time that must be positive
  // needs a further test in the type's check.
  auto notNegative = std::function<std::string(const float&)>(
      [](const float& seconds) { return std::string(seconds >= 0 ? "" : "must not be negative"); });
  r.Type<LiftManager>("LiftManager")
      .field("moveSpeed", &LiftManager::moveSpeed)
      .field("waitTime", &LiftManager::waitTime, notNegative)
      .field("horizontal", &LiftManager::horizontal)
      .field("vertical", &LiftManager::vertical)
      .field("max", &LiftManager::max)
      .field("autoRun", &LiftManager::autoRun)
      .field("loop", &LiftManager::loop)
      .field("onFirstRun", &LiftManager::onFirstRun)
      .op("MoveIt", &LiftManager::MoveIt)
      .check([](const LiftManager& lift) -> std::string {
        if (!lift.horizontal && !lift.vertical)
          return "a lift without a range: set horizontal or vertical (or both)";
        // The comparison uses position() rather than localPosition(), so max has to be given in
        // the same space.
        eng::Vec3 start = lift.object()->position();
        // Only exact equality is refused: from a start x of 4, a max x of 4 fails but 2 or 6
        // passes. The axis is tested only when enabled, and a lift using both must have a range on
        // each.
        if (lift.horizontal && lift.max.x == start.x)
          return "a lift without a range: max x equals the start x, so it would never turn";
        if (lift.vertical && lift.max.y == start.y)
          return "a lift without a range: max y equals the start y, so it would never turn";
        // A negative speed passes; only 0 is refused.
        if (lift.moveSpeed == 0) return "a lift without a speed: moveSpeed is 0";
        return "";
      });
  r.Type<LiftController>("LiftController")
      .field("moveTime", &LiftController::moveTime, notNegative)
      .field("waitTime", &LiftController::waitTime, notNegative)
      .field("moveSpeed", &LiftController::moveSpeed)
      .field("horizontal", &LiftController::horizontal)
      .field("vertical", &LiftController::vertical)
      .field("autoRun", &LiftController::autoRun)
      .op("MoveLift", &LiftController::MoveLift)
      .check([](const LiftController& lift) -> std::string {
        if (!lift.horizontal && !lift.vertical)
          return "a lift without a range: set horizontal or vertical";
        // A moveTime of 0 satisfies notNegative and is caught here, while moveSpeed may be
        // negative.
        if (lift.moveTime <= 0 || lift.moveSpeed == 0)
          return "a lift without a range: moveTime and moveSpeed must not be 0";
        return "";
      });
  r.Type<RedButton>("RedButton")
      .field("_btnYAxisPressed", &RedButton::_btnYAxisPressed)
      .field("onBtnPressed", &RedButton::onBtnPressed);
  r.Type<SmallBtnLift>("SmallBtnLift")
      .field("redBtnScript", &SmallBtnLift::redBtnScript)
      .field("upperLiftMaxAxis", &SmallBtnLift::upperLiftMaxAxis)
      .field("upperLiftMaxYAxis", &SmallBtnLift::upperLiftMaxYAxis)
      .field("isXAxis", &SmallBtnLift::isXAxis)
      .field("isYAxis", &SmallBtnLift::isYAxis)
      .field("moveSpeed", &SmallBtnLift::moveSpeed)
      .field("moveSpeedY", &SmallBtnLift::moveSpeedY)
      .op("MoveLift", &SmallBtnLift::MoveLift)
      .check([](const SmallBtnLift& lift) -> std::string {
        // An axis counts only with its flag set and its own step non-zero. One such axis is
        // enough: moveSpeed 0 on x with moveSpeedY 2 on an enabled y passes, unlike LiftManager,
        // where every enabled axis needs a range.
        bool x = lift.isXAxis && lift.moveSpeed != 0, y = lift.isYAxis && lift.moveSpeedY != 0;
        return x || y ? "" : "a lift without a range: no axis with a non-zero step";
      });
  r.Type<RunningLift>("RunningLift").field("xAxisForce", &RunningLift::xAxisForce);
  r.Type<HookCatcher>("HookCatcher")
      .field("hockOpen", &HookCatcher::hockOpen)
      .field("hockClosed", &HookCatcher::hockClosed)
      .field("hock", &HookCatcher::hock)
      .field("pickableObjTag", &HookCatcher::pickableObjTag,
             std::function<std::string(const std::string&)>([](const std::string& tag) {
               // This tests only that a tag is given, not that some load carries it.
               return std::string(tag.empty() ? "needs the tag of the loads it picks" : "");
             }))
      .op("PickOrDrop", &HookCatcher::PickOrDrop);
}
