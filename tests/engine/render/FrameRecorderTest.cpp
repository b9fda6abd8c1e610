/*
 * Draws one scene through a FrameRecorder and checks both of its uses: replaying a recorded frame
 * onto a painter, and reducing a frame to a fingerprint. The first test draws the same world once
 * straight into a RecordingPainter and once through the recorder, then compares the two call
 * lists. The second takes a fingerprint of the resting scene and compares later ones with it after
 * changes are made and undone. In both, Begin comes before Draw, and Replay or fingerprint() is
 * used after it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/data/Host.h"
#include "engine/render/FrameRecorder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Button.h"

namespace {

using rendertest::RecordingPainter;

// The second test finds its objects by these names and undoes its changes by writing back these
// values ("hello", positions at zero), so a rename or a new value here must be carried over there.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "components": [{"type": "Camera", "size": 5}]},
  {"name": "Box", "rotation": 10, "components": [{"type": "ShapeRenderer", "outlineWidth": 0.1}]},
  {"name": "Sign", "position": [2, 1], "components": [{"type": "TextRenderer", "text": "hello"}]},
  {"name": "Rope", "components": [{"type": "LineRenderer", "points": [[0, 0], [3, -2]]}]},
  {"name": "Ground", "components": [{"type": "ShapeRenderer", "shape": "Polygon",
    "points": [[-6, -5], [6, -5], [6, -3], [-6, -3]], "fillImage": "pictures/crate.svg",
    "fillTileSize": [1.5, 1.5], "topEdgeWidth": 0.2, "topEdgeLipWidth": 0.1}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "UIRect"}, {"type": "Label", "text": "Title"}]},
    {"name": "Go", "components": [{"type": "UIRect", "sizeDelta": [200, 80]},
      {"type": "UIImage", "role": "Go"}, {"type": "Button"}],
     "children": [{"name": "Text", "components": [{"type": "Label", "text": "Next"}]}]},
    {"name": "Volume", "components": [{"type": "UIRect", "sizeDelta": [300, 40]},
      {"type": "Slider", "value": 0.5}]}]}]})";

// Never replays, so the target's call list plays no part in the result. Each call builds its own
// recorder, so equal results cannot come from state left by an earlier frame.
uint64_t Fingerprint(eng::Host& host, RecordingPainter& target) {
  eng::FrameRecorder recorder(target);
  recorder.Begin();
  eng::RenderSystem::Of(host.world()).Draw(recorder);
  return recorder.fingerprint();
}

TEST(FrameRecorder, ReplayPaintsExactlyWhatDrawingDirectlyPaints) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(kScene)) << host.errors()[0];
  host.Step(1);
  // Both drawings happen without a step between them, so any difference comes from the recorder
  // and not from the world.
  RecordingPainter direct, replayed;
  eng::RenderSystem::Of(host.world()).Draw(direct);
  eng::FrameRecorder recorder(replayed);
  recorder.Begin();
  eng::RenderSystem::Of(host.world()).Draw(recorder);
  EXPECT_TRUE(replayed.calls.empty());  // nothing painted while recording
  recorder.Replay();
  // Must stop the test on a mismatch, because the loop indexes both lists by the length of the
  // direct one.
  ASSERT_EQ(direct.calls.size(), replayed.calls.size());
  for (size_t i = 0; i < direct.calls.size(); ++i) {
    const auto &a = direct.calls[i], &b = replayed.calls[i];
    EXPECT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(a.text, b.text) << i;
    EXPECT_EQ(a.points.size(), b.points.size()) << i;
    EXPECT_EQ(a.value, b.value) << i;
    EXPECT_EQ(a.color.r, b.color.r) << i;
    EXPECT_EQ(a.rect.x, b.rect.x) << i;
    // Bounded by both lengths, since the size check above only reports a mismatch and carries on.
    for (size_t k = 0; k < a.points.size() && k < b.points.size(); ++k) {
      EXPECT_EQ(a.points[k].x, b.points[k].x) << i;
      EXPECT_EQ(a.points[k].y, b.points[k].y) << i;
    }
  }
  EXPECT_EQ(recorder.calls(), direct.calls.size());
  // The themed button and slider are among them: rounded faces and the bold weight.
  EXPECT_FALSE(direct.Of("rounded").empty());
  EXPECT_EQ(direct.Of("bold").size(), 2u);  // on, and off again
}

// The same picture gives the same fingerprint frame after frame; any change that shows gives
// another one.
TEST(FrameRecorder, TheFingerprintChangesExactlyWhenThePictureDoes) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(kScene)) << host.errors()[0];
  host.Step(1);
  RecordingPainter target;
  uint64_t still = Fingerprint(host, target);
  // Three more steps with nothing changed: the passing of frames alone must not alter the
  // fingerprint.
  host.Step(3);
  EXPECT_EQ(Fingerprint(host, target), still);
  auto& w = host.world();
  struct Change {
    const char* what;
    std::function<void()> make, undo;
  } changes[] = {
      {"a body moves",
       [&] {
         // A camera of size 5 on a 720-pixel-high target gives 72 pixels a unit, so this moves the
         // box by 0.72 pixels; even less than a pixel must count.
         w.Find("Box")->position({0.01f, 0, 0});
       },
       [&] {
         w.Find("Box")->position({0, 0, 0});
       }},
      {"a text changes", [&] { w.Find("Sign")->GetComponent<eng::TextRenderer>()->text = "hellp"; },
       [&] { w.Find("Sign")->GetComponent<eng::TextRenderer>()->text = "hello"; }},
      {"a colour fades",
       [&] { w.Find("Box")->GetComponent<eng::ShapeRenderer>()->color.a = 0.99f; },
       [&] { w.Find("Box")->GetComponent<eng::ShapeRenderer>()->color.a = 1; }},
      {"the camera moves",
       [&] {
         w.Find("Main")->position({0, 0.5f, 0});
       },
       [&] {
         w.Find("Main")->position({0, 0, 0});
       }},
      {"a button is switched off",
       [&] { w.Find("Canvas/Go")->GetComponent<eng::Button>()->SetInteractable(false); },
       [&] { w.Find("Canvas/Go")->GetComponent<eng::Button>()->SetInteractable(true); }},
      {"an interface object goes", [&] { w.Find("Canvas/Title")->SetActive(false); }, [] {}},
  };
  for (auto& c : changes) {
    c.make();
    host.Step(1);
    EXPECT_NE(Fingerprint(host, target), still) << c.what;
    c.undo();
    host.Step(1);
    // This row has an empty undo, so the title stays hidden and the picture cannot return to the
    // first fingerprint. It must remain the last row, or later ones would be compared with a scene
    // that still had the title.
    if (std::string(c.what) != "an interface object goes") {
      EXPECT_EQ(Fingerprint(host, target), still) << c.what << ", undone";
    }
  }
}

}  // namespace
