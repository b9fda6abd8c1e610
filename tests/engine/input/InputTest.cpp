#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace {

using eng::Input;
using eng::Touch;

// What the frame loop does around one frame: the edges fed before it are seen by it.
void Frame() { Input::FrameDone(); }

class InputEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Frame();  // as after any earlier frame
  }
  void TearDown() override { Input::Reset(); }
};

TEST_F(InputEdges, EdgesFedBetweenFramesLastThroughTheNextFrameOnly) {
  Input::KeyDown("Escape");
  Input::TouchDown(0, {10, 10});
  Input::TouchUp(0, {12, 10});
  Input::TypeText("hi");
  Input::BeginFrame();  // the next frame starts after the feeding: nothing is lost
  EXPECT_TRUE(Input::BackPressed());
  ASSERT_EQ(Input::Touches().size(), 1u);
  EXPECT_EQ(Input::Touches()[0].phase, Touch::Phase::Ended);
  EXPECT_EQ(Input::TypedText(), "hi");
  Frame();
  Input::BeginFrame();
  EXPECT_FALSE(Input::BackPressed());
  EXPECT_TRUE(Input::GetKey("Escape"));  // still held
  EXPECT_TRUE(Input::Touches().empty());
  EXPECT_EQ(Input::TypedText(), "");
}

TEST_F(InputEdges, ATouchSeenToBeginMovesInTheFollowingFrames) {
  Input::BeginFrame();
  Input::TouchDown(4, {0, 0});
  EXPECT_EQ(Input::Touches()[0].phase, Touch::Phase::Began);
  Frame();
  Input::TouchMove(4, {5, 0});  // fed before the next BeginFrame
  Input::BeginFrame();
  EXPECT_EQ(Input::Touches()[0].phase, Touch::Phase::Moved);
  Frame();
  Input::BeginFrame();
  EXPECT_EQ(Input::Touches()[0].phase, Touch::Phase::Stationary);
  EXPECT_EQ(Input::Touches()[0].position, (eng::Vec2{5, 0}));
}

TEST(InputScriptText, TypesIntoTheInput) {
  Input::Reset();
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(R"({"events": [{"frame": 2, "text": "Bonjour"}]})", 1.f / 60, error))
      << error;
  std::vector<std::string> problems;
  script.Apply(1, problems);
  EXPECT_EQ(Input::TypedText(), "");
  script.Apply(2, problems);
  EXPECT_EQ(Input::TypedText(), "Bonjour");
  EXPECT_TRUE(problems.empty());
  Input::Reset();
}

}  // namespace
