// Presses on the world: the interface takes its own first, then the topmost solid collider
// under the point hears OnPress, with its ancestors.
#include <gtest/gtest.h>

#include "../ui/UiTestSupport.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Collider2D.h"
#include "engine/press/WorldPress.h"
#include "engine/render/Camera.h"

namespace {

using eng::Vec2;

struct PressLog : eng::Component {
  std::vector<std::string>* log = nullptr;
  void OnPress(const eng::Press& p) override {
    log->push_back(object()->name + "<" + p.object.get()->name);
  }
};

using WorldPress = uitest::UiTest;

// A camera at the origin (half height 5: 72 pixels a unit). Crate (order 1) and Lid (order 3)
// overlap at x 0..1; a trigger Zone covers everything; Wall sits under a button at the top.
const char* kScene = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "size": 5}]},
  {"name": "Zone", "components": [{"type": "BoxCollider2D", "size": [20, 10], "isTrigger": true}]},
  {"name": "Crate", "position": [-1, 0, 0], "components": [
     {"type": "BoxCollider2D", "size": [4, 2]},
     {"type": "ShapeRenderer", "shape": "Box", "size": [4, 2], "sortingOrder": 1}],
   "children": [{"name": "Handle", "position": [-1.5, 0, 0],
                 "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5]}]}]},
  {"name": "Lid", "position": [1, 0, 0], "components": [
     {"type": "BoxCollider2D", "size": [2, 2]},
     {"type": "ShapeRenderer", "shape": "Box", "size": [2, 2], "sortingOrder": 3}]},
  {"name": "Wall", "position": [0, 4, 0], "components": [{"type": "BoxCollider2D", "size": [10, 1]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Btn", "components": [)"
                     R"({"type": "UIRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
      "pivot": [0.5, 1], "anchoredPosition": [0, 0], "sizeDelta": [400, 100]},
      {"type": "UIImage"}, {"type": "Button"}]}]}
]})";

class WorldPressTest : public WorldPress {
 protected:
  void SetUp() override {
    WorldPress::SetUp();
    Load(kScene);
    for (const char* n : {"Crate", "Crate/Handle", "Lid", "Wall", "Zone"}) {
      auto* l = Find(n)->AddComponent<PressLog>();
      l->log = &log;
    }
  }
  Vec2 Pixel(Vec2 world) { return eng::Camera::main()->WorldToScreen(world); }
  std::vector<std::string> log;
};

TEST_F(WorldPressTest, ThePressGoesToTheColliderDrawnInFront) {
  Tap(Pixel({0.5f, 0}));  // Crate and Lid overlap here; Lid draws at order 3
  EXPECT_EQ(log, (std::vector<std::string>{"Lid<Lid"}));
  log.clear();
  Tap(Pixel({-2, 0.5f}));  // Crate alone
  EXPECT_EQ(log, (std::vector<std::string>{"Crate<Crate"}));
}

TEST_F(WorldPressTest, AChildsPressAlsoReachesItsAncestorsNearestFirst) {
  // Handle has no renderer of its own: it draws (and ranks) as its parent Crate does.
  Tap(Pixel({-2.5f, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"Handle<Handle", "Crate<Handle"}));
}

TEST_F(WorldPressTest, TriggersEmptyGroundAndInterfaceControlsTakeNothing) {
  Tap(Pixel({6, -3}));  // only the trigger zone is here
  Tap(Pixel({0, 4}));   // Wall, but under the button
  EXPECT_TRUE(log.empty()) << log[0];
  Tap(Pixel({4, 4}));  // Wall beside the button
  EXPECT_EQ(log, (std::vector<std::string>{"Wall<Wall"}));
}

TEST_F(WorldPressTest, AHeldTouchPressesOnceAndASwitchedOffColliderIsPassedOver) {
  Down(Pixel({1.5f, 0}));
  Move(Pixel({1.6f, 0}));
  host.Step(3);
  Up(Pixel({1.6f, 0}));
  EXPECT_EQ(log.size(), 1u);
  log.clear();
  Find("Lid")->GetComponent<eng::Collider2D>()->enabled(false);
  host.Step(1);
  Tap(Pixel({0.5f, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"Crate<Crate"}));
}

TEST_F(WorldPressTest, ScriptsTapAWorldPointOrAnObjectAndNameWhatIsMissing) {
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(R"({"events": [{"frame": 0, "tapWorld": [-2, 0.5]},
      {"frame": 2, "tapObject": "Lid"}, {"frame": 4, "tapObject": "Nothing"}]})",
                           1 / 60.f, error))
      << error;
  std::vector<std::string> problems;
  for (long f = 0; f < 6; ++f) {
    script.Apply(f, problems);
    host.Step(1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"Crate<Crate", "Lid<Lid"}));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("no object \"Nothing\""), std::string::npos);
  EXPECT_FALSE(script.Parse(R"({"events": [{"frame": 0, "tapWorld": [1]}]})", 1 / 60.f, error));
  EXPECT_NE(error.find("tapWorld"), std::string::npos);
}

}  // namespace
