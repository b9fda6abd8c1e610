/*
 * Checks what reaches the painter: the order of the calls, and the pixel positions and sizes of
 * shapes, sprites, lines and text. The tests load a scene around one fixed camera, step once so
 * that the components are live, then let RenderSystem draw into a RecordingPainter and inspect the
 * recorded calls. The last tests take the mapping between world and screen by itself, first on
 * plain View values and then through the static Screen helpers.
 */
#include <gtest/gtest.h>

#include "engine/data/Host.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screen.h"

namespace {

using eng::Vec2;
using rendertest::RecordingPainter;

// A camera at (0, 0) with size 5 on 1280x720: 72 pixels per unit.
constexpr const char* kCamera =
    R"({"name": "Main", "components": [{"type": "Camera", "size": 5}]})";

// Puts the shared camera first and a comma after it, so the argument must hold at least one object
// for the result to be valid JSON.
std::string Scene(const std::string& objects) {
  return std::string(R"({"objects": [)") + kCamera + "," + objects + "]}";
}

TEST(DrawOrder, SortingOrderFirstThenTreeOrder) {
  eng::Host host;
  // Colours name the shapes: red = 0.1, 0.2, ... in the order they must be drawn.
  ASSERT_TRUE(host.LoadText(Scene(R"(
    {"name": "Top", "components": [{"type": "ShapeRenderer", "sortingOrder": 2, "color": [0.5, 0, 0]}],
     "children": [{"name": "Child", "components": [{"type": "ShapeRenderer", "color": [0.3, 0, 0]}]}]},
    {"name": "Second", "components": [{"type": "ShapeRenderer", "color": [0.4, 0, 0]},
                                      {"type": "ShapeRenderer", "sortingOrder": -1, "color": [0.1, 0, 0]}]},
    {"name": "First", "components": [{"type": "ShapeRenderer", "sortingOrder": -1, "color": [0.2, 0, 0]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "ShapeRenderer", "color": [0.9, 0, 0]}]},
    {"name": "Off", "components": [{"type": "ShapeRenderer", "enabled": false, "color": [0.9, 0, 0]}]}
  )")))
      << host.errors()[0];
  // Order -1 comes first, with Second before First by their place in the tree, then the two of
  // order 0, then Top. Child draws at 0.3 ahead of its own parent, so a parent's sortingOrder is
  // not passed down to a child's renderer. Hidden and Off would add a 0.9 to the list if they were
  // drawn.
  host.Step(1);
  RecordingPainter p;
  eng::RenderSystem::Of(host.world()).Draw(p);
  std::vector<float> reds;
  for (auto& c : p.Of("polygon")) reds.push_back(c.color.r);
  EXPECT_EQ(reds, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
  // The background comes before everything.
  ASSERT_FALSE(p.calls.empty());
  EXPECT_EQ(p.calls[0].kind, "rect");
}

TEST(DrawOrder, ScreenPassesRunAfterTheWorldByOrder) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(Scene(R"({"name": "Box", "components": [{"type": "ShapeRenderer"}]})")))
      << host.errors()[0];
  host.Step(1);
  auto& rs = eng::RenderSystem::Of(host.world());
  std::vector<std::string> log;
  RecordingPainter p;
  // Builds a pass that logs its name and how many painter calls came before it, which shows that
  // the world was drawn first. The name is captured by value because the parameter is gone once
  // mark returns; log and p are references and must outlive the draw.
  auto mark = [&](std::string name) {
    return [&log, &p, name](eng::Painter&) {
      log.push_back(name + "@" + std::to_string(p.calls.size()));
    };
  };
  rs.AddScreenPass(5, mark("hud"));
  rs.AddScreenPass(-1, mark("under"));
  auto dropped = rs.AddScreenPass(5, mark("dropped"));
  rs.AddScreenPass(5, mark("overlay"));
  // The dropped pass sat between two others of order 5, so its removal must leave hud and overlay
  // in the order they were added.
  rs.RemoveScreenPass(dropped);
  rs.Draw(p);
  // Two calls before the passes: the background and the box.
  EXPECT_EQ(log, (std::vector<std::string>{"under@2", "hud@2", "overlay@2"}));
}

TEST(WorldDrawing, ShapesLandWhereTheCameraSeesThem) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(Scene(R"(
    {"name": "Box", "position": [2, 1], "rotation": 90, "scale": [2, 1],
     "components": [{"type": "ShapeRenderer", "size": [1, 0.5]}]},
    {"name": "Ball", "position": [-1, -1], "scale": [1, 3],
     "components": [{"type": "ShapeRenderer", "shape": "Circle", "radius": 0.5, "offset": [1, 0]}]}
  )")))
      << host.errors()[0];
  host.Step(1);
  RecordingPainter p;
  eng::RenderSystem::Of(host.world()).Draw(p);
  auto polys = p.Of("polygon");
  ASSERT_EQ(polys.size(), 1u);
  // Box 2 x 0.5 after scale, turned upright: 0.5 wide and 2 tall, centred at (2, 1).
  float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  // Takes the extremes of the points, so the test doesn't depend on which corner the polygon
  // starts from.
  for (auto& q : polys[0].points) {
    minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
  }
  // The box covers x 1.75 to 2.25 and y 0 to 2, which is 766 to 802 and 216 to 360 in pixels.
  // Screen y grows downwards, so the world's top edge gives the smallest y.
  EXPECT_NEAR(minX, 640 + 72 * 1.75f, 0.01f);
  EXPECT_NEAR(maxX, 640 + 72 * 2.25f, 0.01f);
  EXPECT_NEAR(minY, 360 - 72 * 2.f, 0.01f);
  EXPECT_NEAR(maxY, 360 - 72 * 0.f, 0.01f);
  auto circles = p.Of("circle");
  ASSERT_EQ(circles.size(), 1u);
  // The offset scales with the object; the radius takes the larger scale.
  EXPECT_NEAR(circles[0].points[0].x, 640.f, 0.01f);
  EXPECT_NEAR(circles[0].points[0].y, 360 + 72.f, 0.01f);
  // The ball's centre is (-1, -1) plus the offset (1, 0), so (0, -1) or pixel (640, 432). The
  // radius 0.5 times the larger scale 3 is 1.5 units, or 108 pixels.
  EXPECT_NEAR(circles[0].value, 72 * 1.5f, 0.01f);
}

struct SpriteCase {
  const char* name;
  bool flipX;
  float scaleX, scaleY, rotation;
  // True when exactly one of flip and negative scale applies on that axis; the two together cancel
  // out, as in FlipUndoesNegativeScale.
  bool mirroredX, mirroredY;
};

class SpriteMirroring : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(SpriteMirroring, FlipAndNegativeScaleMirrorThePictureAboutItsCentre) {
  const auto& c = GetParam();
  eng::Host host;
  ASSERT_TRUE(host.LoadText(Scene(R"({"name": "S", "position": [1, 0]})"))) << host.errors()[0];
  auto* o = host.world().Find("S");
  auto* s = o->AddComponent<eng::SpriteRenderer>();
  s->image.path = "pictures/anything.svg";
  s->size = {2, 1};
  s->flipX = c.flipX;
  o->localScale({c.scaleX, c.scaleY, 1});
  o->localRotation(c.rotation);
  host.Step(1);
  RecordingPainter p;
  eng::RenderSystem::Of(host.world()).Draw(p);
  auto images = p.Of("image");
  ASSERT_EQ(images.size(), 1u);
  const eng::Rect& r = images[0].rect;
  // Mirroring reaches the painter as a negative width or height in the rectangle, not as a
  // separate flag.
  EXPECT_EQ(r.w < 0, c.mirroredX);
  EXPECT_EQ(r.h < 0, c.mirroredY);
  // Two units at 72 pixels make 144 for scale 1. A scale of -2 gives 288, since the sign only
  // mirrors and never shrinks the picture.
  EXPECT_NEAR(std::abs(r.w), 144.f * std::abs(c.scaleX), 0.01f);
  EXPECT_NEAR(r.Center().x, 640 + 72.f, 0.01f);  // the centre stays put
  EXPECT_NEAR(r.Center().y, 360.f, 0.01f);
  // Counter-clockwise in the world is counter-clockwise on screen: negative degrees for SDL.
  EXPECT_FLOAT_EQ(images[0].value, -c.rotation);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteMirroring,
    ::testing::Values(SpriteCase{"Plain", false, 1, 1, 0, false, false},
                      SpriteCase{"FlipX", true, 1, 1, 30, true, false},
                      SpriteCase{"NegativeScale", false, -1, 1, 0, true, false},
                      SpriteCase{"FlipUndoesNegativeScale", true, -2, 1, 0, false, false},
                      SpriteCase{"UpsideDown", false, 1, -1, 0, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineRenderer, EndsFollowTheirObjectsAndTheLineHidesWhenOneIsGone) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(Scene(R"(
    {"id": "hook", "name": "Hook", "position": [-2, 3]},
    {"id": "load", "name": "Load", "position": [1, -1], "rotation": 90},
    {"name": "Rope", "components": [{"type": "LineRenderer", "from": "#hook", "to": "#load",
                                     "toAnchor": [0, 0.5], "width": 0.25}]}
  )")))
      << host.errors()[0];
  host.Step(1);
  auto* rope = host.world().Find("Rope")->GetComponent<eng::LineRenderer>();
  // The anchor turns with the load: (0, 0.5) at 90 degrees is (-0.5, 0).
  auto pts = rope->WorldPoints();
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_NEAR(pts[0].x, -2.f, 1e-5f);
  EXPECT_NEAR(pts[0].y, 3.f, 1e-5f);
  // The load stands at (1, -1), and adding the turned anchor (-0.5, 0) gives (0.5, -1).
  EXPECT_NEAR(pts[1].x, 0.5f, 1e-5f);
  EXPECT_NEAR(pts[1].y, -1.f, 1e-5f);

  host.world().Find("Hook")->position({-4, 3, 0});
  host.Step(1);
  RecordingPainter p;
  eng::RenderSystem::Of(host.world()).Draw(p);
  auto lines = p.Of("line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].points[0].x, 640 - 4 * 72.f, 0.01f);
  // The line's width goes through the camera scale as well: 0.25 units become 18 pixels.
  EXPECT_NEAR(lines[0].value, 0.25f * 72, 0.01f);

  // Rope itself stays, so the pointer to its renderer can still be used. With one end gone
  // WorldPoints must be empty, not a single point or a stale position.
  host.world().Destroy(host.world().Find("Load"));
  host.Step(1);
  EXPECT_TRUE(rope->WorldPoints().empty());
  // A new painter is needed because p still holds the line from the earlier draw.
  RecordingPainter after;
  eng::RenderSystem::Of(host.world()).Draw(after);
  EXPECT_TRUE(after.Of("line").empty());
}

TEST(TextRenderer, SizeScalesWithTheCameraAndTheTextIsCentredOnItsObject) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(Scene(R"(
    {"name": "Label", "position": [0, 2],
     "components": [{"type": "TextRenderer", "text": "Crate", "fontSize": 0.5, "color": "#ff8800"}]}
  )")))
      << host.errors()[0];
  host.Step(1);
  RecordingPainter p;
  eng::RenderSystem::Of(host.world()).Draw(p);
  auto texts = p.Of("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Crate");
  // Half a unit of fontSize at 72 pixels per unit.
  EXPECT_FLOAT_EQ(texts[0].value, 36.f);
  // The recording painter measures a line as tall as its size: half of it above the object.
  EXPECT_FLOAT_EQ(texts[0].points[0].y, 360 - 2 * 72.f - 18.f);
  // The recorded point is the middle of the line horizontally but its top edge vertically: y is
  // 360 - 144 - 18 = 198, while x is the object's own.
  EXPECT_FLOAT_EQ(texts[0].points[0].x, 640.f);
}

TEST(ScreenMapping, WorldToScreenFlipsYAndCentresTheCamera) {
  // A size of 5 is half the height, so 720 pixels cover 10 units at 72 pixels each. The point (1,
  // 2) is one unit left and one up from the centre, hence 640 - 72 = 568 and 360 - 72 = 288.
  eng::View v{{2, 1}, 5, {1280, 720}};
  struct Case {
    Vec2 world, screen;
  } cases[] = {{{2, 1}, {640, 360}},
               {{2, 6}, {640, 0}},     // the top edge is size above the centre
               {{2, -4}, {640, 720}},  // and the bottom edge size below
               {{2 + 5 * 16.f / 9, 1}, {1280, 360}},
               {{1, 2}, {568, 288}}};  // left and up: smaller x, smaller y
  for (auto& c : cases) {
    Vec2 s = v.WorldToScreen(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
  }
}

TEST(ScreenMapping, ScreenToWorldUndoesWorldToScreen) {
  // The views vary the centre, the zoom and the aspect, including one taller than it is wide, so a
  // mapping that mixes up width and height would not come back to the same point.
  for (eng::View v :
       {eng::View{{0, 0}, 5, {1280, 720}}, eng::View{{-30, 12.5f}, 0.75f, {800, 1200}},
        eng::View{{1e3f, -1e3f}, 40, {1920, 1080}}})
    for (Vec2 p : {Vec2{0, 0}, Vec2{3.25f, -7}, Vec2{-1000, 1000}, v.center}) {
      Vec2 back = v.ScreenToWorld(v.WorldToScreen(p));
      // The tolerance grows with the coordinate because float precision is relative: near 0 it is
      // 0.001, at 1000 about 1.
      EXPECT_NEAR(back.x, p.x, 1e-3f * (1 + std::abs(p.x)));
      EXPECT_NEAR(back.y, p.y, 1e-3f * (1 + std::abs(p.y)));
    }
}

TEST(ScreenMapping, ScreenHelpersGoThroughTheFilmingCamera) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(Scene(
      R"({"name": "V", "position": [10, 20], "components": [{"type": "VirtualCamera", "size": 2}]})")))
      << host.errors()[0];
  host.Step(1);
  // The size is set through a static call rather than on this Host, so the test fixes it first
  // instead of relying on whatever was set before.
  eng::Screen::Size(eng::Screen::kDefaultSize);
  Vec2 s = eng::Screen::WorldToScreen({10, 21});
  EXPECT_NEAR(s.x, 640.f, 1e-3f);
  EXPECT_NEAR(s.y, 360 - 180.f, 1e-3f);  // 720 / (2 * 2) pixels per unit
  Vec2 w = eng::Screen::ScreenToWorld({0, 720});
  // The bottom left corner lies half a view from (10, 20): 2 * 16 / 9, about 3.56 units, to the
  // left and 2 down, giving about (6.44, 18).
  EXPECT_NEAR(w.x, 10 - 2 * 16.f / 9, 1e-3f);
  EXPECT_NEAR(w.y, 18.f, 1e-3f);
}

}  // namespace
