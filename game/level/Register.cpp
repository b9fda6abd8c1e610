/*
 * Makes the level's components known to the registry by name, so that level data can set their
 * fields and event lists can call their operations. RegisterLevel is the entry point: it first
 * connects the back key, audio and skip hooks, then registers the types group by group. Rules
 * attached to fields and types return a problem text, or an empty string when the value is
 * acceptable. One further check runs over a whole file, because it compares the guide's tasks with
 * a vehicle list held by another component.
 */
#include "game/level/Register.h"

#include <string>
#include <vector>

#include "engine/data/Registry.h"
#include "engine/data/SceneLoader.h"
#include "game/level/CoinsIncrementer.h"
#include "game/level/CoinsManager.h"
#include "game/level/CutSceneManager.h"
#include "game/level/ExitScript.h"
#include "game/level/ExtraFunctions.h"
#include "game/level/LevelLinks.h"
#include "game/level/LevelObjects.h"
#include "game/level/MenuManager.h"
#include "game/level/PuzzleMechanisms.h"
#include "game/level/RandomTreasure.h"
#include "game/level/SnackbarMessageController.h"
#include "game/level/SnackbarMessages.h"
#include "game/level/Swipe.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/LoadingBar.h"
#include "game/machines/MachineController.h"
#include "game/ui/AudioManager.h"
#include "game/ui/BackManager.h"
#include "game/ui/UiLinks.h"

namespace {

// Returns a rule object rather than a verdict: the registry keeps it with the field and applies it
// to the values it is given. The text does not name the field.
std::function<std::string(const int&)> AtLeastOne() {
  return [](const int& v) { return v < 1 ? std::string("must be at least 1") : std::string(); };
}
std::function<std::string(const float&)> NotNegative() {
  return [](const float& v) { return v < 0 ? std::string("must be 0 or more") : std::string(); };
}

void RegisterPuzzleMechanisms() {
  auto& r = eng::Registry::Get();
  // Names given here are the ones level data uses, so renaming a string breaks existing levels
  // even though the code still compiles. The odd spelling of teg is part of that contract.
  r.Type<BlackHole>("BlackHole")
      .field("teg", &BlackHole::teg)
      .field("blackHoleOutput", &BlackHole::blackHoleOutput)
      .field("objOffset", &BlackHole::objOffset);
  r.Type<BlackHoleObjects>("BlackHoleObjects")
      .field("holdableObjTag", &BlackHoleObjects::holdableObjTag);
  // DestroyBomb is an operation because the bomb's own overlap handlers only track range; the
  // blast has to be called from wiring.
  r.Type<BombDestroy>("BombDestroy")
      .field("bombDestructTemplate", &BombDestroy::bombDestructTemplate)
      .field("effect", &BombDestroy::effect)
      .field("onDestroyInRange", &BombDestroy::onDestroyInRange)
      .op("DestroyBomb", &BombDestroy::DestroyBomb);
  // The limit of at least 1 matters twice: maxCementDrops divides the fill height in Update, and
  // IsFull stays false below 1, which would leave a spout tied to this tank running. A negative
  // upSpeed is refused because the surface would be driven down instead of up.
  r.Type<CementCollector>("CementCollector")
      .field("isActive", &CementCollector::isActive)
      .field("convertTrigger", &CementCollector::convertTrigger)
      .field("maxYAxis", &CementCollector::maxYAxis)
      .field("maxCementDrops", &CementCollector::maxCementDrops, AtLeastOne())
      .field("onFull", &CementCollector::onFull)
      .field("upSpeed", &CementCollector::upSpeed, NotNegative())
      .op("SetActive", &CementCollector::SetActive);
  // StartCement is called from wiring; nothing in the component starts the spout by itself.
  r.Type<CementGenerator>("CementGenerator")
      .field("cementDrop", &CementGenerator::cementDrop)
      .field("waitInstantiate", &CementGenerator::waitInstantiate,
             std::function<std::string(const float&)>([](const float& v) {
               // Zero is refused as well, because this wait is what spaces the drops. It also
               // bounds the bodies alive at once to roughly dropLifetime divided by
               // waitInstantiate: 8 / 0.5 gives about 16 with the defaults.
               return v <= 0 ? std::string("must be more than 0 seconds") : std::string();
             }))
      .field("collector", &CementGenerator::collector)
      .field("dropLifetime", &CementGenerator::dropLifetime, NotNegative())
      .op("StartCement", &CementGenerator::StartCement);
  // A negative decreaseIntensity would make hits add health, since the damage is the hit speed
  // times this factor. The loading bar is optional.
  r.Type<DestructObject>("DestructObject")
      .field("health", &DestructObject::health)
      .field("decreaseIntensity", &DestructObject::decreaseIntensity, NotNegative())
      .field("neglectMagnitude", &DestructObject::neglectMagnitude, NotNegative())
      .field("onLow", &DestructObject::onLow)
      .field("destructTemplate", &DestructObject::destructTemplate)
      .field("loadingBar", &DestructObject::loadingBar);
  // The upForce is the raw setting, not newtons; SpringTrap::Push scales it and flips the sign of
  // x.
  r.Type<SpringTrap>("SpringTrap")
      .field("detectableTag", &SpringTrap::detectableTag)
      .field("upForce", &SpringTrap::upForce);
  // A level may start with some stones already counted. An invokeAfterCount of 0 with no stones
  // fires the function on the first update.
  r.Type<StoneCounter>("StoneCounter")
      .field("invokeAfterCount", &StoneCounter::invokeAfterCount)
      .field("decrementOnLeaveTrig", &StoneCounter::decrementOnLeaveTrig)
      .field("stones", &StoneCounter::stones)
      .field("function", &StoneCounter::function);
  // No fields, as the tag it reacts to is fixed in its code and the counter is found at start; it
  // still has to be registered to be placed by name. The same goes for StoneRoller.
  r.Type<StoneCounterIncrement>("StoneCounterIncrement");
  r.Type<StoneRoller>("StoneRoller");
  // DestroyWall replaces the children of the object, so the pieces of a wall must be placed as
  // children of the object holding this component.
  r.Type<WallDestroyer>("WallDestroyer")
      .field("destructTemplate", &WallDestroyer::destructTemplate)
      .op("DestroyWall", &WallDestroyer::DestroyWall);
  r.Type<ContainerMagnet>("ContainerMagnet");
}

}  // namespace

// Fills the function hooks that level code calls to reach the back stack and the audio. Until this
// has run those hooks are not connected here, so it comes first in RegisterLevel.
void LinkLevelBackKey() {
  // The pause pushes its resume, play empties the stack, and with nothing stacked the back key
  // pauses a level that is not over.
  LevelLinks::pushBackAction = [](eng::Object* owner, std::function<void()> action) {
    // The two arguments change places: the hook takes the owner first, RegisterMe takes the action
    // first.
    BackManager::RegisterMe(std::move(action), owner);
  };
  LevelLinks::clearBackStack = [] { BackManager::UnRegisterAll(); };
  // The pause panel's music and sound switches, and the exit's full music volume.
  LevelLinks::invertMusic = [](eng::UIImage* image) {
    // The manager is looked up at each call instead of being captured, so the hook does not hold
    // on to one instance.
    AudioManager::Instance()->InvertMusic(image);
  };
  LevelLinks::invertSound = AudioManager::InvertSound;
  LevelLinks::changeMusicVolume = [](float volume) {
    AudioManager::Instance()->ChangeMusicVolume(volume);
  };
  BackManager::levelBack = []() -> std::string {
    // Read at the moment of the key press, since the hook outlives a single level and a scene may
    // have no menu.
    MenuManager* menu = MenuManager::Instance;
    if (!menu) return "ignored: no level menu";
    // Once the end panel has been shown, a pause would put the paused panel into a finished level.
    // The returned texts tell the caller what the key did.
    if (menu->isGameOver) return "ignored: the level is over";
    menu->PauseGame();
    return "paused";
  };
}

// The general-purpose level objects: relays, zones, the detector, the objects loop, the
// destroyer, the blinking marker, press and first-touch actions, swipes.
static void RegisterLevelObjects() {
  auto& r = eng::Registry::Get();
  using StringRule = std::function<std::string(const std::string&)>;
  using FloatRule = std::function<std::string(const float&)>;
  // Written as v >= 0 so that a NaN is refused too: a comparison with NaN is false.
  auto notNegative =
      FloatRule([](const float& v) { return std::string(v >= 0 ? "" : "must not be negative"); });
  r.Type<CollisionDetecter>("CollisionDetecter")
      .field("tags", &CollisionDetecter::tags)
      .field("onContactBegin", &CollisionDetecter::onContactBegin)
      .field("onContactBeginWith", &CollisionDetecter::onContactBeginWith)
      .field("onContactEnd", &CollisionDetecter::onContactEnd)
      .field("onContactEndWith", &CollisionDetecter::onContactEndWith)
      .field("onOverlapBegin", &CollisionDetecter::onOverlapBegin)
      .field("onOverlapBeginWith", &CollisionDetecter::onOverlapBeginWith)
      .field("onOverlapEnd", &CollisionDetecter::onOverlapEnd)
      .field("onOverlapEndWith", &CollisionDetecter::onOverlapEndWith)
      .check([](const CollisionDetecter& d) -> std::string {
        // Both cases would leave the detector silent: no tags at all, or an empty one among them.
        // The first problem found is returned, so a level with several shows them one at a time.
        if (d.tags.empty()) return "a detector without a tag never fires: give it tags";
        for (const std::string& tag : d.tags)
          if (tag.empty()) return "a detector tag must not be empty";
        return "";
      });
  r.Type<ActionOnZoneEnter>("ActionOnZoneEnter")
      .field("tags", &ActionOnZoneEnter::tags)
      .field("onEnter", &ActionOnZoneEnter::onEnter)
      .check([](const ActionOnZoneEnter& z) -> std::string {
        // A check on the whole component, not a rule on the field, so it also catches a zone whose
        // data leaves tags out altogether.
        return z.tags.empty() ? "a zone without a tag never fires: give it tags" : "";
      });
  // One tag here instead of a list, so a rule on the field is enough. The tolerance may be 0.
  r.Type<ObjectDetection>("ObjectDetection")
      .field("tagName", &ObjectDetection::tagName, StringRule([](const std::string& tag) {
               return std::string(tag.empty() ? "a detector without a tag never fires" : "");
             }))
      .field("tolerance", &ObjectDetection::tolerance, notNegative)
      .field("onObjectFit", &ObjectDetection::onObjectFit);
  r.Type<ObjectsLoop>("ObjectsLoop")
      .field("inLoop", &ObjectsLoop::inLoop)
      .op("AddObjectToList", &ObjectsLoop::AddObjectToList)
      .op("LoopObjects", &ObjectsLoop::LoopObjects)
      .op("DisableGo", &ObjectsLoop::DisableGo)
      .op("EnableGo", &ObjectsLoop::EnableGo);
  // DeActiveObj and ActiveObj are separate operations from DestroyAObject, so wiring can hide and
  // show an object without destroying it.
  r.Type<Destroyer>("Destroyer")
      .field("waitTime", &Destroyer::waitTime)
      .op("DestroyAObject", &Destroyer::DestroyAObject)
      .op("DeActiveObj", &Destroyer::DeActiveObj)
      .op("ActiveObj", &Destroyer::ActiveObj);
  r.Type<ObjectBlinking>("ObjectBlinking")
      .field("waitToMax", &ObjectBlinking::waitToMax, notNegative)
      .field("waitToMin", &ObjectBlinking::waitToMin, notNegative)
      .field("minAlpha", &ObjectBlinking::minAlpha)
      .field("maxAlpha", &ObjectBlinking::maxAlpha)
      .check([](const ObjectBlinking& b) -> std::string {
        // Looks for the Tintable interface by dynamic cast, so a new kind of drawing passes
        // without a change here as long as it implements it. One match is enough.
        for (auto& c : b.object()->components())
          if (dynamic_cast<const eng::Tintable*>(c.get())) return "";
        return "a blinking marker needs a drawing (sprite, shape, image) on its object";
      });
  r.Type<OnPressScript>("OnPressScript").field("function", &OnPressScript::function);
  r.Type<WalkThroughSkip>("WalkThroughSkip")
      .field("onTouchScreen", &WalkThroughSkip::onTouchScreen);
  r.Type<SwipeManager>("SwipeManager")
      .field("minSwipeLength", &SwipeManager::minSwipeLength, notNegative)
      .field("longPressDuration", &SwipeManager::longPressDuration, notNegative);
  r.Type<SwipeController>("SwipeController")
      .field("swipedRight", &SwipeController::swipedRight)
      .field("swipedLeft", &SwipeController::swipedLeft)
      .check([](const SwipeController& s) -> std::string {
        // Looks at the sibling components, so it gives the right answer only once the object's
        // other components are attached.
        return s.object()->GetComponent<SwipeManager>() ? ""
                                                        : "needs a SwipeManager on the same object";
      });
}

void RegisterLevel() {
  LinkLevelBackKey();
  auto& r = eng::Registry::Get();
  RegisterPuzzleMechanisms();
  // The alert window's skip button pays through the level's exit.
  UiLinks::skipLevel = [](int coins) {
    // The exit is looked up when the button is pressed; in a scene without one the call does
    // nothing and no coins are passed on.
    if (ExitScript* exit = ExitScript::Instance) exit->SkipLevel(coins);
  };
  // Registered from the inside out: Message is part of Task, and Task is part of SnackbarMessages.
  r.Record<Message>("Message")
      .field("msg", &Message::msg)
      .field("multipleShow", &Message::multipleShow);
  // Names are given without values, so their order must follow the enumerators of NextTaskStates.
  // Inserting one in the middle shifts the meaning of those after it.
  r.Enum<SnackbarMessages::NextTaskStates>("NextTaskStates", {"None", "Index", "Any"});
  r.Record<Task>("Task")
      .field("isAnyTaskReqBeforeIt", &Task::isAnyTaskReqBeforeIt)
      .field("requiredTaskIndex", &Task::requiredTaskIndex)
      .field("onCompetition", &Task::onCompetition)
      .field("afterCompletionIndex", &Task::afterCompletionIndex)
      .field("isRequiredVehicle", &Task::isRequiredVehicle)
      .field("requiredVehicleIndex", &Task::requiredVehicleIndex)
      .field("showLastMsgOnCompleted", &Task::showLastMsgOnCompleted)
      .field("messages", &Task::messages);
  r.Type<SnackbarMessages>("SnackbarMessages")
      .field("textMeshPro", &SnackbarMessages::textMeshPro)
      .field("snackbarPanel", &SnackbarMessages::snackbarPanel)
      .field("pimFace", &SnackbarMessages::pimFace)
      .field("pimDream", &SnackbarMessages::pimDream)
      .field("guidelineMessages", &SnackbarMessages::guidelineMessages)
      .field("tasks", &SnackbarMessages::tasks,
             std::function<std::string(const std::vector<Task>&)>([](const std::vector<Task>& t) {
               std::string all;
               // The -1 stands for a vehicle count not known yet, as this rule sees the tasks
               // alone. Problems are joined into one text, so two of them read as "first; second";
               // with none the text stays empty and the tasks are accepted.
               for (auto& p : SnackbarMessages::ScriptProblems(t, -1))
                 all += (all.empty() ? "" : "; ") + p;
               return all;
             }))
      .op("Show", &SnackbarMessages::Show)
      .op("Hide", &SnackbarMessages::Hide)
      .op("PetrolLow", &SnackbarMessages::PetrolLow)
      .op("PetrolFill", &SnackbarMessages::PetrolFill)
      .op("RecoverMessage", &SnackbarMessages::RecoverMessage)
      .op("GAViewSnackBarMessage", &SnackbarMessages::GAViewSnackBarMessage);
  // The five steps are separate operations without arguments, so wiring picks a step by its name.
  r.Type<LevelStepEvents>("LevelStepEvents")
      .op("StepOneCompleted", &LevelStepEvents::StepOneCompleted)
      .op("StepTwoCompleted", &LevelStepEvents::StepTwoCompleted)
      .op("StepThreeCompleted", &LevelStepEvents::StepThreeCompleted)
      .op("StepFourCompleted", &LevelStepEvents::StepFourCompleted)
      .op("StepFiveCompleted", &LevelStepEvents::StepFiveCompleted);
  // The guide's vehicle indices against the level's vehicle list, which only the whole file has.
  eng::SceneLoader::Get().AddWholeFileCheck(
      [](const std::vector<std::unique_ptr<eng::Object>>& roots, std::vector<std::string>& out) {
        // Collected over all roots before anything is compared, since the guide and the vehicle
        // list may sit under different roots in either order.
        std::vector<SnackbarMessages*> guides;
        std::vector<CarInputManager*> managers;
        for (auto& root : roots) {
          root->GetComponentsInChildren(guides, true);
          root->GetComponentsInChildren(managers, true);
        }
        for (SnackbarMessages* guide : guides) {
          // The first manager found supplies the list. Without one the count is 0, a known count
          // of no vehicles, unlike the -1 of the field rule.
          int vehicles = managers.empty() ? 0 : int(managers.front()->cars.size());
          // Runs the same script check again, now with the real count, and keeps just the lines
          // about vehicle indices so that the others are not reported twice. The filter works on
          // the text: rewording that part of ScriptProblems would silence it here.
          for (auto& p : SnackbarMessages::ScriptProblems(guide->tasks, vehicles))
            if (p.find("requiredVehicleIndex") != std::string::npos) out.push_back("guide " + p);
          for (size_t i = 0; i < guide->tasks.size(); ++i) {
            const Task& t = guide->tasks[i];
            // Tasks that need no vehicle may carry any index, so it is not looked at.
            if (!t.isRequiredVehicle || managers.empty()) continue;
            auto& cars = managers.front()->cars;
            // The range test guards the access to cars; indices outside it belong to the script
            // check above. This one finds an entry that exists but has no object: with 3 cars and
            // an empty last entry, task 0 asking for index 2 gives "guide task 0: vehicle 2 of the
            // list is missing".
            if (t.requiredVehicleIndex >= 0 && t.requiredVehicleIndex < int(cars.size()) &&
                !cars[t.requiredVehicleIndex].carObject)
              out.push_back("guide task " + std::to_string(i) + ": vehicle " +
                            std::to_string(t.requiredVehicleIndex) + " of the list is missing");
          }
        }
      });
  using Zone = SnackbarMessageController;
  // The tag names come from the class itself, so the list is kept in one place. The trigger events
  // below are listed by hand and must stay in enumerator order.
  r.Enum<Zone::Tag>("Tag", Zone::TagNames());
  r.Enum<Zone::TriggerEvent>("TriggerEvent", {"TriggerEnter", "TriggerExit", "InvokeByUi"});
  r.Type<Zone>("SnackbarMessageController")
      .field("taskIndex", &Zone::taskIndex)
      .field("messageIndex", &Zone::messageIndex)
      .field("invokeOnSelectedEvent", &Zone::invokeOnSelectedEvent)
      .field("tags", &Zone::tags)
      .field("onTrigger", &Zone::onTrigger)
      .op("TriggerMessage", &Zone::TriggerMessage);

  // The record comes before CoinsManager, whose coinTypes list is built from it.
  r.Record<CoinType>("CoinType")
      .field("name", &CoinType::name)
      .field("increment", &CoinType::increment)
      .field("sound", &CoinType::sound)
      .field("effectTemplate", &CoinType::effectTemplate);
  r.Type<CoinsManager>("CoinsManager")
      .field("coinsText", &CoinsManager::coinsText)
      .field("coinTypes", &CoinsManager::coinTypes)
      .op("IncrementCoins", &CoinsManager::IncrementCoins);
  r.Type<CoinsIncrementer>("CoinsIncrementer");
  // An empty list is refused because the number of templates divides the reward range when a chest
  // is chosen. InstantiateTreasure makes the same test at run time and then places no chest.
  r.Type<RandomTreasure>("RandomTreasure")
      .field("treasureBoxes", &RandomTreasure::treasureBoxes,
             std::function<std::string(const std::vector<TemplateRef>&)>(
                 [](const std::vector<TemplateRef>& boxes) {
                   return std::string(boxes.empty() ? "needs at least one chest template" : "");
                 }));

  // The operations are what buttons and events may call; PlayGame expects a bool and LoadScene a
  // scene number, so their wiring has to supply one. LoadInterstitial, ShowInterstitial and
  // OnUserLeftCurrentLevel are public but not listed, which keeps them callable from code alone.
  r.Type<MenuManager>("MenuManager")
      .field("pausedPanel", &MenuManager::pausedPanel)
      .field("playPanel", &MenuManager::playPanel)
      .field("endPanel", &MenuManager::endPanel)
      .field("petrolEmptyBtn", &MenuManager::petrolEmptyBtn)
      .field("PetrolSlider", &MenuManager::PetrolSlider)
      .field("pausedMenuLevelName", &MenuManager::pausedMenuLevelName)
      .field("gameOverMenuLevelName", &MenuManager::gameOverMenuLevelName)
      .op("PauseGame", &MenuManager::PauseGame)
      .op("PlayGame", &MenuManager::PlayGame)
      .op("ShowHome", &MenuManager::ShowHome)
      .op("RestartScene", &MenuManager::RestartScene)
      .op("LoadScene", &MenuManager::LoadScene)
      .op("HidePlayPanel", &MenuManager::HidePlayPanel)
      .op("ShowEndPanel", &MenuManager::ShowEndPanel)
      .op("InvertMusic", &MenuManager::InvertMusic)
      .op("InvertSound", &MenuManager::InvertSound)
      .op("PauseCurrentVehicle", &MenuManager::PauseCurrentVehicle)
      .op("ResumeCurrentVehicle", &MenuManager::ResumeCurrentVehicle)
      .op("CutSceneStart", &MenuManager::CutSceneStart)
      .op("CutSceneEnd", &MenuManager::CutSceneEnd);
  // A wait of 0 is allowed. SkipLevel can be reached in two ways, by wiring through this operation
  // and by the skip hook set above.
  r.Type<ExitScript>("ExitScript")
      .field("waitForPanel", &ExitScript::waitForPanel,
             std::function<std::string(const float&)>([](const float& seconds) {
               return std::string(seconds >= 0 ? "" : "must not be negative");
             }))
      .field("endingCar", &ExitScript::endingCar)
      .field("endTag", &ExitScript::endTag)
      .field("onExit", &ExitScript::onExit)
      .op("ExitLevel", &ExitScript::ExitLevel)
      .op("SkipLevel", &ExitScript::SkipLevel);
  r.Type<CutSceneManager>("CutSceneManager")
      .op("CutSceneStart", &CutSceneManager::CutSceneStart)
      .op("CutSceneEnd", &CutSceneManager::CutSceneEnd);
  // The alert texts are set through an operation, so a button can prepare the window before it
  // opens.
  r.Type<ExtraFunctions>("ExtraFunctions")
      .field("invokeObj", &ExtraFunctions::invokeObj)
      .op("SetHomeAlertDescriptions", &ExtraFunctions::SetHomeAlertDescriptions);
  RegisterLevelObjects();
}
