/*
 * Checks puzzle mechanisms one at a time by building a tiny scene and calling their contact
 * handlers directly. Load parses the objects and runs one frame; From then wraps a named object as
 * the contact a handler receives, and Said counts the console lines that events print. Effects
 * such as destruction and growth are checked after a further Step, while counts and positions can
 * often be read at once. The last test leaves the contact fixture and runs a spout for ten
 * simulated minutes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Report.h"
#include "engine/core/World.h"
#include "engine/data/Host.h"
#include "engine/physics/Colliders.h"
#include "game/level/PuzzleMechanisms.h"
#include "game/machines/LoadingBar.h"

namespace {

// Contacts are handed to the components directly: each case is about what a mechanism does
// with a report, not about the physics that makes one.
struct Mechanisms : ::testing::Test {
  // Shared by repeated Load calls within a test, so component pointers must be fetched again after
  // each one.
  eng::Host host;
  void Load(const std::string& objects) {
    // Cleared on each load so Said counts only lines from the current scene, which matters in the
    // tests that load in a loop.
    eng::Console::Clear();
    ASSERT_TRUE(host.LoadText(R"({"objects": [)" + objects + "]}")) << host.errors()[0];
    host.Step(1);
  }
  eng::Object* Obj(const std::string& path) { return host.world().Find(path); }
  template <class T>
  T* Get(const std::string& path) {
    return Obj(path)->GetComponent<T>();
  }
  // Fills in just the other object and the relative velocity; the rest of the contact keeps its
  // defaults. The path must name an object in the scene, or `other` is null.
  eng::Contact From(const std::string& path, eng::Vec2 relativeVelocity = {}) {
    eng::Contact c;
    c.other = Obj(path);
    c.relativeVelocity = relativeVelocity;
    return c;
  }
  int Said(const std::string& line) {
    // Matches whole lines, so the event's text must equal `line` exactly.
    int n = 0;
    for (auto& l : eng::Console::Lines()) n += l == line;
    return n;
  }
};

TEST_F(Mechanisms, PortalPutsTheBodyOnTheExitAndItsParentAroundIt) {
  Load(R"({"name": "Truck", "position": [0, 1], "children": [
            {"name": "Body", "tag": "Machine", "position": [2, 0]}]},
          {"name": "Crate", "tag": "Pickable", "position": [1, 1]},
          {"name": "Gone", "tag": "Pickable", "position": [1, 1]},
          {"id": "out", "name": "Out", "position": [50, 3]},
          {"name": "Zone", "components": [{"type": "BlackHoleObjects", "holdableObjTag": "Pickable"}]},
          {"name": "Lonely", "tag": "Machine", "position": [-5, 0]},
          {"name": "Portal", "components": [{"type": "BlackHole", "teg": "Machine",
            "blackHoleOutput": "#out", "objOffset": [0, 2, 0]}]})");
  auto* zone = Get<BlackHoleObjects>("Zone");
  zone->OnOverlapBegin(From("Crate"));
  zone->OnOverlapBegin(From("Gone"));
  zone->OnOverlapBegin(From("Lonely"));  // not a load
  EXPECT_EQ(zone->LoadCount(), 2u);
  // Gone is destroyed after the zone has counted it, so the portal meets a load that no longer
  // exists. The step lets the destruction finish first.
  host.world().Destroy(Obj("Gone"));
  host.Step(1);
  Get<BlackHole>("Portal")->OnOverlapBegin(From("Truck/Body"));
  // The body starts at (2, 1), 2 to the right of its parent at (0, 1). Putting it at the exit's
  // (50, 3) therefore leaves the parent at x 48.
  EXPECT_FLOAT_EQ(Obj("Truck/Body")->position().x, 50);
  EXPECT_FLOAT_EQ(Obj("Truck/Body")->position().y, 3);
  EXPECT_FLOAT_EQ(Obj("Truck")->position().x, 48);  // 2 left of its body
  EXPECT_FLOAT_EQ(Obj("Crate")->position().x, 50);
  // A load lands at the exit plus objOffset: 3 + 2 = 5.
  EXPECT_FLOAT_EQ(Obj("Crate")->position().y, 5);
  // A body without a parent is moved itself.
  Get<BlackHole>("Portal")->OnOverlapBegin(From("Lonely"));
  EXPECT_FLOAT_EQ(Obj("Lonely")->position().x, 50);
}

TEST_F(Mechanisms, BombRunsItsInRangeEventOnlyInsideTheZone) {
  for (bool leave : {false, true}) {
    Load(R"({"name": "Zone", "tag": "BombRange"},
            {"id": "log", "name": "Log", "components": [{"type": "ConsoleMessage", "delay": 1000}]},
            {"name": "Bomb", "position": [3, 0], "components": [{"type": "BombDestroy",
              "onDestroyInRange": [{"target": "#log", "operation": "Say", "argument": "boom in range"}]}]})");
    auto* bomb = Get<BombDestroy>("Bomb");
    bomb->OnOverlapBegin(From("Zone"));
    // The zone's end contact comes before the blast, so the event must stay silent although the
    // bomb was once in range.
    if (leave) bomb->OnOverlapEnd(From("Zone"));
    bomb->DestroyBomb();
    bomb->DestroyBomb();  // a second call in the same frame does nothing more
    host.Step(1);
    EXPECT_EQ(Said("boom in range"), leave ? 0 : 1) << "left the zone: " << leave;
    // The bomb goes away in both cases; leaving the zone affects just the event.
    EXPECT_EQ(Obj("Bomb"), nullptr);
  }
}

TEST_F(Mechanisms, TankCountsTenDropsThenTurnsSolidAndGrowsPerFrame) {
  Load(R"({"name": "Drop", "tag": "CementDrop"},
          {"id": "log", "name": "Log", "components": [{"type": "ConsoleMessage", "delay": 1000}]},
          {"name": "Tank", "components": [{"type": "BoxCollider2D", "isTrigger": true},
            {"type": "CementCollector", "maxCementDrops": 10, "maxYAxis": 2,
             "onFull": [{"target": "#log", "operation": "Say", "argument": "full"}]}]})");
  auto* tank = Get<CementCollector>("Tank");
  tank->SetActive(false);
  tank->OnOverlapBegin(From("Drop"));
  EXPECT_EQ(tank->CurrentDrops(), 0);  // off: nothing counts
  tank->SetActive(true);
  // Five of ten drops on a maxYAxis of 2 make a target height of 5 / 10 x 2 = 1, which the tank
  // already has.
  for (int i = 0; i < 5; ++i) tank->OnOverlapBegin(From("Drop"));
  host.Step(1);
  EXPECT_FLOAT_EQ(Obj("Tank")->localScale().y, 1);  // target 1 = minY: no growth
  tank->OnOverlapBegin(From("Drop"));
  host.Step(1);
  // The sixth drop raises the target to 6 / 10 x 2 = 1.2. The missing 0.2 is below the frame's
  // limit, so one frame covers it.
  EXPECT_NEAR(Obj("Tank")->localScale().y, 1.2f, 1e-5);  // target 1.2, at most 0.36 a frame
  // Brings the deliveries to twelve; the two beyond maxCementDrops must neither count nor run
  // onFull again.
  for (int i = 0; i < 6; ++i) tank->OnOverlapBegin(From("Drop"));
  host.Step(1);
  EXPECT_EQ(tank->CurrentDrops(), 10);
  EXPECT_EQ(Said("full"), 1);
  EXPECT_FALSE(Get<eng::BoxCollider2D>("Tank")->isTrigger());
  // The target is now 2, but one frame adds 0.6, to 1.8. The limit was 0.36 at six drops, so it
  // rises with the count. The next frame adds the remaining 0.2.
  EXPECT_NEAR(Obj("Tank")->localScale().y, 1.2f + 0.6f, 1e-5);
  host.Step(1);
  EXPECT_NEAR(Obj("Tank")->localScale().y, 2, 1e-5);
}

TEST_F(Mechanisms, ATankOfNoDropsIsRefusedByTheChecker) {
  // A maximum of zero must fail at load, with an error that names the field so the content's
  // author can find it.
  EXPECT_FALSE(host.LoadText(R"({"objects": [{"name": "Tank", "components": [
      {"type": "CementCollector", "maxCementDrops": 0}]}]})"));
  ASSERT_FALSE(host.errors().empty());
  EXPECT_NE(host.errors()[0].find("maxCementDrops"), std::string::npos) << host.errors()[0];
}

TEST_F(Mechanisms, OneSpoutStopsWhenTheTankIsFullAndDropsExpire) {
  Load(R"({"name": "Drop", "tag": "CementDrop"},
          {"id": "tank", "name": "Tank", "components": [{"type": "CementCollector", "maxCementDrops": 3}]},
          {"name": "Spout", "components": [{"type": "CementGenerator", "cementDrop": "mechanisms/cement-drop",
            "waitInstantiate": 0.5, "dropLifetime": 2, "collector": "#tank"}]})");
  auto* spout = Get<CementGenerator>("Spout");
  spout->StartCement();
  spout->StartCement();  // ignored: one spout
  host.Step(1);
  EXPECT_EQ(spout->DropsMade(), 1);  // the first at once
  // One second holds two more waits of 0.5 s, giving 1 + 2 = 3 drops; the two extra frames absorb
  // rounding. A second spout running beside the first would give more.
  host.Step(int(1.0f / host.frameTime) + 2);
  EXPECT_EQ(spout->DropsMade(), 3);  // one every half second, never two at a time
  auto* tank = Get<CementCollector>("Tank");
  // The tank has no collider here, so it fills by these three calls and not by the spout's own
  // drops.
  for (int i = 0; i < 3; ++i) tank->OnOverlapBegin(From("Drop"));
  ASSERT_TRUE(tank->IsFull());
  host.Step(int(1.0f / host.frameTime));
  int made = spout->DropsMade();
  // Allows one more drop than the three already made before the spout stops.
  EXPECT_LE(made, 4);
  EXPECT_FALSE(spout->Running());
  // Three seconds outlast the 2 s lifetime, so even a drop made just before the stop has expired.
  // Drops are children of the spout, which is why its child count shows them.
  host.Step(int(3.0f / host.frameTime));
  EXPECT_EQ(spout->DropsMade(), made);             // stopped
  EXPECT_EQ(Obj("Spout")->children().size(), 0u);  // and every drop gone after its 2 s
}

// One row of the breakage table: hits of the same speed given to a fresh crate, and the health
// expected afterwards.
struct HitCase {
  float speed;
  int hits;
  float health;  // left, -1 when broken
};

TEST_F(Mechanisms, BreakableObjectLosesHealthByHitSpeedAndBreaksOnce) {
  // Damage is 2.5 per unit of speed: speed 1 takes 10 to 7.5, speed 2 to 5, and a second hit at 2
  // uses up the rest. Speed 0.9 takes nothing, so hits that slow are ignored rather than scaled.
  const HitCase cases[] = {{0.9f, 1, 10}, {2, 1, 5}, {2, 2, -1}, {1, 1, 7.5f}};
  for (const HitCase& k : cases) {
    Load(R"({"name": "Hammer", "tag": "Destructer"},
            {"id": "log", "name": "Log", "components": [{"type": "ConsoleMessage", "delay": 1000}]},
            {"id": "bar", "name": "Bar", "components": [{"type": "LoadingBar", "percentage": 10}]},
            {"name": "Crate", "components": [{"type": "DestructObject", "health": 10, "loadingBar": "#bar",
              "destructTemplate": "effects/coin-burst",
              "onLow": [{"target": "#log", "operation": "Say", "argument": "low"}]}]})");
    auto* crate = Get<DestructObject>("Crate");
    auto* bar = Get<LoadingBar>("Bar");
    for (int i = 0; i < k.hits; ++i) crate->OnContactBegin(From("Hammer", {0, k.speed}));
    if (k.health < 0) {
      // The crate pointer is still used here because the object is not removed until the frame is
      // stepped; after that step it must not be touched.
      crate->OnContactBegin(From("Hammer", {0, k.speed}));  // same frame: no second break
      host.Step(1);
      EXPECT_EQ(Obj("Crate"), nullptr);
      EXPECT_EQ(Said("low"), 1);
      EXPECT_FLOAT_EQ(bar->percentage, 0);
    } else {
      EXPECT_FLOAT_EQ(crate->health, k.health) << "speed " << k.speed;
      // The bar is loaded at 10, so it reads 10 after the weak hit whether or not that hit writes
      // to it.
      EXPECT_FLOAT_EQ(bar->percentage, k.health == 10 ? 10 : k.health);
      EXPECT_EQ(Said("low"), 0);
    }
  }
}

TEST_F(Mechanisms, SpringForceFollowsUpForce) {
  EXPECT_EQ(SpringTrap::Push({0, 1}).x, 0);
  EXPECT_EQ(SpringTrap::Push({0, 1}).y, 10000);
  // A sideways part of 1 pushes 3000 the opposite way and leaves the upward push at 10000.
  EXPECT_EQ(SpringTrap::Push({1, 1}).x, -3000);
  EXPECT_EQ(SpringTrap::Push({1, 1}).y, 10000);
}

TEST_F(Mechanisms, StonesAreFlattenedThenCountedOnceAndTheCounterRunsOnce) {
  Load(R"({"id": "log", "name": "Log", "components": [{"type": "ConsoleMessage", "delay": 1000}]},
          {"name": "Counter", "components": [{"type": "StoneCounter", "invokeAfterCount": 3,
            "decrementOnLeaveTrig": true,
            "function": [{"target": "#log", "operation": "Say", "argument": "three stones"}]}]},
          {"name": "Gate", "components": [{"type": "StoneCounterIncrement"}]},
          {"name": "CountedStone", "tag": "stoneCounter"},
          {"name": "Stone", "tag": "StoneRoller", "scale": [1, 0.1, 1]},
          {"name": "Roller", "components": [{"type": "StoneRoller"}]})");
  auto* counter = Get<StoneCounter>("Counter");
  auto* gate = Get<StoneCounterIncrement>("Gate");
  auto* roller = Get<StoneRoller>("Roller");
  roller->OnContactBegin(From("Stone"));
  // Each contact takes 0.07 off the height: 0.1, then 0.03, then -0.04.
  EXPECT_NEAR(Obj("Stone")->localScale().y, 0.03f, 1e-6);
  roller->OnContactBegin(From("Stone"));
  EXPECT_NEAR(Obj("Stone")->localScale().y, -0.04f, 1e-6);
  EXPECT_EQ(counter->stones, 0);
  // The height was already below zero, so this contact counts the stone instead of flattening it.
  // The count was still 0 when the height first went negative.
  roller->OnContactBegin(From("Stone"));
  roller->OnContactBegin(From("Stone"));  // the same frame: counted once
  EXPECT_EQ(counter->stones, 1);
  host.Step(1);
  EXPECT_EQ(Obj("Stone"), nullptr);

  gate->OnOverlapBegin(From("CountedStone"));
  EXPECT_EQ(Said("three stones"), 0);
  // The gate counts entries, not separate stones: the same object entering twice takes the count
  // from 1 to 3.
  gate->OnOverlapBegin(From("CountedStone"));
  EXPECT_EQ(counter->stones, 3);
  host.Step(1);
  EXPECT_EQ(Said("three stones"), 1);
  // Leaving lowers the count because decrementOnLeaveTrig is set. Entering again brings it back to
  // 3, which must not run the function a second time.
  gate->OnOverlapEnd(From("CountedStone"));
  EXPECT_EQ(counter->stones, 2);
  gate->OnOverlapBegin(From("CountedStone"));
  host.Step(2);
  EXPECT_EQ(Said("three stones"), 1);  // once per level
}

TEST_F(Mechanisms, WallPiecesReplaceItsChildrenOnce) {
  Load(
      R"({"name": "Wall", "components": [{"type": "WallDestroyer", "destructTemplate": "level/end-crate"}],
           "children": [{"name": "A", "position": [0, 0.5]}, {"name": "B", "position": [0, 1.5]}]})");
  auto* wall = Get<WallDestroyer>("Wall");
  // Pieces are added as roots, not under the wall, so the root count is taken before the wall
  // falls. Its two children give two pieces, and the second call must add none.
  size_t roots = host.world().roots().size();
  wall->DestroyWall();
  wall->DestroyWall();
  host.Step(1);
  EXPECT_EQ(Obj("Wall")->children().size(), 0u);
  EXPECT_EQ(host.world().roots().size(), roots + 2);
}

TEST_F(Mechanisms, MagnetSnapsToItsHolder) {
  Load(R"({"name": "Magnet", "tag": "Magnet", "position": [1, 1]},
          {"name": "Other", "position": [1, 1]},
          {"name": "Holder", "position": [7, 4], "components": [{"type": "ContainerMagnet"}]})");
  auto* holder = Get<ContainerMagnet>("Holder");
  // Other stands at the same spot but lacks the Magnet tag, so it must stay where it is and print
  // nothing.
  holder->OnOverlapBegin(From("Other"));
  EXPECT_FLOAT_EQ(Obj("Other")->position().x, 1);
  holder->OnOverlapBegin(From("Magnet"));
  EXPECT_FLOAT_EQ(Obj("Magnet")->position().x, 7);
  EXPECT_FLOAT_EQ(Obj("Magnet")->position().y, 4);
  // One line for two contacts: just the magnet was detected.
  EXPECT_EQ(Said("Detect Object"), 1);
}

}  // namespace

namespace {

// Ten minutes of a spout with no tank to fill: drops keep coming and keep expiring, so the
// number of bodies stays bounded.
TEST(CementSpout, TenMinutesOfSpoutingKeepTheBodyCountBounded) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Ground", "layer": "Ground", "components": [{"type": "EdgeCollider2D",
      "points": [[-20, 10], [-20, 0], [20, 0], [20, 10]]}]},
    {"name": "Spout", "position": [0, 5], "components": [{"type": "CementGenerator",
      "cementDrop": "mechanisms/cement-drop", "waitInstantiate": 0.5, "dropLifetime": 8}]}]})"))
      << host.errors()[0];
  host.Step(1);
  eng::Object* spout = host.world().Find("Spout");
  spout->GetComponent<CementGenerator>()->StartCement();
  // Holds the largest number of live drops seen, sampled every 30 frames through the spout's
  // children.
  size_t most = 0;
  int frames = int(600.0f / host.frameTime);
  for (int i = 0; i < frames; i += 30) {
    host.Step(30);
    most = std::max(most, spout->children().size());
  }
  // 600 s at one drop per 0.5 s is about 1200; the lower bound leaves room for waits that end on
  // whole frames.
  EXPECT_GE(spout->GetComponent<CementGenerator>()->DropsMade(),
            1100);       // about two a second, to the frame
  EXPECT_LE(most, 17u);  // 8 s of drops at two a second, plus the one just made
  // Puts the peak in the report, so the figure can be read as well as checked.
  eng::Report::Set("spoutMostDrops", most);
}

}  // namespace
