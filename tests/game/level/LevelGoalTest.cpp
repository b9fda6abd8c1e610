#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/machines/CarInputManager.h"
#include "game/machines/VehicleNameTag.h"

namespace {

class LevelGoal : public leveltest::LevelTest, public ::testing::WithParamInterface<int> {
 protected:
  void Open(int buildIndex) {
    ASSERT_TRUE(host.LoadBuildIndex(buildIndex)) << host.errors()[0];
    host.Step(90);  // the start camera has blended in and settled
  }
  // Levels not built yet play as the placeholder, which has no vehicles and no exit.
  bool Built(int buildIndex) { return host.world().buildList()[std::size_t(buildIndex)].built; }
};

bool Overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The exit's post, flag and sign, in window pixels as the start camera shows them (not the halo
// drawn behind the level around it, which may pass under a control).
eng::Rect ExitOnScreen(eng::Object* exit, const eng::Camera& camera) {
  eng::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  auto take = [&](eng::Vec2 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  };
  std::vector<eng::Collider2D*> colliders;
  exit->GetComponentsInChildren<eng::Collider2D>(colliders, true);
  for (auto* collider : colliders) {
    auto b = collider->bounds();
    take(b.min);
    take(b.max);
  }
  std::vector<eng::Renderer*> renderers;
  exit->GetComponentsInChildren<eng::Renderer>(renderers, true);
  for (auto* renderer : renderers) {
    eng::Vec2 c;
    float r = 0;
    if (renderer->sortingOrder < 0 || !renderer->WorldBounds(c, r)) continue;
    take(c - eng::Vec2{r, r});
    take(c + eng::Vec2{r, r});
  }
  eng::Vec2 a = camera.WorldToScreen(lo), b = camera.WorldToScreen(hi);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

// The level's goal is never under a stick or a button where the level opens.
TEST_P(LevelGoal, TheExitIsNotUnderAnOnScreenControlAtTheStart) {
  if (!Built(GetParam())) GTEST_SKIP() << "not built yet";
  Open(GetParam());
  eng::Object* exit = Find("Exit");
  ASSERT_NE(exit, nullptr);
  eng::Camera* camera = eng::Camera::main();
  ASSERT_NE(camera, nullptr);
  eng::Rect goal = ExitOnScreen(exit, *camera);
  ASSERT_GT(goal.w, 0);
  int controls = 0;
  for (const eng::UiNode& node : eng::UiSystem::Current()->Layout()) {
    auto* control = node.object->GetComponent<eng::Selectable>();
    if (!control || !control->isActiveAndEnabled()) continue;
    ++controls;
    EXPECT_FALSE(Overlap(goal, node.rect)) << node.object->Path() << " covers the exit";
  }
  EXPECT_GT(controls, 0);
}

// The driven vehicle is named above it when the level opens and after each switch, for a moment.
TEST_P(LevelGoal, TheActiveVehicleIsNamedBrieflyOnEachSwitch) {
  if (!Built(GetParam())) GTEST_SKIP() << "not built yet";
  ASSERT_TRUE(host.LoadBuildIndex(GetParam())) << host.errors()[0];
  host.Step(1);
  auto* tag = Find("Controls/VehicleNameTag")->GetComponent<VehicleNameTag>();
  ASSERT_NE(tag, nullptr);
  auto* text = tag->GetComponent<eng::TextRenderer>();
  EXPECT_TRUE(text->enabled());
  auto* cars = CarInputManager::Instance;
  ASSERT_NE(cars, nullptr);
  EXPECT_EQ(text->text, DisplayName(cars->currentMachineController->vehicleName));
  host.Step(int(tag->showSeconds * 60) + 2);
  EXPECT_FALSE(text->enabled());

  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(
      R"({"events": [{"frame": )" + std::to_string(host.frame()) + R"(, "press": "NextButton"}]})",
      host.frameTime, error))
      << error;
  host.SetScript(std::move(script));
  host.Step(2);
  // The next vehicle; a level of one vehicle switches to that same one again.
  ASSERT_EQ(CarInputManager::Instance->currentMachineIndex, cars->cars.size() > 1 ? 1 : 0);
  EXPECT_TRUE(text->enabled());
  EXPECT_EQ(text->text,
            DisplayName(CarInputManager::Instance->currentMachineController->vehicleName));
  // It stands above the vehicle it names.
  eng::Object* body = CarInputManager::Instance->currentMachineController->object();
  if (auto* cam = CarInputManager::Instance->currentMachineController->virtualCamera.get())
    if (cam->follow) body = cam->follow.get();
  EXPECT_NEAR(tag->object()->position().x, body->position().x, 0.01);
  EXPECT_GT(tag->object()->position().y, body->position().y);
}

// Where the level opens, the driven vehicle's name is not hidden under Pim's hint or a control.
TEST_P(LevelGoal, TheVehiclesNameIsNotUnderTheInterface) {
  if (!Built(GetParam())) GTEST_SKIP() << "not built yet";
  Open(GetParam());
  auto* tag = Find("Controls/VehicleNameTag")->GetComponent<VehicleNameTag>();
  ASSERT_NE(tag, nullptr);
  ASSERT_TRUE(tag->Showing());
  eng::Camera* camera = eng::Camera::main();
  ASSERT_NE(camera, nullptr);
  // The plate: as tall as the text and its margins, and at least a short name wide.
  eng::Vec2 middle = tag->object()->position().xy();
  eng::Vec2 at = camera->WorldToScreen(middle);
  float perMetre = at.y - camera->WorldToScreen(middle + eng::Vec2{0, 1}).y;
  float half = tag->GetComponent<eng::TextRenderer>()->fontSize * 0.85f * perMetre;
  eng::Rect name{at.x - 2 * half, at.y - half, 4 * half, 2 * half};
  for (const eng::UiNode& node : eng::UiSystem::Current()->Layout()) {
    auto* control = node.object->GetComponent<eng::Selectable>();
    bool hint = node.object->name == "Guide" && node.object->activeInHierarchy();
    if (!hint && !(control && control->isActiveAndEnabled())) continue;
    EXPECT_FALSE(Overlap(name, node.rect)) << node.object->Path() << " hides the vehicle's name";
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelGoal, ::testing::Range(1, 21),
                         [](const auto& info) { return "S1L" + std::to_string(info.param); });

}  // namespace
