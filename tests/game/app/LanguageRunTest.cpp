#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json RunHeadless(const std::string& args) {
  return test::HeadlessReport("--content " + std::string(TAVROLO_CONTENT_DIR) + " " + args);
}

// Two runs of the program on one data folder: French chosen on the first home visit is on screen
// the frame after, and the next run starts in French without asking again.
TEST(LanguageRun, FrenchChosenInOneRunIsTheLanguageOfTheNext) {
  fs::path dir = fs::temp_directory_path() / ("tavrolo-language-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "choose-french.json";
  // The chooser comes once the loading overlay has gone (at most 7 s).
  std::ofstream(script) << R"({"events": [{"frame": 450, "press": "LanguageFrench"}]})";
  std::string data = " --data-dir " + (dir / "data").string();

  nlohmann::json first = RunHeadless("--frames 460 --input " + script.string() + data);
  const nlohmann::json& home = first["report"]["home"];
  ASSERT_EQ(home.size(), 1u) << first.dump();
  EXPECT_EQ(home[0]["languageChooser"], true);
  EXPECT_EQ(home[0]["language"], "English");
  ASSERT_EQ(first["report"]["language"].size(), 1u) << first.dump();
  EXPECT_EQ(first["report"]["language"][0]["shown"], "French");
  EXPECT_EQ(first["report"]["language"][0]["sample"], "Jouer");

  nlohmann::json second = RunHeadless("--frames 30" + data);
  const nlohmann::json& again = second["report"]["home"];
  ASSERT_EQ(again.size(), 1u) << second.dump();
  EXPECT_EQ(again[0]["languageChooser"], false);
  EXPECT_EQ(again[0]["language"], "French");
  fs::remove_all(dir);
}

}  // namespace
