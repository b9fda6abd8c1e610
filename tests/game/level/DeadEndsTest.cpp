#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "LevelTestSupport.h"
#include "engine/core/Report.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Button.h"
#include "support/DemoLevel.h"

namespace {

class DeadEnds : public leveltest::LevelTest {
 protected:
  void Play(const std::string& events, int frames) {
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(R"({"events": [)" + events + "]}", host.frameTime, error)) << error;
    host.SetScript(std::move(script));
    host.Step(frames);
    EXPECT_TRUE(host.inputProblems().empty()) << host.inputProblems()[0];
  }
};

struct WayOut {
  const char* name;
  const char* events;
};

class PlaceholderWayOut : public DeadEnds, public ::testing::WithParamInterface<WayOut> {};

// A level not built yet (reached with --scene 3, say) says so and leads home.
TEST_P(PlaceholderWayOut, TheUnbuiltLevelSaysWhatItIsAndLeadsHome) {
  ASSERT_TRUE(host.LoadBuildIndex(21)) << host.errors()[0];  // season 2 is not built yet
  ASSERT_FALSE(host.world().activeScene().built);
  host.Step(1);
  EXPECT_EQ(Text("Canvas/Title"), "This level is not built yet");
  Play(GetParam().events, 90);
  EXPECT_EQ(host.world().activeScene().buildIndex, 0);
  // The back key goes through the stack (one press, one action), not a button of its own.
  if (std::string(GetParam().name) == "BackKey") {
    EXPECT_EQ(eng::Report::Data()["back"][0]["did"], "ran the top action");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PlaceholderWayOut,
    ::testing::Values(WayOut{"HomeButton", R"({"frame": 5, "press": "HomeButton"})"},
                      WayOut{"BackKey", R"({"frame": 5, "key": "Escape", "down": true},
                                          {"frame": 6, "key": "Escape", "down": false})"}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndOf {
  const char*
      file;  // a demonstration level whose next-level button goes to a built or unbuilt scene
  int buildIndex;
  const char* nextLabel;
};

class EndPanelNext : public DeadEnds, public ::testing::WithParamInterface<EndOf> {};

// The end panel's next-level button says where it goes: home after the last level made so far.
TEST_P(EndPanelNext, TheNextButtonSaysHomeAfterTheLastBuiltLevel) {
  const EndOf& p = GetParam();
  ASSERT_TRUE(demolevel::Load(host, p.file, p.buildIndex, "S1L" + std::to_string(p.buildIndex)))
      << eng::Text(host.loadErrors());
  Play(R"({"frame": 10, "press": "SkipButton"}, {"frame": 11, "press": "AlertSkipButton"})", 14);
  ASSERT_TRUE(Active("LevelMenu/Canvas/EndPanel"));
  EXPECT_EQ(Text("LevelMenu/Canvas/EndPanel/NextLevelButton/Text"), GetParam().nextLabel);
}

INSTANTIATE_TEST_SUITE_P(Levels, EndPanelNext,
                         // The drive demonstration leads on to S1L2, the refuel one to S2L1.
                         ::testing::Values(EndOf{demolevel::kDrive, 1, "Next"},
                                           EndOf{demolevel::kRefuel, 3, "Home"}),
                         [](const auto& info) {
                           return "S1L" + std::to_string(info.param.buildIndex);
                         });

// Every scene a home-screen button loads is a built one.
TEST_F(DeadEnds, TheHomeButtonsLeadOnlyToBuiltScenes) {
  ASSERT_TRUE(host.LoadBuildIndex(0)) << host.errors()[0];
  host.Step(1);
  const auto& scenes = host.world().buildList();
  int targets = 0;
  for (eng::Button* button : host.world().FindObjectsOfType<eng::Button>(true))
    for (auto& entry : button->onClick.entries) {
      if (!entry.op || entry.op->name != "LoadScene") continue;
      ASSERT_TRUE(std::holds_alternative<int>(entry.argument)) << button->object()->name;
      int index = std::get<int>(entry.argument);
      ASSERT_TRUE(index >= 0 && index < int(scenes.size())) << button->object()->name;
      EXPECT_TRUE(scenes[index].built) << button->object()->name << " loads " << index;
      ++targets;
    }
  EXPECT_GT(targets, 0);
}

}  // namespace
