#include <map>
#include <set>

#include "UiTestSupport.h"
#include "engine/core/DisplayText.h"

namespace {

using eng::Color;
using eng::Vec2;
using uitest::RectAt;

using Drawing = uitest::UiTest;

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

std::string Box(const std::string& name, const char* colour, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 100, 100) +
         R"(, {"type": "UIImage", "color": ")" + colour + R"("}])" + extra + "}";
}

TEST_F(Drawing, ParentsBeforeChildrenAndCanvasesBySortingOrder) {
  Load(R"({"objects": [
    {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 2}],
     "children": [)" +
       Box("Blue", "#0000ff") + R"(]},
    {"name": "Bottom", "components": [{"type": "Canvas"}],
     "children": [)" +
       Box("Red", "#ff0000", R"(, "children": [)" + Box("Green", "#00ff00") + "]") + R"(, )" +
       Box("Off", "#808080", R"(, "active": false)") + R"(]}]})");
  std::vector<Color> order;
  for (auto& call : Draw().Of("rect")) order.push_back(call.color);
  EXPECT_EQ(order, (std::vector<Color>{kRed, kGreen, kBlue}));  // and never the hidden grey
}

// The stick's see-through disc is ringed so it reads on any sky; its knob is a raised disc, a
// shadow below it, an outline round it.
TEST_F(Drawing, AJoystickDrawsItsRingedDiscAndARaisedKnobAtItsValue) {
  LoadCanvas(R"({"name": "Drive", "components": [)" + RectAt(0, 0, 100, 100, 200, 200) +
             R"(, {"type": "Joystick", "handleRange": 0.5}]})");
  eng::Input::TouchDown(0, {250, 520});  // half a radius right of the centre (200, 520)
  host.Step(1);
  uitest::RecordingPainter drawn = Draw();
  auto circles = drawn.Of("circle");
  ASSERT_EQ(circles.size(), 4u);
  EXPECT_EQ(circles[0].at, (Vec2{200, 520}));
  EXPECT_FLOAT_EQ(circles[0].size, 100);
  auto rings = drawn.Of("outline");
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_FLOAT_EQ(rings[0].rect.w, 200);
  EXPECT_FLOAT_EQ(rings[0].size, 100);  // corners of the radius: a circle
  EXPECT_LT(rings[0].color.r, circles[0].color.r);
  // Value 0.5 times handleRange 0.5: the knob stands a quarter radius right of the centre.
  EXPECT_EQ(circles[1].at, (Vec2{225, 524}));  // its shadow, 4 px below
  EXPECT_EQ(circles[2].at, (Vec2{225, 520}));  // its outline
  EXPECT_FLOAT_EQ(circles[2].size, 40);
  EXPECT_EQ(circles[3].at, (Vec2{225, 520}));  // its face inside the outline
  EXPECT_LT(circles[3].size, 40);
}

TEST_F(Drawing, LabelsScaleWithTheCanvasAlignAndWrap) {
  LoadCanvas(R"({"name": "Title", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 120, 100) +
             R"(, {"type": "Label", "text": "Awesome!\nYou Got 100 Coins", "fontSize": 20,
                   "alignment": "Center"}]})");
  eng::UiScreen::Size({2560, 1440});  // twice the reference
  auto texts = Draw().Of("text");
  // 40-pixel text is 20 pixels a character: "You Got 100 Coins" does not fit 240 pixels.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "Awesome!");
  EXPECT_EQ(texts[1].text, "You Got 100");
  EXPECT_EQ(texts[2].text, "Coins");
  for (auto& t : texts) {
    EXPECT_FLOAT_EQ(t.size, 40);
    EXPECT_FLOAT_EQ(t.at.x, 1280);  // the rect's centre
    EXPECT_EQ(t.align, eng::TextAlign::Center);
  }
  EXPECT_LT(texts[0].at.y, texts[1].at.y);
}

TEST_F(Drawing, AnImageTurnsWithItsObjectAndKeepsItsPicture) {
  LoadCanvas(R"({"name": "Wheel", "rotation": 30, "components": [)" +
             RectAt(0.5f, 0.5f, 0, 0, 300, 300) + R"(, {"type": "UIImage"}]})");
  auto* image = Get<eng::UIImage>("Wheel");
  image->image.path = "pictures/wheel.png";  // set from code: the loader would check the file
  auto images = Draw().Of("image");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].text, "pictures/wheel.png");
  EXPECT_FLOAT_EQ(images[0].size, -30);  // counter-clockwise in the scene is negative on screen
}

TEST_F(Drawing, AnOpenDropdownListDrawsOverEverything) {
  LoadCanvas(R"({"name": "Pick", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 300, 50) +
             R"(, {"type": "Dropdown", "options": ["A", "B"]}]}, )" + Box("Later", "#ff0000"));
  Get<eng::Dropdown>("Pick")->Show();
  auto painter = Draw();
  ASSERT_FALSE(painter.calls.empty());
  EXPECT_EQ(painter.calls.back().kind, "text");
  EXPECT_EQ(painter.calls.back().text, "B");
}

}  // namespace

namespace {

TEST_F(Drawing, AShrinkingLabelDrawsSmallerUntilItsLinesFitTheRect) {
  LoadCanvas(R"({"name": "Message", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 600, 100) +
             R"(, {"type": "Label", "text": "Awesome!\nYou Got 4500 Coins...\nThanks",
                   "fontSize": 132, "shrinkToFit": true}]})");
  auto texts = Draw().Of("text");
  ASSERT_EQ(texts.size(), 3u);
  // Three lines of 1.2 times the size fit 100 pixels, about as large as they can be.
  EXPECT_LE(texts[0].size * 1.2f * 3, 100.f);
  EXPECT_GT(texts[0].size * 1.2f * 3, 100.f * 0.9f * 0.9f);
}

// A word no space can break (a longer word of another language) shrinks to the rect's width.
TEST_F(Drawing, AShrinkingLabelDrawsALongWordSmallerUntilItFitsTheWidth) {
  LoadCanvas(
      R"({"name": "Fuel", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 100, 40) +
      R"(, {"type": "Label", "text": "Combustible", "fontSize": 26, "shrinkToFit": true}]})");
  auto texts = Draw().Of("text");
  ASSERT_EQ(texts.size(), 1u);
  // The recording painter's characters are half as wide as the size: 11 of them in 100 pixels.
  EXPECT_LE(texts[0].size * 0.5f * 11, 100.f);
  EXPECT_GT(texts[0].size * 0.5f * 11, 100.f * 0.9f);
}

// A label keeps its wrapped lines while nothing about them changes, so an unchanged label costs
// no measuring; a new text, size or rect lays it out again.
TEST_F(Drawing, ALabelLaysOutAgainOnlyWhenItsTextSizeOrRectChanges) {
  struct Counting : uitest::RecordingPainter {
    int measured = 0;
    Vec2 MeasureText(const std::string& text, float px) override {
      ++measured;
      return RecordingPainter::MeasureText(text, px);
    }
  } painter;
  LoadCanvas(R"({"name": "Title", "components": [)" + RectAt(0.5f, 0.5f, 0, 0, 120, 100) +
             R"(, {"type": "Label", "text": "You Got 100 Coins", "fontSize": 20}]})");
  auto draw = [&] {
    painter.calls.clear();
    painter.measured = 0;
    host.world().GetSystem<eng::UiSystem>()->Draw(painter);
    std::vector<std::string> lines;
    for (auto& t : painter.Of("text")) lines.push_back(t.text);
    return lines;
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(draw(), (Lines{"You Got 100", "Coins"}));
  EXPECT_GT(painter.measured, 0);
  EXPECT_EQ(draw(), (Lines{"You Got 100", "Coins"}));
  EXPECT_EQ(painter.measured, 0) << "unchanged: the kept lines are drawn";
  host.world().Find("Canvas/Title")->GetComponent<eng::Label>()->SetText("You Got 4500 Coins");
  EXPECT_EQ(draw(), (Lines{"You Got 4500", "Coins"}));
  eng::UiScreen::Size({2560, 1440});  // twice the size: measured again, wrapped the same
  EXPECT_EQ(draw(), (Lines{"You Got 4500", "Coins"}));
  EXPECT_GT(painter.measured, 0);
}

}  // namespace

namespace {

using Translating = uitest::UiTest;

// Every control that draws a text asks the game's translator, which answers the text itself when
// it has nothing; the controls' own text fields keep what they were given.
TEST_F(Translating, LabelsDropdownsAndPlaceholdersDrawTheTranslatorsAnswer) {
  static const std::map<std::string, std::string> french = {
      {"Resume", "Reprendre"}, {"Easy", "Facile"}, {"Your name", "Votre nom"}};
  eng::SetTextTranslator([](const std::string& text) -> const std::string& {
    auto it = french.find(text);
    return it == french.end() ? text : it->second;
  });
  LoadCanvas(
      R"({"name": "Title", "components": [)" + uitest::RectAt(0.5f, 0.5f, 0, 0, 600, 100) +
      R"(, {"type": "Label", "text": "Resume"}]}, {"name": "Count", "components": [)" +
      uitest::RectAt(0.5f, 0.5f, 0, 200, 600, 100) +
      R"(, {"type": "Label", "text": "400"}]}, {"name": "Pick", "components": [)" +
      uitest::RectAt(0.5f, 0.5f, 0, -200, 300, 50) +
      R"(, {"type": "Dropdown", "options": ["Easy", "Hard"]}]}, {"name": "Name", "components": [)" +
      uitest::RectAt(0.5f, 0.5f, 0, -300, 300, 50) +
      R"(, {"type": "TextField", "placeholder": "Your name"}]})");
  std::set<std::string> drawn;
  for (auto& call : Draw().Of("text")) drawn.insert(call.text);
  eng::SetTextTranslator(nullptr);
  EXPECT_EQ(drawn, (std::set<std::string>{"Reprendre", "400", "Facile", "Votre nom"}));
  EXPECT_EQ(Get<eng::Label>("Title")->text, "Resume");

  std::set<std::string> untranslated;
  for (auto& call : Draw().Of("text")) untranslated.insert(call.text);
  EXPECT_EQ(untranslated, (std::set<std::string>{"Resume", "400", "Easy", "Your name"}));
}

}  // namespace
