// The back key in recorded headless runs of the real content: level 1 pauses and resumes, the
// mini-games go home through the fade.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunProgram.h"

namespace {

// Escape pressed (and let go the next frame) at each of these frames.
std::string EscapeScript(std::initializer_list<int> frames) {
  nlohmann::json events = nlohmann::json::array();
  for (int f : frames) {
    events.push_back({{"frame", f}, {"key", "Escape"}, {"down", true}});
    events.push_back({{"frame", f + 1}, {"key", "Escape"}, {"down", false}});
  }
  auto path = std::filesystem::temp_directory_path() /
              ("tavrolo-back-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  std::ofstream(path) << nlohmann::json{{"events", events}}.dump();
  return path.string();
}

nlohmann::json RunHeadless(const std::string& args) {
  return test::HeadlessReport("--content " + std::string(TAVROLO_CONTENT_DIR) + " " + args);
}

TEST(BackKeyRun, InLevelOneEscapePausesAndEscapeAgainResumes) {
  std::string script = EscapeScript({30, 60});
  // Stopped while paused: the game clock stood still from frame 30.
  nlohmann::json paused = RunHeadless("--scene 1 --frames 50 --input " + script);
  ASSERT_EQ(paused["report"]["back"].size(), 1u) << paused.dump();
  EXPECT_EQ(paused["report"]["back"][0]["did"], "paused");
  EXPECT_EQ(paused["report"]["back"][0]["timeScale"], 0);

  nlohmann::json resumed = RunHeadless("--scene 1 --frames 120 --input " + script);
  const auto& back = resumed["report"]["back"];
  ASSERT_EQ(back.size(), 2u) << resumed.dump();
  EXPECT_EQ(back[1]["did"], "ran the top action");
  EXPECT_EQ(back[1]["timeScale"], 1);
  // Paused for the 30 frames between the presses, running for the other 90.
  EXPECT_NEAR(resumed["gameSeconds"].get<double>(), 90.0 / 60.0, 2.0 / 60.0);
  std::filesystem::remove(script);
}

TEST(BackKeyRun, InTheMiniGamesEscapeGoesHome) {
  std::string script = EscapeScript({30});
  nlohmann::json run = RunHeadless("--scene 81 --frames 150 --input " + script);
  ASSERT_EQ(run["report"]["back"].size(), 1u) << run.dump();
  EXPECT_EQ(run["report"]["back"][0]["did"], "home from the mini-games");
  EXPECT_EQ(run["scene"]["index"], 0);
  const auto& changes = run["sceneChanges"];
  ASSERT_EQ(changes.size(), 2u);
  // Through the fade: home loads some frames after the press, not in the same one.
  EXPECT_GT(changes[1]["frame"].get<int>(), 31);
  std::filesystem::remove(script);
}

}  // namespace
