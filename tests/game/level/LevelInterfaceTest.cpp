// The in-level interface as the player sees it, on the window shapes the game must serve: the
// smallest window, 720p, 4K, a 21:9 and a 9:16 one. Every control keeps to the safe area, none
// covers another, every button is drawn as a face of its role, no text is drawn below the least
// size, and dimmers reach the window's edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestSupport.h"
#include "engine/ui/UiTheme.h"

namespace {

using eng::Rect;
using eng::UiRole;
using Call = uitest::RecordingPainter::Call;

using uitest::FaceRole;
using uitest::Inside;
using uitest::Overlap;
using uitest::Same;

// The test parameter is the window size in pixels. The fixture sets it and the checks read it
// again through GetParam(), so the safe area and the dimmer are measured against the same window
// the level was laid out in.
class LevelInterface : public leveltest::LevelTest,
                       public ::testing::WithParamInterface<eng::Vec2> {
 protected:
  // The size is set before the level loads, so the interface is never built for another window. A
  // failed load is fatal here, and gtest then skips the test body but still runs TearDown.
  void SetUp() override {
    LevelTest::SetUp();
    eng::UiScreen::Size(GetParam());
    ASSERT_TRUE(host.LoadBuildIndex(1)) << host.errors()[0];  // S1L1: every control of a level
    host.Step(90);
  }
  // The window size is static and outlives the fixture, so it is put back for whichever test runs
  // next in this process.
  void TearDown() override {
    eng::UiScreen::Size(eng::UiScreen::kDefaultSize);
    LevelTest::TearDown();
  }

  // The result is a snapshot of one draw. It does not follow later steps, so a test draws again
  // after it changes the screen.
  uitest::RecordingPainter Draw() {
    uitest::RecordingPainter painter;
    host.world().GetSystem<eng::UiSystem>()->Draw(painter);
    return painter;
  }
  // The pointers lead into the current layout; collect them again after a step instead of keeping
  // them.
  std::vector<const eng::UiNode*> LiveControls() {
    std::vector<const eng::UiNode*> out;
    for (const eng::UiNode& node : eng::UiSystem::Current()->Layout()) {
      auto* control = node.object->GetComponent<eng::Selectable>();
      if (control && control->isActiveAndEnabled()) out.push_back(&node);
    }
    return out;
  }
  // A missing object is reported with its path and gives null. EXPECT is used because gtest's
  // ASSERT macros only work in functions that return void.
  const eng::UiNode* Node(const std::string& path) {
    eng::Object* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? eng::UiSystem::Current()->NodeOf(o) : nullptr;
  }

  // What holds on any screen of the level: controls in the safe area, apart, and drawn as faces;
  // text never below the least size.
  void ExpectTidy(const std::string& screen) {
    SCOPED_TRACE(screen);
    Rect safe = eng::UiTheme::SafeArea(GetParam());
    auto controls = LiveControls();
    // With no live control the loops below would check nothing and pass.
    ASSERT_FALSE(controls.empty());
    uitest::RecordingPainter drawn = Draw();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const eng::UiNode& a = *controls[i];
      EXPECT_TRUE(Inside(a.rect, safe)) << a.object->Path() << " leaves the safe area";
      // Starting at i + 1 compares each pair once and never a control with itself: four controls
      // make six comparisons.
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Overlap(a.rect, controls[j]->rect))
            << a.object->Path() << " covers " << controls[j]->object->Path();
      // Controls that are not buttons are checked for their place only. Any role but None will do
      // here; the tests name the exact ones.
      if (a.object->GetComponent<eng::Button>()) {
        EXPECT_NE(FaceRole(drawn, a.rect), UiRole::None) << a.object->Path() << " is not a face";
      }
    }
    int texts = 0;
    for (const Call& text : drawn.Of("text")) {
      ++texts;
      EXPECT_GE(text.size, eng::UiTheme::kMinTextPixels - 1e-3f) << text.text;
    }
    EXPECT_GT(texts, 0);
  }
};

TEST_P(LevelInterface, TheHudKeepsToTheSafeAreaInFacesOfItsRoles) {
  ExpectTidy("playing");
  uitest::RecordingPainter drawn = Draw();
  struct Case {
    const char* path;
    UiRole role;
  } cases[] = {{"LevelMenu/Canvas/PlayPanel/PauseButton", UiRole::Info},
               {"LevelMenu/Canvas/PlayPanel/HelpButton", UiRole::Info},
               {"LevelMenu/Canvas/PlayPanel/SkipButton", UiRole::Primary},
               {"LevelMenu/Canvas/PlayPanel/CoinCounter", UiRole::Panel},
               {"LevelMenu/Canvas/PlayPanel/Petrol", UiRole::Panel},
               {"Controls/Canvas/PreviousButton", UiRole::Info},
               {"Controls/Canvas/NextButton", UiRole::Info},
               {"Controls/Canvas/EyeButton", UiRole::Info}};
  for (const Case& c : cases) {
    const eng::UiNode* node = Node(c.path);
    ASSERT_NE(node, nullptr) << c.path;
    EXPECT_EQ(FaceRole(drawn, node->rect), c.role) << c.path;
  }
}

TEST_P(LevelInterface, PausedThePanelStandsOnADimmerThatFillsTheWindow) {
  // Controls left enabled behind the panel still count in ExpectTidy, so one lying under a panel
  // button fails the overlap check.
  MenuManager::Instance->PauseGame();
  host.Step(1);
  ExpectTidy("paused");
  uitest::RecordingPainter drawn = Draw();
  EXPECT_TRUE(uitest::DimsTheWholeWindow(drawn, GetParam()));
  EXPECT_EQ(FaceRole(drawn, Node("LevelMenu/Canvas/PausedPanel/ResumeButton")->rect), UiRole::Go);
  EXPECT_EQ(FaceRole(drawn, Node("LevelMenu/Canvas/PausedPanel/RestartButton")->rect),
            UiRole::Primary);
  EXPECT_EQ(FaceRole(drawn, Node("LevelMenu/Canvas/PausedPanel/Box")->rect), UiRole::Panel);
}

TEST_P(LevelInterface, AtTheEndNextIsTheGoButton) {
  // The panel is opened directly, without playing the level to its exit.
  MenuManager::Instance->ShowEndPanel();
  host.Step(1);
  ExpectTidy("level end");
  uitest::RecordingPainter drawn = Draw();
  EXPECT_TRUE(uitest::DimsTheWholeWindow(drawn, GetParam()));
  EXPECT_EQ(FaceRole(drawn, Node("LevelMenu/Canvas/EndPanel/NextLevelButton")->rect), UiRole::Go);
  EXPECT_EQ(FaceRole(drawn, Node("LevelMenu/Canvas/EndPanel/HomeButton")->rect), UiRole::Primary);
}

// An alert's buttons stand centred under its text whichever of them it shows; its X is a danger
// face.
TEST_P(LevelInterface, AnAlertCentresTheButtonsItShows) {
  const std::string box = "LevelMenu/AlertWindow/AlertArt/Box/";
  struct Case {
    const char* name;
    // Null stands for an alert opened with ShowAlert(0) instead of a method of its own.
    void (AlertManager::*open)();
    std::vector<std::string> buttons;
  } cases[] = {{"help", &AlertManager::ShowHelpAlert, {"AlertHelpVideoButton", "AlertSkipButton"}},
               {"skip", nullptr, {"AlertSkipButton"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlertManager* alerts = AlertManager::Instance;
    ASSERT_NE(alerts, nullptr);
    if (c.open)
      (alerts->*c.open)();
    else
      alerts->ShowAlert(0);
    host.Step(1);
    ExpectTidy(c.name);
    uitest::RecordingPainter drawn = Draw();
    EXPECT_TRUE(uitest::DimsTheWholeWindow(drawn, GetParam()));
    // The prefix ends in a slash for joining button names; dropping that last character gives the
    // path of the box itself.
    float middle = Node(box.substr(0, box.size() - 1))->rect.Center().x;
    float left = 1e9f, right = -1e9f, y = Node(box + c.buttons[0])->rect.y;
    for (const std::string& name : c.buttons) {
      const eng::UiNode* node = Node(box + name);
      ASSERT_NE(node, nullptr);
      left = std::min(left, node->rect.x);
      right = std::max(right, node->rect.x + node->rect.w);
      EXPECT_NEAR(node->rect.y, y, 0.5f) << name << " is in another row";
    }
    // The outer edges of the whole row are averaged. Buttons spanning 100 to 200 and 220 to 320
    // centre on 210, so a gap kept for a hidden button would shift the result and fail.
    EXPECT_NEAR((left + right) / 2, middle, 0.5f);
    EXPECT_EQ(FaceRole(drawn, Node(box + "AlertCloseButton")->rect), UiRole::Danger);
    // Both cases share one loaded level, so the alert is closed and a frame run before the next
    // opens.
    alerts->CloseAlert();
    host.Step(1);
  }
}

// Each size added here runs all four tests above.
INSTANTIATE_TEST_SUITE_P(Windows, LevelInterface,
                         ::testing::Values(eng::Vec2{480, 270}, eng::Vec2{1280, 720},
                                           eng::Vec2{3840, 2160}, eng::Vec2{2560, 1080},
                                           eng::Vec2{720, 1280}),
                         [](const auto& info) {
                           // gtest allows only letters, digits and underscores in these names. The
                           // cast to int gives 1280x720, where a float would print a decimal
                           // point.
                           return std::to_string(int(info.param.x)) + "x" +
                                  std::to_string(int(info.param.y));
                         });

}  // namespace
