#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IoTestSupport.h"
#include "engine/io/Log.h"

namespace {

std::vector<std::string>& InfoLines() {
  static std::vector<std::string> lines;
  return lines;
}
void CollectInfo(const std::string& line) { InfoLines().push_back(line); }

// Lines that only say what happened never reach the problem sink (stderr in the program); they
// are dropped until a program asks for them.
TEST(Log, InfoLinesAreDroppedUntilASinkIsSetAndNeverCountAsProblems) {
  eng::testing::LogCapture problems;
  eng::SetInfoSink(nullptr);  // as a program starts
  InfoLines().clear();
  eng::LogInfo("nothing configured, as intended");
  EXPECT_TRUE(InfoLines().empty());
  eng::SetInfoSink(&CollectInfo);
  eng::LogInfo("signed in");
  eng::Log("cannot read the file");
  eng::SetInfoSink(nullptr);
  eng::LogInfo("after");
  EXPECT_EQ(InfoLines(), std::vector<std::string>{"signed in"});
  EXPECT_EQ(problems.Taken(), std::vector<std::string>{"cannot read the file"});
}

}  // namespace
