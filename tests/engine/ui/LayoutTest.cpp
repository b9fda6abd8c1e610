#include "UiTestSupport.h"

namespace {

using eng::Rect;
using eng::Vec2;
using uitest::RectAt;

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.w, want.w, 0.01f) << what;
  EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

struct ScaleCase {
  Vec2 screen;
  float match;
  float scale;
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FollowsWidthHeightOrTheirLogBlend) {
  eng::Canvas canvas;
  canvas.referenceResolution = {1280, 720};
  canvas.matchWidthOrHeight = GetParam().match;
  EXPECT_NEAR(canvas.ScaleFactor(GetParam().screen), GetParam().scale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         ::testing::Values(ScaleCase{{1280, 720}, 0, 1},
                                           ScaleCase{{2560, 1440}, 0, 2},
                                           ScaleCase{{640, 1440}, 0, 0.5f},
                                           ScaleCase{{640, 1440}, 1, 2},
                                           // twice as wide, as tall: halfway in log space
                                           ScaleCase{{2560, 720}, 0.5f, std::sqrt(2.f)}));

// Stick in the bottom-left corner, arrow at the right edge, bar across the top: each keeps its
// place against its corner or edge when the window changes shape.
struct WindowCase {
  Vec2 screen;
  Rect stick, arrow, bar;
};

class AnchoredLayout : public uitest::UiTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(AnchoredLayout, KeepsControlsAtTheirCornersAndEdges) {
  LoadCanvas(R"(
    {"name": "Stick", "components": [)" +
                 RectAt(0, 0, 40, 40, 200, 200) + R"(]},
    {"name": "Arrow", "components": [)" +
                 RectAt(1, 0.5f, -20, 0, 100, 100) + R"(]},
    {"name": "Bar", "components": [{"type": "UIRect", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                    "pivot": [0.5, 1], "sizeDelta": [0, 80]}]})",
             R"(, "matchWidthOrHeight": 1)");
  const WindowCase& c = GetParam();
  eng::UiScreen::Size(c.screen);
  ExpectRect(Get<eng::UIRect>("Stick")->ScreenRect(), c.stick, "stick");
  ExpectRect(Get<eng::UIRect>("Arrow")->ScreenRect(), c.arrow, "arrow");
  ExpectRect(Get<eng::UIRect>("Bar")->ScreenRect(), c.bar, "bar");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, AnchoredLayout,
    ::testing::Values(
        // Reference size: units are pixels, y flipped.
        WindowCase{{1280, 720}, {40, 480, 200, 200}, {1160, 310, 100, 100}, {0, 0, 1280, 80}},
        // Wider and taller, matched on height: 1.5 pixels a unit, 1706.7 units across.
        WindowCase{{2560, 1080}, {60, 720, 300, 300}, {2380, 465, 150, 150}, {0, 0, 2560, 120}}));

using Layout = uitest::UiTest;

TEST_F(Layout, ParentScaleAndOffsetCarryToChildrenAboutThePivot) {
  LoadCanvas(R"(
    {"name": "Panel", "position": [100, 50], "scale": [0.5, 0.5],
     "components": [)" +
             RectAt(0.5f, 0.5f, 0, 0, 400, 200) + R"(],
     "children": [{"name": "Inset", "components": [{"type": "UIRect", "anchorMin": [0, 0],
                   "anchorMax": [1, 1], "sizeDelta": [-20, -20]}]}]})");
  // The panel's centre moves 100 right and 50 up, then it halves about that centre.
  ExpectRect(Get<eng::UIRect>("Panel")->ScreenRect(), {640, 260, 200, 100}, "panel");
  // The child's 10-unit inset halves with it.
  ExpectRect(Get<eng::UIRect>("Inset")->ScreenRect(), {645, 265, 190, 90}, "inset");
  // The system lays out the same rects that a lone query gives.
  auto* ui = host.world().GetSystem<eng::UiSystem>();
  ExpectRect(ui->NodeOf(Find("Inset"))->rect, {645, 265, 190, 90}, "node");
}

TEST_F(Layout, BadCanvasValuesAreRefusedAtLoadNamingTheField) {
  EXPECT_FALSE(host.LoadText(R"({"objects": [{"name": "C", "components": [
    {"type": "Canvas", "matchWidthOrHeight": 1.5}]}]})"));
  ASSERT_FALSE(host.errors().empty());
  EXPECT_NE(host.errors()[0].find("matchWidthOrHeight"), std::string::npos) << host.errors()[0];
  EXPECT_NE(host.errors()[0].find("between 0 and 1"), std::string::npos) << host.errors()[0];
}

}  // namespace
