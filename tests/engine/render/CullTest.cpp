/*
 * Checks that leaving out renderers outside the view never changes the picture, and that draw
 * order and screen passes stay right when the scene changes between draws or during one. The
 * culling test renders one scene twice offscreen, with cullOutsideView off and on, and compares
 * pixels and draw counts. The other tests draw into a RecordingPainter and look at the calls it
 * collected.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/Host.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Renderers.h"
#include "engine/render/Screenshot.h"

namespace {

using rendertest::RecordingPainter;

// Lets unique_ptr own SDL surfaces, so they are freed also when an ASSERT leaves the test early.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Compares red, green and blue only; alpha is ignored. It stops at the first differing pixel and
// reports its place and both colours, while a mismatch in size or pitch just returns false without
// a message.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h || a->pitch != b->pitch) return false;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      auto pa = rendertest::PixelAt(a, x, y), pb = rendertest::PixelAt(b, x, y);
      if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) {
        ADD_FAILURE() << "first difference at " << x << "," << y << ": " << rendertest::Describe(pa)
                      << " vs " << rendertest::Describe(pb);
        return false;
      }
    }
  return true;
}

// Renderers of every kind just inside, across and just outside the edges of a 1280x720 view
// of half height 5 (x within +-8.9), turned, scaled and nested, and a crowd far away.
std::string EdgeScene() {
  // With the camera at (1, 0.5) the view spans about x -7.9 to 9.9 and y -4.5 to 5.5. The ball's
  // disc ends at y = 5.6, so only its outline can reach in, and JustOut begins at x = 10.9, about
  // one unit outside. Moving an object or the camera here can change the count of 6 that the test
  // expects.
  std::string objects = R"(
    {"name": "Main", "position": [1, 0.5], "components": [{"type": "Camera", "size": 5}]},
    {"name": "TurnedBox", "position": [10.3, 0], "rotation": 45,
     "components": [{"type": "ShapeRenderer", "size": [2, 2], "color": "#ff0000"}]},
    {"name": "OutlinedBall", "position": [1, 6.6],
     "components": [{"type": "ShapeRenderer", "shape": "Circle", "radius": 1, "color": "#00ff00",
                     "outlineColor": "#0000ff", "outlineWidth": 0.3}]},
    {"name": "Parent", "position": [-9, -2], "scale": [2, 1], "rotation": 30, "children": [
      {"name": "Child", "position": [0.5, 0.5], "scale": [1, 3],
       "components": [{"type": "ShapeRenderer", "shape": "Polygon", "color": "#0000ff",
                       "offset": [-0.5, 0], "points": [[0, 0], [1, 0], [0.5, 1]]}]}]},
    {"name": "Rope", "components": [{"type": "LineRenderer", "useWorldSpace": true, "width": 0.4,
                                     "points": [[0, -4.8], [12, -6]], "color": "#00ffff"}]},
    {"name": "Sign", "position": [-8.7, 5.4], "rotation": 20,
     "components": [{"type": "SpriteRenderer", "image": "pictures/crate.svg", "size": [1.5, 0.6]}]},
    {"name": "Label", "position": [9.2, 3], "components": [{"type": "TextRenderer", "text": "edge"}]},
    {"name": "JustOut", "position": [10.95, 0],
     "components": [{"type": "ShapeRenderer", "size": [0.1, 0.1], "color": "#ff00ff"}]})";
  // Twenty to a row by integer division: x runs from 40 to 59 and y from -30 down to -44, so none
  // of the 300 comes near the view.
  for (int i = 0; i < 300; ++i)
    objects += R"(, {"name": "Far)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(40 + i % 20) + ", " + std::to_string(-30 - i / 20) +
               R"(], "components": [{"type": "ShapeRenderer", "shape": "Circle"}]})";
  return R"({"objects": [)" + objects + "]}";
}

TEST(Culling, DrawsTheSamePictureAsDrawingEverything) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(EdgeScene())) << host.errors()[0];
  host.Step(1);
  auto& rs = eng::RenderSystem::Of(host.world());
  std::string error;
  rs.cullOutsideView = false;
  Surface all(eng::RenderOffscreen(host.world(), 1280, 720, error));
  ASSERT_TRUE(all) << error;
  // Read before the second render, which replaces the count.
  size_t drawnWithout = rs.lastDrawn();
  rs.cullOutsideView = true;
  Surface culled(eng::RenderOffscreen(host.world(), 1280, 720, error));
  ASSERT_TRUE(culled) << error;
  EXPECT_TRUE(SamePixels(all.get(), culled.get()));
  // Seven renderers around the edges plus the crowd of 300.
  EXPECT_EQ(drawnWithout, 307u);
  // The crowd and the box just outside are left out; everything reaching into the view stays.
  EXPECT_EQ(rs.lastDrawn(), 6u);
}

TEST(Culling, ARendererMovingIntoViewIsDrawnAgain) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera", "size": 5}]},
    {"name": "Box", "position": [30, 0], "components": [{"type": "ShapeRenderer"}]}]})"))
      << host.errors()[0];
  host.Step(1);
  RecordingPainter p;
  auto& rs = eng::RenderSystem::Of(host.world());
  rs.Draw(p);
  EXPECT_TRUE(p.Of("polygon").empty());
  // Half the view is about 8.9 units wide, so x = 8 is inside and 30 was not. No Step follows the
  // move, so Draw itself must notice the new position instead of relying on bounds from the last
  // frame.
  host.world().Find("Box")->position({8, 0, 0});
  rs.Draw(p);
  EXPECT_EQ(p.Of("polygon").size(), 1u);
}

// Equal sorting orders draw in tree order however the renderers came live.
TEST(DrawOrder, TreeOrderHoldsAfterSwitchingOnAndReparenting) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera", "size": 5}]},
    {"name": "A", "components": [{"type": "ShapeRenderer", "color": [0.1, 0, 0]}]},
    {"name": "B", "components": [{"type": "ShapeRenderer", "color": [0.2, 0, 0]}]},
    {"name": "C", "components": [{"type": "ShapeRenderer", "color": [0.3, 0, 0]}]}]})"))
      << host.errors()[0];
  host.Step(1);
  auto& w = host.world();
  // Each call draws into a fresh painter, so the list holds that one draw only. The red values
  // serve as names for the shapes.
  auto reds = [&] {
    RecordingPainter p;
    eng::RenderSystem::Of(w).Draw(p);
    std::vector<float> out;
    for (auto& c : p.Of("polygon")) out.push_back(c.color.r);
    return out;
  };
  // A goes off and on: it came live last, yet it stands first in the tree.
  eng::Object* a = w.Find("A");
  a->SetActive(false);
  a->SetActive(true);
  // No Step comes between the change and the draw, so the order must already be right when Draw
  // runs.
  EXPECT_EQ(reds(), (std::vector<float>{0.1f, 0.2f, 0.3f}));
  // C under A: after A, before B.
  w.Find("C")->SetParent(w.Find("A"));
  EXPECT_EQ(reds(), (std::vector<float>{0.1f, 0.3f, 0.2f}));
  // A new renderer on B joins it in B's place.
  auto* extra = w.Find("B")->AddComponent<eng::ShapeRenderer>();
  extra->color = {0.25f, 0, 0, 1};
  host.Step(1);
  EXPECT_EQ(reds(), (std::vector<float>{0.1f, 0.3f, 0.2f, 0.25f}));
}

// A pass may remove itself or a later pass, or add one, while the passes run.
TEST(DrawOrder, PassesChangedWhileRunningTakeEffectSafely) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": []})")) << host.errors()[0];
  auto& rs = eng::RenderSystem::Of(host.world());
  std::vector<std::string> log;
  // Declared ahead of the passes because the first closure captures both by reference, while the
  // ids are known only once AddScreenPass has returned.
  eng::RenderSystem::PassId self = 0, later = 0;
  self = rs.AddScreenPass(1, [&](eng::Painter&) {
    log.push_back("self");
    // The pass removes itself while running and then goes on using its captures, so the callable
    // has to stay alive until it returns.
    rs.RemoveScreenPass(self);
    rs.RemoveScreenPass(later);
    rs.AddScreenPass(0, [&](eng::Painter&) { log.push_back("added"); });
  });
  later = rs.AddScreenPass(2, [&](eng::Painter&) { log.push_back("later"); });
  RecordingPainter p;
  rs.Draw(p);
  // The removed later pass must not get its turn in this same draw, and the one added at order 0
  // has to wait for the next.
  EXPECT_EQ(log, (std::vector<std::string>{"self"}));
  rs.Draw(p);
  // The log is not cleared between draws: "self" is still the entry from the first, and the second
  // adds just "added".
  EXPECT_EQ(log, (std::vector<std::string>{"self", "added"}));
}

}  // namespace
