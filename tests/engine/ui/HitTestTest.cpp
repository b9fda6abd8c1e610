/*
 * Checks which object gets a press when several lie under the same point. Scenes are built as JSON
 * text, a tap is sent at a window pixel, and the counter that Clicks returned for each button is
 * read afterwards. The cases cover draw order within a canvas, what a covering object lets
 * through, a graphic inside a control, and sorting between canvases. Pixel positions assume the
 * 1280x720 window, where the anchor 0.5, 0.5 falls on 640, 360.
 */
#include "UiTestSupport.h"

namespace {

using eng::Vec2;
using uitest::RectAt;

using HitTest = uitest::UiTest;

// Two 200x200 buttons overlapping in the middle of the window; Top comes later in the tree,
// so it draws over Bottom.
std::string TwoButtons(const std::string& topExtra = "") {
  // topExtra is pasted inside the braces of Top's Button component, so a non-empty value must
  // start with a comma to keep the JSON valid.
  return R"({"name": "Bottom", "components": [)" + RectAt(0.5f, 0.5f, -50, 0, 200, 200) +
         R"(, {"type": "UIImage"}, {"type": "Button"}]},
            {"name": "Top", "components": [)" +
         RectAt(0.5f, 0.5f, 50, 0, 200, 200) + R"(, {"type": "UIImage"}, {"type": "Button")" +
         topExtra + "}]}";
}
constexpr Vec2 kOverlap{640, 360};
// Bottom spans x 490 to 690 and Top 590 to 790, so 640 lies in both while 560 is left of Top's
// edge.
constexpr Vec2 kBottomOnly{560, 360};

TEST_F(HitTest, TheTopControlTakesThePressWhereTheyOverlap) {
  LoadCanvas(TwoButtons());
  int* bottom = Clicks("Bottom");
  int* top = Clicks("Top");
  Tap(kOverlap);
  EXPECT_EQ(*top, 1);
  EXPECT_EQ(*bottom, 0);
  Tap(kBottomOnly);
  EXPECT_EQ(*bottom, 1);
  EXPECT_EQ(*top, 1);
}

// A panel over the middle of Bottom; whether a press there reaches Bottom.
struct CoverCase {
  std::string name;
  // Pasted straight after the rect, so a non-empty value starts with a comma; an empty one leaves
  // an object with a rect and nothing to catch a press.
  std::string cover;  // components of the covering object besides its rect
  bool active;
  bool reachesBottom;
};

class Covered : public uitest::UiTest, public ::testing::WithParamInterface<CoverCase> {};

// Images catch a press by default and labels do not, so the raycastTarget cases turn each default
// round.
TEST_P(Covered, APressReachesTheButtonBelowOnlyThroughWhatDoesNotCatchIt) {
  const CoverCase& c = GetParam();
  LoadCanvas(R"({"name": "Bottom", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 200, 200) +
             R"(, {"type": "UIImage"}, {"type": "Button"}]},
                {"name": "Cover", "active": )" +
             (c.active ? "true" : "false") + R"(, "components": [)" +
             RectAt(0.5f, 0.5f, 0, 0, 100, 100) + c.cover + "]}");
  int* bottom = Clicks("Bottom");
  Tap({640, 360});
  EXPECT_EQ(*bottom, c.reachesBottom ? 1 : 0);
}

// The name field becomes the test's suffix, which GoogleTest requires to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Covers, Covered,
    ::testing::Values(
        CoverCase{"Image", R"(, {"type": "UIImage"})", true, false},
        CoverCase{"ImageNotARaycastTarget", R"(, {"type": "UIImage", "raycastTarget": false})",
                  true, true},
        CoverCase{"InactiveImage", R"(, {"type": "UIImage"})", false, true},
        CoverCase{"DisabledImage", R"(, {"type": "UIImage", "enabled": false})", true, true},
        CoverCase{"Label", R"(, {"type": "Label", "text": "hi"})", true, true},
        CoverCase{"LabelThatCatches", R"(, {"type": "Label", "text": "hi", "raycastTarget": true})",
                  true, false},
        // A control that cannot be pressed still covers what lies under it.
        CoverCase{"NonInteractableButton", R"(, {"type": "Button", "interactable": false})", true,
                  false},
        CoverCase{"Nothing", "", true, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(HitTest, APressOnAGraphicInsideAControlGoesToTheControl) {
  LoadCanvas(R"({"name": "Button", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 300, 100) +
             R"(, {"type": "Button"}], "children": [
               {"name": "Icon", "components": [)" +
             RectAt(0, 0.5f, 10, 0, 80, 80) + R"(, {"type": "UIImage"}]}]})");
  int* clicks = Clicks("Button");
  Tap({500, 360});  // on the icon at the button's left end
  EXPECT_EQ(*clicks, 1);
}

// Both buttons fill the same rect and Front comes first in the tree, so tree order alone would
// give the press to Back.
TEST_F(HitTest, CanvasesStackBySortingOrderNotByTreeOrder) {
  Load(R"({"objects": [
    {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 5}],
     "children": [{"name": "FrontButton", "components": [)" +
       RectAt(0.5f, 0.5f, 0, 0, 200, 200) + R"(, {"type": "Button"}]}]},
    {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": 0}],
     "children": [{"name": "BackButton", "components": [)" +
       RectAt(0.5f, 0.5f, 0, 0, 200, 200) + R"(, {"type": "Button"}]}]}]})");
  int* front = Clicks("FrontButton");
  int* back = Clicks("BackButton");
  Tap({640, 360});
  EXPECT_EQ(*front, 1);
  EXPECT_EQ(*back, 0);
  // Drawn in the same order: the back canvas first.
  auto* ui = host.world().GetSystem<eng::UiSystem>();
  EXPECT_EQ(ui->HitTest({640, 360}), Find("FrontButton"));
  // -1 is below Back's 0, which reverses the stack. No frame is stepped in between, so HitTest
  // must answer from the current sortingOrder.
  Get<eng::Canvas>("Front")->sortingOrder = -1;
  EXPECT_EQ(ui->HitTest({640, 360}), Find("BackButton"));
}

}  // namespace
