/*
 * Follows a scene change from the request, through a fade played by an Animator, to the switch
 * itself. The fixture opens a Home scene with two levels behind it and records each
 * activeSceneChanged event, so a test can see both when the scene changed and how often. Time
 * moves forward through Run and Step, and the fade is observed through the alpha of its image.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BootTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/ui/UIImage.h"
#include "game/core/SceneChanger.h"

namespace {

using boottest::SceneOf;

constexpr const char* kFader = R"({"template":"ui/scene-fader"})";

class SceneChangerTest : public boottest::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    changes_ = world().activeSceneChanged.Add(
        [this](int index, const std::string& name) { changes.emplace_back(index, name); });
  }
  void TearDown() override {
    world().activeSceneChanged.Remove(changes_);
    BootTest::TearDown();
  }
  // Opening Home may itself report a change, so the list is cleared after it and counts later
  // changes alone.
  void StartWith(const std::string& homeFader) {
    SetScenes(
        {{"Home", SceneOf({homeFader})}, {"S1L1", SceneOf({kFader})}, {"S1L2", SceneOf({kFader})}});
    Open(0);
    changes.clear();
    host->Step(1);
  }
  int Active() { return world().activeScene().buildIndex; }
  // Gives -1 when the scene has no fade object, a value that no real alpha check here accepts.
  float FadeAlpha() {
    eng::Object* fade = world().Find("SceneFader/Fade");
    return fade ? fade->GetComponent<eng::UIImage>()->color.a : -1.f;
  }

  std::vector<std::pair<int, std::string>> changes;
  eng::Event<int, const std::string&>::Id changes_ = 0;
};

// At 0.4 s the 0.5 s fade is still running, so Home stays active under a mostly opaque image. The
// next 0.2 s take it past the end. The new scene has its own fader, which starts clear again.
TEST_F(SceneChangerTest, TheSceneChangesOnlyWhenTheFadeHasEnded) {
  StartWith(kFader);
  ASSERT_NE(SceneChanger::Instance, nullptr);
  SceneChanger* home = SceneChanger::Instance;
  EXPECT_FLOAT_EQ(FadeAlpha(), 0.f);

  home->LoadScene(1);
  Run(0.4f);  // the fade lasts 0.5 s
  EXPECT_EQ(Active(), 0);
  EXPECT_GT(FadeAlpha(), 0.6f);
  EXPECT_TRUE(changes.empty());

  Run(0.2f);
  EXPECT_EQ(Active(), 1);
  EXPECT_EQ(changes, (std::vector<std::pair<int, std::string>>{{1, "S1L1"}}));
  ASSERT_NE(SceneChanger::Instance, nullptr);
  EXPECT_NE(SceneChanger::Instance, home) << "the new scene brings its own changer";
  EXPECT_FLOAT_EQ(FadeAlpha(), 0.f);
}

// The second request comes 0.2 s into the fade. One change in total shows that scene 1 was
// dropped, not opened on the way.
TEST_F(SceneChangerTest, ASecondRequestDuringTheFadeReplacesTheScene) {
  StartWith(kFader);
  SceneChanger::Instance->LoadScene(1);
  Run(0.2f);
  SceneChanger::Instance->LoadScene(2);
  Run(1.f);
  EXPECT_EQ(Active(), 2);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(SceneChangerTest, TheFadeRunsWhileTheGameIsPaused) {
  StartWith(kFader);
  // With a time scale of 0, a fade driven by game time would stand still and the change would
  // never come.
  world().time.timeScale = 0;
  SceneChanger::Instance->LoadScene(1);
  Run(1.f);
  EXPECT_EQ(Active(), 1);
  world().time.timeScale = 1;
}

TEST_F(SceneChangerTest, WithoutAFadeThatCanPlayTheSceneStillChanges) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no animator", R"({"name":"Changer","components":[{"type":"SceneChanger"}]})"},
      {"animator switched off",
       R"({"id":"f","name":"Changer","components":[
           {"type":"Animator","controller":"anim/fade.json","enabled":false},
           {"type":"SceneChanger","animator":"#f"}]})"},
  };
  for (const auto& [name, changer] : cases) {
    SCOPED_TRACE(name);
    // A new run needs its own subscription to the event before StartWith opens the scene.
    NewRun();
    changes_ = world().activeSceneChanged.Add(
        [this](int index, const std::string& scene) { changes.emplace_back(index, scene); });
    StartWith(changer);
    SceneChanger::Instance->LoadScene(2);
    // One frame is enough, since there is no fade to wait for.
    host->Step(1);
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_TRUE(ConsoleMentions("changing scene without it"));
  }
}

}  // namespace
