// Petrol: burning while driven, the empty tank, saving each tenth, refuelling for coins, the
// refuel panel, the fuel bar and the tuning records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../level/LevelTestSupport.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/core/EfficiencyData.h"
#include "game/core/RemoteVariables.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/LoadingBar.h"
#include "game/machines/MachineEfficiency.h"
#include "game/machines/MachineHealthAlert.h"
#include "game/ui/LowCoinsAlert.h"

namespace {

// Start writes the stored percentage into this slot and StoredPetrol reads it back, so the number
// has to equal the machineNumber in that record.
constexpr int TruckSlot = 3;  // content/efficiency/truck.json

// A level with two trucks (both of the Truck record), the play panel's petrol controls, the
// guide with one hint and the refuel panel with its fuel bar.
std::string PetrolLevel() {
  // The name doubles as the id, so "#TruckA/Cam" finds the truck's own camera. Each activation
  // says "active" and the name on the console, which is what Activations counts. The text ends
  // with a comma because more objects follow.
  auto car = [](const std::string& n, float x) {
    return R"({"id": ")" + n + R"(", "name": ")" + n + R"(", "position": [)" + std::to_string(x) +
           R"(, 3], "components": [
      {"type": "MachineController", "vehicleName": "Truck", "virtualCamera": "#)" +
           n + R"(/Cam",
       "onActive": [{"target": "#log", "operation": "Say", "argument": "active )" +
           n + R"("}]},
      {"type": "MachineEfficiency", "efficiencyData": "efficiency/truck"},
      {"type": "OpenHealthAlert"}],
     "children": [{"name": "Cam", "active": false, "components": [{"type": "VirtualCamera"}]},
       {"name": "Body", "components": [{"type": "BoxCollider2D", "size": [2, 1]}]}]},)";
  };
  // Away from the stock level's exit at the origin, so a press finds a truck alone.
  return car("TruckA", -20) + car("TruckB", -14) + R"(
    {"id": "log", "name": "Log", "components": [{"type": "ConsoleMessage", "delay": 1000}]},
    {"name": "Cam", "position": [-20, 3, -10], "components": [{"type": "Camera", "size": 5}]},
    {"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"id": "empty", "name": "EmptyButton", "active": false},
      {"id": "slider", "name": "PetrolSlider", "components": [
        {"type": "UIRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [100, 20]}, {"type": "Slider", "maxValue": 1}]},
      {"id": "guideText", "name": "GuideText", "components": [{"type": "UIRect"}, {"type": "Label", "raycastTarget": false}]},
      {"id": "refuel", "name": "Refuel", "active": false, "components": [
        {"type": "MachineHealthAlert", "petrolCoinsText": "#price", "fuelLoadingBar": "#bar"}],
       "children": [
         {"id": "price", "name": "Price", "components": [{"type": "UIRect"}, {"type": "Label", "raycastTarget": false}]},
         {"id": "bar", "name": "FuelBar", "components": [{"type": "LoadingBar", "barSpeed": 10}],
          "children": [{"name": "Bar", "scale": [0, 1, 1]}]}]}]},
    {"name": "Cars2", "components": [{"type": "CarInputManager", "cars": [{"carObject": "#TruckA"}, {"carObject": "#TruckB"}]}]},)";
}

struct Petrol : leveltest::LevelTest {
  void SetUp() override {
    LevelTest::SetUp();
    std::string error;
    // All vehicles of a kind share the record that Load returns, so a change made here reaches the
    // trucks in the level. For the same reason the two fields that tests alter are remembered
    // below and put back in TearDown.
    record = EfficiencyData::Load(
        eng::SceneLoader::Get().contentRoot() / "efficiency" / "truck.json", error);
    ASSERT_TRUE(record) << error;
    savedTime = record->petrolTime;
    savedSlot = record->machineNumber;
    // The price is shared between tests as well, and some set another one, so it is reset to 8
    // both before and after a test.
    RemoteVariables::Instance()->CoinsForPetrol(8);
  }
  void TearDown() override {
    record->petrolTime = savedTime;
    record->machineNumber = savedSlot;
    RemoteVariables::Instance()->CoinsForPetrol(8);
    LevelTest::TearDown();
  }
  // petrolTime seconds on a full tank; `stored` percent in the Truck slot; `coins` to spend.
  void Start(int petrolTime, int stored = 100, int coinsToSpend = 400) {
    // The record, the profile and the save all come before the level is loaded, because the trucks
    // take their tank from them as the level starts.
    record->petrolTime = petrolTime;
    Profile().Machines()[TruckSlot].Petrol = stored;
    Profile().Coins(coinsToSpend);
    PlayGames::SaveInLocal();  // what the level's boot reads
    // The stock level's guide and car are replaced by ours: its menu points at our controls.
    std::string objects = leveltest::LevelObjects("", PetrolLevel());
    ReplaceAll(
        objects, R"("pausedMenuLevelName": "#pausedTitle")",
        R"("pausedMenuLevelName": "#pausedTitle", "petrolEmptyBtn": "#empty", "PetrolSlider": "#slider")");
    ReplaceAll(
        objects, R"({"name": "Guide", "components": [{"type": "SnackbarMessages"}]},)",
        R"({"name": "Guide", "components": [{"type": "SnackbarMessages", "textMeshPro": "#guideText",
                 "tasks": [{"messages": [{"msg": "push it", "multipleShow": false}, {"msg": "done"}]}]}]},)");
    ReplaceAll(
        objects,
        R"({"name": "Cars", "components": [{"type": "CarInputManager", "cars": [{"carObject": "#car"}]}]},)",
        "");
    Load(objects);
    menu->PlayGame(false);
    // The pointers are looked up only now, since the objects they name exist once the level is
    // loaded.
    fuel = Find("TruckA")->GetComponent<MachineEfficiency>();
    truck = Find("TruckA")->GetComponent<MachineController>();
  }
  // Replaces the first place where from occurs, and fails if there is none. A change in the stock
  // level's text therefore shows up here and not as a level that quietly lacks its petrol
  // controls.
  static void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
  }
  int StoredPetrol() { return Stored()["Machines"][TruckSlot]["Petrol"].get<int>(); }
  // A line counts only if it equals the text in full; the comparison yields 0 or 1, which is added
  // up.
  int Activations(const std::string& car) {
    int n = 0;
    for (auto& l : eng::Console::Lines()) n += l == "active " + car;
    return n;
  }

  std::shared_ptr<EfficiencyData> record;
  int savedTime = 0;
  int savedSlot = 0;
  // Both point to parts of TruckA, the vehicle driven first, and are null until Start has run.
  MachineEfficiency* fuel = nullptr;
  MachineController* truck = nullptr;
};

TEST_F(Petrol, AFullTankReadsNinetyNineAfterOneFrameAndSavesEachTenth) {
  Start(100);  // the level's first frame has run
  EXPECT_EQ(fuel->CurrentPetrolPercentage(), 99);
  // The percentage is rounded down: one frame leaves 99.98 of 100, read as 99, and 10.1 s later
  // about 89.9 are left, read as 89. The saved value is still 90, written as the tank passed that
  // tenth, and stays until the next one.
  StepSeconds(10.1f);
  EXPECT_EQ(fuel->CurrentPetrolPercentage(), 89);
  EXPECT_EQ(StoredPetrol(), 90);
  EXPECT_NEAR(menu->PetrolSlider->value(), 0.89f, 1e-4);
  // The second truck, waiting, burns nothing.
  EXPECT_EQ(Find("TruckB")->GetComponent<MachineEfficiency>()->RemainingPetrolTime(), 100.f);
}

TEST_F(Petrol, AStoredEmptyTankStopsTheVehicleInItsFirstFrame) {
  Start(100, 0);
  host.Step(1);
  EXPECT_FALSE(truck->IsActive());
  EXPECT_TRUE(fuel->StoppedEmpty());
  EXPECT_TRUE(Active("UI/EmptyButton"));
  EXPECT_TRUE(Active("TruckA/Cam"));  // the camera stays on it
  EXPECT_EQ(Text("UI/GuideText"), SnackbarMessages::PetrolEmpty);
  EXPECT_EQ(StoredPetrol(), 0);
}

TEST_F(Petrol, EmptyingSavesZeroEvenWhenTheLastFrameJumpsPastIt) {
  Start(1, 100);
  host.frameTime = 0.35f;  // 0.35, 0.70, then past the end
  host.Step(3);
  EXPECT_FALSE(truck->IsActive());
  EXPECT_EQ(StoredPetrol(), 0);
  // The three long frames burn 1.05 s of a tank that held less than 1 s. The rest is cut to
  // exactly zero and does not go negative.
  EXPECT_EQ(fuel->RemainingPetrolTime(), 0.f);
}

TEST_F(Petrol, ARefuelOfAnEmptyTankChargesFillsSavesAndDrivesAgain) {
  Start(100, 0);
  host.Step(1);
  // Starting the level has already activated the truck, so the count is taken here and the test
  // looks for one more, not for a fixed number.
  int activations = Activations("TruckA");
  MachineHealthAlert::Instance->InsertPetrol();
  EXPECT_EQ(Profile().Coins(), 392);
  EXPECT_EQ(Profile().Machines()[TruckSlot].Petrol, 100);
  EXPECT_EQ(Profile().PetrolFilled(), 1);
  EXPECT_EQ(Stored()["Coins"], 392);  // saved in full
  EXPECT_EQ(StoredPetrol(), 100);
  EXPECT_TRUE(truck->IsActive());
  EXPECT_EQ(Activations("TruckA"), activations + 1);
  EXPECT_FALSE(Active("UI/EmptyButton"));
  EXPECT_EQ(Text("UI/GuideText"), "push it");  // the hint is back, though it was once-only
  // The purchase has to be reported once, as 8 coins leaving the player for petrol, with the
  // vehicle kind as the item.
  auto resources = Events<plat::ResourceEvent>();
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0].flow, plat::ResourceFlow::Sink);
  EXPECT_EQ(resources[0].currency, "Coin");
  EXPECT_EQ(resources[0].amount, 8);
  EXPECT_EQ(resources[0].itemType, "Petrol");
  EXPECT_EQ(resources[0].itemId, "Truck");
}

// The first two numbers are the percentage in the profile and the coins in hand before the level
// starts. The flags are the expected outcome; both are false when a refuel is turned down without
// offering coins.
struct RefuelCase {
  int stored;
  int coins;
  int price;
  bool filled;
  bool lowCoins;
};

class PetrolRefuels : public Petrol, public ::testing::WithParamInterface<RefuelCase> {};

TEST_P(PetrolRefuels, ChargeOnlyBelowNinetyAndOnlyWhatThePlayerCanPay) {
  const RefuelCase& c = GetParam();
  // With a tank of 1000 s one frame burns less than 0.002 percent, just enough for the rounded
  // reading to drop one below the stored number: 89 reads 88 and 91 reads 90.
  Start(1000, c.stored, c.coins);
  RemoteVariables::Instance()->CoinsForPetrol(c.price);
  int activations = Activations("TruckA");
  fuel->InsertPetrol();
  EXPECT_EQ(Profile().Coins(), c.filled ? c.coins - c.price : c.coins);
  EXPECT_EQ(Profile().Machines()[TruckSlot].Petrol == 100, c.filled);
  EXPECT_EQ(Profile().PetrolFilled(), c.filled ? 1 : 0);
  EXPECT_EQ(LowCoinsAlert::TimesShown(), c.lowCoins ? 1 : 0);
  bool sent = false;
  for (auto& e : Events<plat::DesignEvent>()) sent |= e.eventId == "LowCoins:Petrol";
  EXPECT_EQ(sent, c.lowCoins);
  EXPECT_TRUE(truck->IsActive());
  EXPECT_EQ(Activations("TruckA"), activations);  // a running truck is not started again
}

// The cases sit on the limits. A reading of 90 is refused, exactly the price in coins is enough,
// and 5 coins for a price of 8 bring up the low-coins alert. A negative price sells nothing, so a
// refuel cannot hand out coins.
INSTANTIATE_TEST_SUITE_P(
    , PetrolRefuels,
    ::testing::Values(RefuelCase{89, 400, 8, true, false},
                      RefuelCase{91, 400, 8, false, false},  // reads 90 after the first frame
                      RefuelCase{50, 5, 8, false, true}, RefuelCase{50, 8, 8, true, false},
                      RefuelCase{50, 400, -3, false, false}));

TEST_F(Petrol, ARefuelNeverStartsAVehicleACutSceneHoldsOrOneNotDriven) {
  Start(100, 0);
  host.Step(1);
  menu->CutSceneStart();
  // The tank is filled during the cut scene, but the truck has to stay stopped until the scene
  // ends. The extra frame after that shows that the new petrol counts, since an empty tank would
  // stop the truck in its first frame.
  fuel->InsertPetrol();
  EXPECT_FALSE(truck->IsActive());
  menu->CutSceneEnd();
  EXPECT_TRUE(truck->IsActive());  // the cut scene's end gives it back, full
  host.Step(1);
  EXPECT_TRUE(truck->IsActive());
  // An empty truck the player has switched away from stays where it is when refuelled.
  Profile().Coins(400);
  CarInputManager::Instance->ControlNextMachine();  // to TruckB, burning from a full tank
  EXPECT_TRUE(Find("TruckB")->GetComponent<MachineController>()->IsActive());
  EXPECT_FALSE(truck->IsActive());
}

TEST_F(Petrol, TheRefuelPanelShowsThePriceAndHidesItselfAfterEightSeconds) {
  RemoteVariables::Instance()->CoinsForPetrol(12);
  Start(100);
  Find("TruckA")->GetComponent<OpenHealthAlert>()->OpenAlert();
  host.Step(1);
  EXPECT_EQ(Text("UI/Refuel/Price"), "12 COINS");
  StepSeconds(7.5f);
  EXPECT_TRUE(Active("UI/Refuel"));
  // From the first opening to the next check 15 s go by, well past the 8, so the panel can still
  // be open only if the second opening started its time anew. Another 0.6 s then makes 8.1.
  MachineHealthAlert::Instance->HideAlert();
  Find("TruckA")->GetComponent<OpenHealthAlert>()->OpenAlert();  // a new opening, a new 8 s
  StepSeconds(7.5f);
  EXPECT_TRUE(Active("UI/Refuel"));
  StepSeconds(0.6f);
  EXPECT_FALSE(Active("UI/Refuel"));
}

TEST_F(Petrol, TooFewCoinsPutsTheRefuelPanelAwayForTheLowCoinsOffer) {
  Start(100, 0, 5);
  host.Step(1);
  Find("TruckA")->GetComponent<OpenHealthAlert>()->OpenAlert();
  host.Step(1);
  // The price is 8 and the player has 5. The refuel is refused as a whole: no coins are taken, the
  // truck stays stopped, and the alert takes the panel's place.
  MachineHealthAlert::Instance->InsertPetrol();
  EXPECT_FALSE(Active("UI/Refuel"));
  EXPECT_EQ(LowCoinsAlert::TimesShown(), 1);
  EXPECT_FALSE(truck->IsActive());
  EXPECT_EQ(Profile().Coins(), 5);
}

TEST_F(Petrol, TouchingAVehicleOpensItsRefuelPanelButNotWhilePaused) {
  Start(100);
  // The truck's place in the world is turned into a screen point at each tap, since touches are
  // given in screen coordinates. Press and release get a frame each, so that both are seen.
  auto tapTruck = [&] {
    eng::Vec2 at = eng::Camera::main()->WorldToScreen({-20, 3});
    eng::Input::TouchDown(0, at);
    host.Step(1);
    eng::Input::TouchUp(0, at);
    host.Step(1);
  };
  // The same tap is tried twice, paused and playing, so the pause is the only difference between
  // the two results.
  menu->PauseGame();
  tapTruck();
  EXPECT_FALSE(Active("UI/Refuel"));
  menu->PlayGame(false);
  tapTruck();
  EXPECT_TRUE(Active("UI/Refuel"));
}

// The fuel bar: target maxScale x percentage / 100, steps of barSpeed / 1000 a frame.
struct BarCase {
  float start, percentage, barSpeed;
  int frames;
  float expected;
};

class FuelBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(FuelBar, StepsTowardItsTargetAndSettlesOnIt) {
  const BarCase& c = GetParam();
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [{"name": "Fuel", "components": [{"type": "LoadingBar"}],
      "children": [{"name": "Bar"}]}]})"));
  auto* bar = host.world().Find("Fuel")->GetComponent<LoadingBar>();
  eng::Object* scaled = host.world().Find("Fuel/Bar");
  // The bar is set after loading but before the first step, so its first frame already works with
  // the values of the case.
  scaled->localScale({c.start, 1, 1});
  bar->percentage = c.percentage;
  bar->barSpeed = c.barSpeed;
  host.Step(c.frames);
  EXPECT_NEAR(scaled->localScale().x, c.expected, 1e-5);
  EXPECT_EQ(scaled->localScale().y, 1);
}

// The tops at 1.55 are 100 percent of the bar's default maxScale. For 50.3 percent the target is
// 0.7797, less than 0.01 from 0.775, so nothing moves. With barSpeed 20, two steps of 0.02 lead
// from 1.55 to 1.51. With 333, five steps would give 1.665, and the bar has to stop at its target.
INSTANTIATE_TEST_SUITE_P(
    , FuelBar,
    ::testing::Values(BarCase{0.775f, 50.3f, 10, 5, 0.775f},  // within 0.01: stands still
                      BarCase{0, 100, 10, 3, 0.03f},          // 0.01 a frame
                      BarCase{1.55f, 0, 20, 2, 1.51f},        // shrinks
                      BarCase{0, 100, 10, 400, 1.55f},        // lands on the target exactly
                      BarCase{0, 100, 333, 5, 1.55f},         // a step larger than the gap
                      BarCase{0, 250, 10, 400, 1.55f},        // targets clamp at 100
                      BarCase{1, -40, 0, 1, 0}));             // no speed: jumps

TEST(FuelBarIncrement, ClampsAndTellsFullThenEmpty) {
  LoadingBar bar;
  int full = 0, empty = 0;
  bar.onFull.AddListener([&](const eng::Value&) { ++full; });
  bar.onEmpty.AddListener([&](const eng::Value&) { ++empty; });
  // Increment works on its own, without a world or frames. 95 + 20 is cut to 100 and tells full;
  // 100 - 130 is cut to 0 and tells empty, each once.
  bar.percentage = 95;
  bar.Increment(20);
  EXPECT_EQ(bar.percentage, 100);
  bar.Increment(-130);
  EXPECT_EQ(bar.percentage, 0);
  EXPECT_EQ(full, 1);
  EXPECT_EQ(empty, 1);
}

struct RecordCase {
  const char* text;
  const char* problem;  // "" when sound
};

class EfficiencyRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(EfficiencyRecords, AreCheckedForSlotsAndTimes) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  auto dir =
      std::filesystem::temp_directory_path() / ("tavrolo-efficiency-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "kind.json";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before
  // CheckFile reads it.
  std::ofstream(file) << GetParam().text;
  auto problems = EfficiencyData::CheckFile(file);
  // Cleaning up comes before the checks, because a failed ASSERT would leave the test and the
  // folder behind.
  std::filesystem::remove_all(dir);
  if (std::string(GetParam().problem).empty()) {
    EXPECT_TRUE(problems.empty()) << problems[0];
  } else {
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(GetParam().problem), std::string::npos) << problems[0];
  }
}

// Slot 11 is the last one allowed, with 12 and -1 just outside. A number in quotes is refused and
// not converted, and text that is no JSON at all comes back as a problem in the list like the
// others.
INSTANTIATE_TEST_SUITE_P(
    , EfficiencyRecords,
    ::testing::Values(
        RecordCase{R"({"name": "K", "machineNumber": 11, "petrolTime": 5})", ""},
        RecordCase{R"({"name": "K", "machineNumber": 12, "petrolTime": 5})", "slots 0 to 11"},
        RecordCase{R"({"name": "K", "machineNumber": -1, "petrolTime": 5})", "slots 0 to 11"},
        RecordCase{R"({"name": "K", "machineNumber": 1, "petrolTime": 0})", "petrolTime"},
        RecordCase{R"({"machineNumber": 1, "petrolTime": 9})", "name"},
        RecordCase{R"({"name": "K", "machineNumber": "2", "petrolTime": 9})", "whole number"},
        RecordCase{"{oops", "not a JSON object"}));

TEST(EfficiencyShared, EveryVehicleOfAKindReadsTheOneRecord) {
  std::string error;
  std::filesystem::path root(TAVROLO_CONTENT_DIR);
  auto a = EfficiencyData::Load(root / "efficiency" / "dumptruck.json", error);
  auto b =
      EfficiencyData::Load(root / "efficiency" / ".." / "efficiency" / "dumptruck.json", error);
  ASSERT_TRUE(a);
  // The two paths are spelled differently but lead to the same file. Comparing the pointers shows
  // that it is one shared record and not two equal copies.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->name, "DumpTruckEfficiency");
}

}  // namespace

namespace {

TEST_F(Petrol, ARetunedKindKeepsTheTanksLevelAndBurnsAtTheNewRate) {
  Start(100, 50);           // 50 s left, reading 49 after the first frame
  record->petrolTime = 10;  // remote settings arrive: a 10 s tank
  // The level is kept as a share of the tank: 49.98 percent of 10 s is 4.998 s, less this frame's
  // 1/60, about 4.98. The 5 s that follow are then enough to empty it.
  host.Step(1);
  EXPECT_EQ(fuel->CurrentPetrolPercentage(), 49);
  EXPECT_NEAR(fuel->RemainingPetrolTime(), 4.98f, 0.02f);
  StepSeconds(5);
  EXPECT_FALSE(truck->IsActive());
}

}  // namespace

namespace {

TEST_F(Petrol, AnEmptyTankIsSavedEvenRightAfterTheLastTenth) {
  Start(2, 15);  // 0.3 s left: 10 % is saved, then 0 % comes well inside the 1.5 s guard
  StepSeconds(0.5f);
  EXPECT_FALSE(truck->IsActive());
  EXPECT_EQ(StoredPetrol(), 0);
  // The report keeps the saved values in order, so this shows that both saves took place, the 10
  // first and the 0 after it, with nothing in between.
  EXPECT_EQ(eng::Report::Data()["petrolSaved"], nlohmann::json({10, 0}));
}

}  // namespace

namespace {

TEST_F(Petrol, AWaitingFullTankIsNeverRefuelledNorCharged) {
  Start(100);
  // TruckB has not been driven a single frame: its tank is known from the profile already.
  auto* waiting = Find("TruckB")->GetComponent<MachineEfficiency>();
  // A driven truck would read 99 by now. The full 100 shows that the waiting one has burned
  // nothing, and it lies above the limit for a refuel.
  EXPECT_EQ(waiting->CurrentPetrolPercentage(), 100);
  waiting->InsertPetrol();
  EXPECT_EQ(Profile().Coins(), 400);
  EXPECT_EQ(Profile().PetrolFilled(), 0);
}

TEST_F(Petrol, ARecordOutsideTheProfilesSlotsBurnsNothingAndSellsNothing) {
  // The number is one past the last slot and is set before Start, so that the level loads with it.
  record->machineNumber = 12;  // as a bad remote or hand-made record would leave it
  Start(100, 50);
  StepSeconds(2);
  // A reading of 0 does not mean an empty tank here, since there is no slot behind it: the truck
  // drives on. It is also below 90, so the refuel has to be refused because of the slot and not
  // because of the level.
  EXPECT_EQ(fuel->CurrentPetrolPercentage(), 0);
  EXPECT_TRUE(truck->IsActive());
  fuel->InsertPetrol();
  EXPECT_EQ(Profile().Coins(), 400);
}

}  // namespace
