/*
 * Runs the check command on the shipped content and on a scene written to the temporary folder,
 * then compares exit code and printed text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProgram.h"

namespace {

using test::Tavrolo;

TEST(CheckCommand, ShippedContentHasNoProblems) {
  auto [code, out] = Tavrolo("check " + std::string(TAVROLO_CONTENT_DIR));
  EXPECT_EQ(code, 0) << out;
}

TEST(CheckCommand, ReportsEveryProblemOfABrokenFileWithWhereItIs) {
  auto file = std::filesystem::temp_directory_path() / "tavrolo-broken-scene.json";
  // Both faults sit in one object, a text where a pair belongs and a misspelt field, so the
  // command passes only if it carries on after the first problem.
  std::ofstream(file) << R"({"objects": [{"name": "Truck", "children": [{"name": "Body",
      "components": [{"type": "Mover", "velocity": "fast"}, {"type": "Mover", "speeed": 1}]}]}]})";
  auto [code, out] = Tavrolo("check " + file.string());
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find(file.string() + ": Truck/Body: Mover.velocity: expected [x, y]"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Truck/Body: Mover.speeed: unknown field"), std::string::npos) << out;
  EXPECT_NE(out.find("2 problems in 1 file"), std::string::npos) << out;
  std::filesystem::remove(file);
}

}  // namespace
