#include "UiTestSupport.h"
#include "engine/ui/UiTheme.h"

namespace {

using eng::Rect;
using eng::Vec2;
using uitest::RectAt;
namespace theme = eng::UiTheme;

void ExpectRect(const Rect& got, const Rect& want, const std::string& what, float tol = 0.01f) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.w, want.w, tol) << what;
  EXPECT_NEAR(got.h, want.h, tol) << what;
}

// The safe area and the interface's scale for the window sizes the game must serve, from the
// smallest window to 4K, wide and tall.
struct SafeCase {
  Vec2 screen;
  Rect safe;    // window pixels
  float scale;  // of a 1280x720 reference fitted into it
};

class SafeArea : public ::testing::TestWithParam<SafeCase> {};

TEST_P(SafeArea, KeepsAMarginOfTheShortSideAndTheMiddleOfWideAndTallWindows) {
  const SafeCase& c = GetParam();
  Rect safe = theme::SafeArea(c.screen);
  ExpectRect(safe, c.safe, "safe area");
  EXPECT_NEAR(theme::FitScale(safe, {1280, 720}), c.scale, 1e-4f);
  // The rules themselves: the margin, the middle, and no shape beyond 16:9 or 9:16.
  float margin = 0.03f * std::min(c.screen.x, c.screen.y) - 0.01f;
  EXPECT_GE(safe.x, margin);
  EXPECT_GE(safe.y, margin);
  EXPECT_LE(safe.x + safe.w, c.screen.x - margin);
  EXPECT_LE(safe.y + safe.h, c.screen.y - margin);
  EXPECT_NEAR(safe.x + safe.w / 2, c.screen.x / 2, 0.01f);
  EXPECT_NEAR(safe.y + safe.h / 2, c.screen.y / 2, 0.01f);
  EXPECT_LE(safe.w / safe.h, 16.f / 9.f + 1e-4f);
  EXPECT_GE(safe.w / safe.h, 9.f / 16.f - 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SafeArea,
    ::testing::Values(
        // 16:9: a margin of 3 % of the height all round, and the sides trimmed back to 16:9;
        // the scale follows the height.
        SafeCase{{1280, 720}, {38.4f, 21.6f, 1203.2f, 676.8f}, 0.94f},
        SafeCase{{480, 270}, {14.4f, 8.1f, 451.2f, 253.8f}, 0.3525f},
        SafeCase{{3840, 2160}, {115.2f, 64.8f, 3609.6f, 2030.4f}, 2.82f},
        // 21:9: a 16:9 area in the middle.
        SafeCase{{2560, 1080}, {377.6f, 32.4f, 1804.8f, 1015.2f}, 1.41f},
        // 9:16: the width's margin, the ends trimmed back to 9:16; the width sets the scale.
        SafeCase{{720, 1280}, {21.6f, 38.4f, 676.8f, 1203.2f}, 0.52875f},
        // Taller than 9:16: a 9:16 area in the middle.
        SafeCase{{1080, 2560}, {32.4f, 377.6f, 1015.2f, 1804.8f}, 0.793125f},
        // 4:3 lies between: only the margin.
        SafeCase{{1024, 768}, {23.04f, 23.04f, 977.92f, 721.92f}, 0.764f}));

// A text is drawn at its size on the interface's scale, but never below 11 pixels.
TEST(TextSize, FollowsTheScaleButNeverDropsBelowTheLeast) {
  struct Case {
    float fontSize, scale, pixels;
  } cases[] = {{24, 1, 24},           {24, 3, 72},    {20, 0.3525f, 11},
               {48, 0.3525f, 16.92f}, {28, 0.5f, 14}, {11, 0.5f, 11}};
  for (const Case& c : cases)
    EXPECT_NEAR(theme::TextPixels(c.fontSize, c.scale), c.pixels, 1e-3f)
        << c.fontSize << " at " << c.scale;
}

// A canvas that keeps to the safe area puts a corner-anchored control at the safe area's corner
// and a backdrop that fills the window over the whole window, for a wide, a tall and the
// smallest window.
struct CanvasCase {
  Vec2 screen;
  Rect pause;     // 80x80 at the top-left corner, 10 units in
  Rect backdrop;  // the whole window
};

class SafeCanvas : public uitest::UiTest, public ::testing::WithParamInterface<CanvasCase> {};

TEST_P(SafeCanvas, CornersGoToTheSafeAreaAndBackdropsFillTheWindow) {
  LoadCanvas(R"({"name": "Dim", "components": [{"type": "UIRect", "fillWindow": true,
                  "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]},
               {"name": "Pause", "components": [)" +
                 RectAt(0, 1, 10, -10, 80, 80) + "]}",
             R"(, "safeArea": true, "matchWidthOrHeight": 0.5)");
  const CanvasCase& c = GetParam();
  eng::UiScreen::Size(c.screen);
  ExpectRect(Get<eng::UIRect>("Dim")->ScreenRect(), c.backdrop, "backdrop", 0.05f);
  ExpectRect(Get<eng::UIRect>("Pause")->ScreenRect(), c.pause, "pause", 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SafeCanvas,
    ::testing::Values(
        // 0.94 pixels a unit, from the safe area's top-left (38.4, 21.6).
        CanvasCase{{1280, 720}, {38.4f + 9.4f, 21.6f + 9.4f, 75.2f, 75.2f}, {0, 0, 1280, 720}},
        // 1.41 a unit, from (377.6, 32.4): the controls stay in the 16:9 middle.
        CanvasCase{
            {2560, 1080}, {377.6f + 14.1f, 32.4f + 14.1f, 112.8f, 112.8f}, {0, 0, 2560, 1080}},
        // 0.52875 a unit, from (21.6, 38.4): the top of the 9:16 area.
        CanvasCase{
            {720, 1280}, {21.6f + 5.2875f, 38.4f + 5.2875f, 42.3f, 42.3f}, {0, 0, 720, 1280}},
        CanvasCase{{480, 270}, {14.4f + 3.525f, 8.1f + 3.525f, 28.2f, 28.2f}, {0, 0, 480, 270}}));

// One button face in the middle of the reference window: x 540..740, y 310..410.
// A face's layers in drawing order: its rounded rects.
std::vector<uitest::RecordingPainter::Call> Layers(const uitest::RecordingPainter& p) {
  return p.Of("rounded");
}

class Faces : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    LoadCanvas(R"({"name": "Go", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 200, 100) +
               R"(, {"type": "UIImage", "role": "Go"}, {"type": "Button"}],
                "children": [{"name": "Text", "components": [{"type": "Label", "text": "Next",
                              "fontSize": 28, "alignment": "Center"}]}]})");
  }
  // The face's layers in drawing order: the shadow's strip, the outline, the fill.
  std::vector<uitest::RecordingPainter::Call> Face() { return Layers(Draw()); }
};

TEST_F(Faces, AtRestAFaceStandsOnItsShadowInItsRolesColours) {
  auto face = Face();
  ASSERT_EQ(face.size(), 3u);
  const eng::RoleLook& go = theme::Look(eng::UiRole::Go);
  // The shadow lies 4 below the face; only its strip from the face's lower corners down shows.
  ExpectRect(face[0].rect, {540, 394, 200, 20}, "shadow, 4 below, from 16 above the bottom");
  EXPECT_EQ(face[0].kind, "rounded");
  EXPECT_FLOAT_EQ(face[0].color.a, 0x40 / 255.f);
  ExpectRect(face[1].rect, {540, 310, 200, 100}, "outline");
  EXPECT_FLOAT_EQ(face[1].color.g, go.outline.g);
  ExpectRect(face[2].rect, {543, 313, 194, 94}, "fill, inside the 3-pixel outline");
  EXPECT_FLOAT_EQ(face[2].color.g, go.fill.g);
  EXPECT_FLOAT_EQ(face[1].size, 8) << "8-pixel corners";
}

TEST_F(Faces, PressedItSinksOntoItsShadowWithItsLabelAndDarkens) {
  float restY = Draw().Of("text")[0].at.y;
  Down({640, 360});
  auto painter = Draw();
  auto face = Layers(painter);
  ASSERT_EQ(face.size(), 3u);
  ExpectRect(face[0].rect, {540, 397, 200, 17}, "the shadow's bottom stays");
  ExpectRect(face[1].rect, {540, 313, 200, 100}, "the face is 3 lower");
  EXPECT_NEAR(face[2].color.g, theme::Look(eng::UiRole::Go).fill.g * 0.85f, 1e-5f);
  EXPECT_NEAR(painter.Of("text")[0].at.y, restY + 3, 1e-3f) << "the label goes with it";
  Up({640, 360});
  ExpectRect(Face()[1].rect, {540, 310, 200, 100}, "back up");
}

TEST_F(Faces, NotInteractableItTakesTheDisabledLook) {
  Get<eng::Button>("Go")->SetInteractable(false);
  auto face = Face();
  ASSERT_EQ(face.size(), 3u);
  EXPECT_FLOAT_EQ(face[2].color.r, theme::Look(eng::UiRole::Disabled).fill.r);
  EXPECT_FLOAT_EQ(face[1].color.r, theme::Look(eng::UiRole::Disabled).outline.r);
}

TEST_F(Faces, AButtonsLabelIsBoldAndTheWeightIsPutBackAfterIt) {
  auto calls = Draw().calls;
  std::vector<std::string> order;
  for (auto& c : calls)
    if (c.kind == "bold")
      order.push_back(c.size > 0 ? "on" : "off");
    else if (c.kind == "text")
      order.push_back("text");
  EXPECT_EQ(order, (std::vector<std::string>{"on", "text", "off"}));
}

TEST_F(Faces, OnTheSmallestWindowTheLabelKeepsTheLeastSize) {
  eng::UiScreen::Size({480, 270});  // no safe area here: 0.375 pixels a unit, 28 -> 10.5
  auto texts = Draw().Of("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_FLOAT_EQ(texts[0].size, 11);
}

// The focus ring is a white rounded ring just outside the face, edged outside in the dark text
// colour so it shows on a cream panel too.
TEST_F(Faces, TheKeyboardFocusWearsAWhiteRingOutsideTheFaceEdgedDark) {
  eng::Input::KeyDown("Right");
  host.Step(1);
  eng::Input::KeyUp("Right");
  host.Step(1);
  auto rings = Draw().Of("outline");
  ASSERT_EQ(rings.size(), 2u);
  const auto& edge = rings[0];
  const auto& ring = rings[1];
  EXPECT_EQ(ring.color.r, 1);
  EXPECT_EQ(ring.color.b, 1);
  ExpectRect(ring.rect, {535, 305, 210, 110}, "2 of air and a 3-pixel ring all round");
  EXPECT_LT(edge.color.r + edge.color.g + edge.color.b, 1) << "a dark edge";
  ExpectRect(edge.rect, {533, 303, 214, 114}, "2 pixels more outside the white ring");
}

class UiTestInset : public uitest::UiTest {};

// A well inside a panel (a shop row, a day of the calendar) lies flat: outline and fill, no
// shadow, in the inset colours.
TEST_F(UiTestInset, AnInsetLiesFlatInItsPanelWithoutAShadow) {
  LoadCanvas(R"({"name": "Row", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 400, 80) +
             R"(, {"type": "UIImage", "role": "Inset"}]})");
  auto face = Layers(Draw());
  ASSERT_EQ(face.size(), 2u);
  const eng::RoleLook& inset = theme::Look(eng::UiRole::Inset);
  ExpectRect(face[0].rect, {440, 320, 400, 80}, "outline");
  EXPECT_FLOAT_EQ(face[0].color.r, inset.outline.r);
  EXPECT_FLOAT_EQ(face[1].color.r, inset.fill.r);
  EXPECT_NE(inset.fill.r, theme::Look(eng::UiRole::Panel).fill.r) << "set off from its panel";
}

// A title on a picture wears a dark drop shadow: the same text first, a little lower, in the
// shadow colour, then the text itself at its place.
TEST_F(UiTestInset, AShadowedTitleIsDrawnOverItsDarkShadow) {
  LoadCanvas(R"({"name": "Title", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 600, 100) +
             R"(, {"type": "Label", "text": "Tavrolo", "fontSize": 48, "color": [1, 0.8, 0.2, 1],
                   "alignment": "Center", "shadow": true}]})");
  auto texts = Draw().Of("text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_GT(texts[0].at.y, texts[1].at.y) << "the shadow lies below";
  EXPECT_NEAR(texts[0].at.y - texts[1].at.y, 3, 1e-3f);
  EXPECT_FLOAT_EQ(texts[0].color.r, theme::TextShadowColor().r);
  EXPECT_FLOAT_EQ(texts[1].color.g, 0.8f) << "the title on top in its own colour";
}

TEST(Roles, AnUnknownRoleIsRefusedAtLoadNamingTheField) {
  eng::Host host;
  EXPECT_FALSE(host.LoadText(R"({"objects": [{"name": "C", "components": [
    {"type": "Canvas"}], "children": [{"name": "B", "components": [
    {"type": "UIImage", "role": "Shiny"}]}]}]})"));
  ASSERT_FALSE(host.errors().empty());
  EXPECT_NE(host.errors()[0].find("role"), std::string::npos) << host.errors()[0];
}

}  // namespace
