/*
 * Runs scene changes through the real frame loop and checks what the wipe shows and when the
 * active scene switches. Each test builds a small list of scenes from text, opens home, asks the
 * current SceneChanger for another scene and then steps the host by a known number of frames. Two
 * sources are read afterwards: the fader's objects and animator state in the live world, and a
 * list filled by the world's activeSceneChanged event. Since every loaded scene brings its own
 * changer and fader, both are looked up afresh and not kept across a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BootTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/input/InputScript.h"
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
  // The handler comes off first because the base TearDown destroys the host, and world() has
  // nothing to return after that.
  void TearDown() override {
    world().activeSceneChanged.Remove(changes_);
    BootTest::TearDown();
  }
  // The list is cleared after home opens, so a test counts just the changes it asks for. The
  // single step lets the scene start but leaves the wipe still opening.
  void StartWith(const std::string& homeFader) {
    SetScenes(
        {{"Home", SceneOf({homeFader})}, {"S1L1", SceneOf({kFader})}, {"S1L2", SceneOf({kFader})}});
    Open(0);
    changes.clear();
    host->Step(1);
  }
  int Active() { return world().activeScene().buildIndex; }
  eng::Animator* Wipe() {
    eng::Object* fade = world().Find("SceneFader/Fade");
    return fade ? fade->GetComponent<eng::Animator>() : nullptr;
  }
  // How far a piece of the wipe reaches across the screen (0 gone, 1 all the way).
  float Reach(const std::string& piece) {
    // A missing piece gives -1 and not 0, so Clear() fails when the fader is absent instead of
    // passing for a wipe that has gone.
    eng::Object* o = world().Find("SceneFader/Fade/" + piece);
    return o ? o->localScale().x : -1.f;
  }
  bool Clear() {
    eng::Object* logo = world().Find("SceneFader/Fade/Logo");
    return Reach("WipeIn") == 0 && Reach("WipeInEdge") == 0 && Reach("WipeOut") == 0 &&
           Reach("WipeOutEdge") == 0 && logo && logo->GetComponent<eng::UIImage>()->color.a == 0;
  }

  std::vector<std::pair<int, std::string>> changes;
  eng::Event<int, const std::string&>::Id changes_ = 0;
};

TEST_F(SceneChangerTest, TheSceneChangesBehindTheClosedWipeAndTheNextOneOpensFromIt) {
  StartWith(kFader);
  ASSERT_NE(SceneChanger::Instance, nullptr);
  SceneChanger* home = SceneChanger::Instance;
  Run(0.5f);  // every scene opens from the wipe, in at most half a second
  EXPECT_TRUE(Wipe()->IsInState("Idle"));
  EXPECT_TRUE(Clear());

  home->LoadScene(1);
  Run(0.3f);  // the wipe closes in 0.45 s
  EXPECT_EQ(Active(), 0);
  EXPECT_TRUE(Wipe()->IsInState("FadeOut"));
  EXPECT_GT(Reach("WipeIn"), 0.6f);
  EXPECT_TRUE(changes.empty());

  // 0.3 s is 9 frames and 0.2 s is 6 more, so 15 frames or 0.5 s have passed: just beyond the 0.45
  // s close.
  Run(0.2f);
  EXPECT_EQ(Active(), 1);
  EXPECT_EQ(changes, (std::vector<std::pair<int, std::string>>{{1, "S1L1"}}));
  ASSERT_NE(SceneChanger::Instance, nullptr);
  // The scene that held `home` has been replaced, so the pointer is compared here and must not be
  // followed.
  EXPECT_NE(SceneChanger::Instance, home) << "the new scene brings its own changer";
  EXPECT_TRUE(Wipe()->IsInState("Reveal"));
  EXPECT_GT(Reach("WipeOut"), 0.9f) << "the new scene starts behind the wipe";

  Run(0.45f);
  EXPECT_TRUE(Wipe()->IsInState("Idle"));
  EXPECT_TRUE(Clear());
}

TEST_F(SceneChangerTest, TheWipeNeverTakesATap) {
  // A button over the whole screen, under the fader: a tap while the wipe opens and while it
  // closes still reaches it.
  const std::string button = R"({"name":"Pad","components":[
      {"type":"Canvas","referenceResolution":[1280,720]}],"children":[
      {"name":"Whole","components":[{"type":"UIRect","anchorMin":[0,0],"anchorMax":[1,1]},
        {"type":"Button","onClick":[{"target":"#a","operation":"SetActive","argument":false},
                                    {"target":"#b","operation":"SetActive","argument":true}]}]}]})";
  SetScenes({{"Home", SceneOf({kFader, button, R"({"name":"Marks","children":[
                               {"id":"a","name":"Opening"},{"id":"b","name":"Closing","active":false}]})"})},
             {"S1L1", SceneOf({kFader})}});
  Open(0);
  // The script counts in the host's own frames, so the tap is placed on the one after the current
  // frame, at the centre of the 1280x720 canvas.
  auto tapSoon = [this] {
    eng::InputScript tap;
    std::string error;
    std::string at = std::to_string(host->frame() + 1);
    ASSERT_TRUE(tap.Parse(R"({"events":[{"frame":)" + at + R"(,"tap":[640,360]}]})",
                          host->frameTime, error))
        << error;
    host->SetScript(std::move(tap));
  };
  eng::Object* marks = world().Find("Marks");
  ASSERT_NE(marks, nullptr);
  tapSoon();
  host->Step(3);
  EXPECT_TRUE(Wipe()->IsInState("Reveal"));
  EXPECT_FALSE(marks->FindChild("Opening")->activeSelf());
  Run(0.5f);
  ASSERT_TRUE(Wipe()->IsInState("Idle"));
  SceneChanger::Instance->LoadScene(1);
  // Two frames to get the close going and three for the tap make about 0.17 s, well inside the
  // 0.45 s close, so the state is still FadeOut.
  host->Step(2);
  tapSoon();
  host->Step(3);
  EXPECT_TRUE(Wipe()->IsInState("FadeOut"));
  EXPECT_TRUE(marks->FindChild("Closing")->activeSelf());
}

TEST_F(SceneChangerTest, ASecondRequestDuringTheFadeReplacesTheScene) {
  StartWith(kFader);
  SceneChanger::Instance->LoadScene(1);
  // 6 frames in, the wipe has not closed yet. The single recorded change shows that scene 1 was
  // never opened on the way to scene 2.
  Run(0.2f);
  SceneChanger::Instance->LoadScene(2);
  Run(1.f);
  EXPECT_EQ(Active(), 2);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(SceneChangerTest, TheFadeRunsWhileTheGameIsPaused) {
  StartWith(kFader);
  // With game time stopped, the change can come only if the fade runs on time that ignores
  // timeScale.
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
    NewRun();
    // NewRun replaced the world, and the handler added in SetUp went with it. Overwriting changes_
    // also makes TearDown remove the handler from the world that is alive then.
    changes_ = world().activeSceneChanged.Add(
        [this](int index, const std::string& scene) { changes.emplace_back(index, scene); });
    StartWith(changer);
    SceneChanger::Instance->LoadScene(2);
    // One frame is enough here: with no fade to wait for, the change happens within the frame that
    // follows the request.
    host->Step(1);
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_TRUE(ConsoleMentions("changing scene without it"));
  }
}

}  // namespace
