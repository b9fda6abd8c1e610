/*
 * Loads small JSON scenes into a Host, steps whole frames and checks where the main camera ends up
 * and how much it shows. Virtual cameras compete by priority, and RenderSystem moves the real
 * camera to the winner, either at once or over the winner's blend time. The tests read the outcome
 * through the camera's object, its size and RenderSystem's live camera and blending state. A scene
 * has to load before the first Step, and that step already frames the first winner. The last two
 * tests need no frames: one checks the errors for bad data, the other how a view fits a window.
 */
#include <gtest/gtest.h>

#include "engine/data/Host.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace {

using eng::Vec2;

// Both helpers look the camera up again on each call. CameraAt dereferences the result, so it
// suits only scenes that hold a Camera component.
eng::Camera* MainCamera(eng::Host& host) { return eng::Camera::MainOf(host.world()); }
Vec2 CameraAt(eng::Host& host) { return MainCamera(host)->object()->position().xy(); }

// Any object by name, switched off or not (World::Find sees active ones only).
eng::Object* Named(eng::Host& host, const std::string& name) {
  eng::Object* found = nullptr;
  // The walk includes each root itself, which is how top-level objects such as B are found. It
  // cannot be stopped early, so the test on found keeps the first match. The result is null when
  // no object has the name.
  for (auto& root : host.world().roots())
    root->ForEachDescendant([&](eng::Object* o) {
      if (!found && o->name == name) found = o;
    });
  return found;
}

// Three virtual cameras at x = 0, 10 and 20; the camera cuts (blendTime 0) so each frame
// shows the winner.
struct WinnerCase {
  // Also becomes the test's name suffix, so it must be unique and made of letters and digits.
  const char* name;
  int priorityA, priorityB, priorityC;
  // activeB switches B's parent Holder, never B itself; enabledC switches the component on C while
  // its object stays active.
  bool activeB, enabledC;
  const char* switchedOnLast;  // switched off and on again after the first frame, or null
  const char* winner;
};

class VirtualCameraWinner : public ::testing::TestWithParam<WinnerCase> {};

TEST_P(VirtualCameraWinner, HighestPriorityLiveCameraFilms) {
  const auto& c = GetParam();
  eng::Host host;
  // Main starts at (-50, -50), away from all three candidates, so a camera that was never moved
  // cannot pass the position check.
  std::string text = R"({"objects": [
    {"name": "Main", "position": [-50, -50], "components": [{"type": "Camera"}]},
    {"name": "A", "position": [0, 0], "components": [{"type": "VirtualCamera", "blendTime": 0, "priority": )" +
                     std::to_string(c.priorityA) + R"(}]},
    {"name": "Holder", "active": )" +
                     (c.activeB ? "true" : "false") + R"(, "children": [
      {"name": "B", "position": [10, 0], "components": [{"type": "VirtualCamera", "blendTime": 0, "priority": )" +
                     std::to_string(c.priorityB) + R"(}]}]},
    {"name": "C", "position": [20, 0], "components": [{"type": "VirtualCamera", "blendTime": 0, "enabled": )" +
                     (c.enabledC ? "true" : "false") + R"(, "priority": )" +
                     std::to_string(c.priorityC) +
                     R"(}]}
  ]})";
  ASSERT_TRUE(host.LoadText(text)) << host.errors()[0];
  host.Step(1);
  // No frame runs between off and on, so the toggle changes only who was switched on last, not who
  // was live in a drawn frame. The named object must be active here, or Find would not see it.
  if (c.switchedOnLast) {
    auto* o = host.world().Find(c.switchedOnLast);
    ASSERT_NE(o, nullptr);
    o->SetActive(false);
    o->SetActive(true);
    host.Step(1);
  }
  auto* live = eng::RenderSystem::Of(host.world()).liveVirtualCamera();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->object()->name, c.winner);
  EXPECT_TRUE(live->IsLive());
  EXPECT_EQ(CameraAt(host), live->object()->position().xy());
}

// In the disabled case C has the highest number, 9, but is out of the running, so B wins with 5.
// In the negative case -1 beats -2 and -3: zero is no lower limit for filming.
INSTANTIATE_TEST_SUITE_P(
    Cases, VirtualCameraWinner,
    ::testing::Values(
        WinnerCase{"HighestWins", 1, 5, 3, true, true, nullptr, "B"},
        WinnerCase{"InactiveParentDoesNotFilm", 1, 5, 3, false, true, nullptr, "C"},
        WinnerCase{"DisabledComponentDoesNotFilm", 1, 5, 9, true, false, nullptr, "B"},
        WinnerCase{"TieGoesToTheOneSwitchedOnLast", 7, 7, 7, true, true, "A", "A"},
        WinnerCase{"NegativePrioritiesStillFilm", -3, -1, -2, true, true, nullptr, "B"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VirtualCameras, NobodyFilmingLeavesTheCameraWhereItWas) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera"}]},
    {"id": "v", "name": "V", "position": [4, 3], "components": [{"type": "VirtualCamera", "size": 7}]}
  ]})"))
      << host.errors()[0];
  host.Step(1);
  ASSERT_EQ(CameraAt(host), Vec2(4, 3));
  host.world().Find("V")->SetActive(false);
  host.Step(5);
  // Position and size both stay as V left them, rather than returning to the camera's own loaded
  // values.
  EXPECT_EQ(CameraAt(host), Vec2(4, 3));
  EXPECT_FLOAT_EQ(MainCamera(host)->size, 7.f);
  EXPECT_EQ(eng::RenderSystem::Of(host.world()).liveVirtualCamera(), nullptr);
}

// A alone is active at the start. B and C have rising priorities, so switching each on makes it
// take over at once. Main's own place and size match none of them.
const char* kTwoCameras = R"({"objects": [
  {"name": "Main", "position": [30, 30], "components": [{"type": "Camera", "size": 2}]},
  {"name": "A", "position": [0, 0], "components": [{"type": "VirtualCamera", "priority": 1, "size": 5, "blendTime": 2}]},
  {"name": "B", "active": false, "position": [10, 4],
   "components": [{"type": "VirtualCamera", "priority": 2, "size": 8, "blendTime": 1}]},
  {"name": "C", "active": false, "position": [-10, 0],
   "components": [{"type": "VirtualCamera", "priority": 3, "size": 5, "blendTime": 1}]}
]})";

TEST(VirtualCameras, TheSceneStartsOnItsCameraWithoutBlending) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(kTwoCameras)) << host.errors()[0];
  host.Step(1);
  EXPECT_EQ(CameraAt(host), Vec2(0, 0));
  EXPECT_FLOAT_EQ(MainCamera(host)->size, 5.f);
  EXPECT_FALSE(eng::RenderSystem::Of(host.world()).blending());
}

TEST(VirtualCameras, ANewWinnerBlendsPositionAndSizeOverItsBlendTime) {
  eng::Host host;  // 60 frames a second
  ASSERT_TRUE(host.LoadText(kTwoCameras)) << host.errors()[0];
  host.Step(1);
  // B is still inactive, so World::Find would miss it.
  Named(host, "B")->SetActive(true);

  // xs[i] is the view after i + 1 frames of a 60-frame blend: xs[5] is compared with the 1 unit a
  // linear blend would have covered after six frames, and xs[29] is the halfway point. The loop
  // stops one frame short of the end.
  std::vector<float> xs;
  for (int i = 0; i < 59; ++i) {
    host.Step(1);
    xs.push_back(CameraAt(host).x);
  }
  // Eased: slow at first, halfway at half time, never backwards, not there before the end.
  EXPECT_LT(xs[5], 10.f * 6 / 60);
  EXPECT_NEAR(xs[29], 5.f, 0.05f);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);
  EXPECT_LT(xs.back(), 10.f);
  float size = MainCamera(host)->size;
  EXPECT_GT(size, 5.f);
  EXPECT_LT(size, 8.f);

  host.Step(1);
  EXPECT_EQ(CameraAt(host), Vec2(10, 4));
  EXPECT_FLOAT_EQ(MainCamera(host)->size, 8.f);
  EXPECT_FALSE(eng::RenderSystem::Of(host.world()).blending());

  // Back to A, this time over A's own blend time of two seconds.
  Named(host, "B")->SetActive(false);
  // After 60 frames a blend using B's one second would already have arrived; still being right of
  // 0 shows that the incoming camera's time counts.
  host.Step(60);
  EXPECT_GT(CameraAt(host).x, 0.f);
  host.Step(60);
  EXPECT_EQ(CameraAt(host), Vec2(0, 0));
}

TEST(VirtualCameras, AnInterruptedBlendContinuesFromWhereTheViewIs) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(kTwoCameras)) << host.errors()[0];
  host.Step(1);
  Named(host, "B")->SetActive(true);
  host.Step(30);
  // Taken halfway from A to B, near x = 5, so restarting the blend from either camera's own place
  // would show as a jump of about 5 units.
  Vec2 before = CameraAt(host);
  Named(host, "C")->SetActive(true);
  host.Step(1);
  // No jump: one frame moves far less than the distance to the new camera.
  EXPECT_LT((CameraAt(host) - before).Length(), 1.f);
  host.Step(60);
  EXPECT_EQ(CameraAt(host), Vec2(-10, 0));
}

TEST(VirtualCameras, FollowKeepsTheOffsetFromTheTarget) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera"}]},
    {"id": "truck", "name": "Truck", "position": [3, 2], "components": [{"type": "Mover", "velocity": [6, 0]}]},
    {"name": "Cam", "components": [{"type": "VirtualCamera", "follow": "#truck", "offset": [1, 1.5], "damping": 0}]}
  ]})"))
      << host.errors()[0];
  auto* truck = host.world().Find("Truck");
  // The truck covers 0.1 units a frame, far above the tolerance, so a camera following the
  // previous frame's position would fail.
  for (int i = 0; i < 30; ++i) {
    host.Step(1);
    Vec2 t = truck->position().xy();
    ASSERT_NEAR(CameraAt(host).x, t.x + 1, 1e-4f) << "frame " << i;
    ASSERT_NEAR(CameraAt(host).y, t.y + 1.5f, 1e-4f) << "frame " << i;
  }
  EXPECT_GT(truck->position().x, 5.f);  // it did move
  // The virtual camera's own object is where it films from.
  EXPECT_EQ(host.world().Find("Cam")->position().xy(), CameraAt(host));
}

TEST(VirtualCameras, DampedFollowLagsBehindAJumpThenSettlesWithoutOvershoot) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "Main", "components": [{"type": "Camera"}]},
    {"id": "t", "name": "Target", "position": [0, 0]},
    {"name": "Cam", "components": [{"type": "VirtualCamera", "follow": "#t", "damping": 0.2}]}
  ]})"))
      << host.errors()[0];
  host.Step(1);
  EXPECT_EQ(CameraAt(host), Vec2(0, 0));  // switched on: it starts on the target
  host.world().Find("Target")->position({10, 0, 0});
  host.Step(1);
  float first = CameraAt(host).x;
  EXPECT_GT(first, 0.f);
  EXPECT_LT(first, 2.f);
  float previous = first;
  for (int i = 0; i < 120; ++i) {
    host.Step(1);
    // Never moving back and never passing 10 together rule out any swing around the target.
    ASSERT_GE(CameraAt(host).x, previous);
    ASSERT_LE(CameraAt(host).x, 10.f);
    previous = CameraAt(host).x;
  }
  EXPECT_NEAR(CameraAt(host).x, 10.f, 0.01f);
}

TEST(VirtualCameras, ASceneWithoutARealCameraStillFramesTheWinner) {
  eng::Host host;
  ASSERT_TRUE(host.LoadText(R"({"objects": [
    {"name": "V", "position": [5, -2], "components": [{"type": "VirtualCamera", "size": 3}]}
  ]})"))
      << host.errors()[0];
  host.Step(1);
  // With no Camera component to read, the result is taken from the view itself. This window is
  // wider than 4:3, so the size stays 3.
  eng::View v = eng::RenderSystem::Of(host.world()).view({1280, 720});
  EXPECT_EQ(v.center, Vec2(5, -2));
  EXPECT_FLOAT_EQ(v.size, 3.f);
}

TEST(CameraData, BadValuesAreRefusedWithTheFieldNamed) {
  struct Case {
    const char* component;
    const char* field;
  } cases[] = {{R"({"type": "Camera", "size": 0})", "size"},
               {R"({"type": "VirtualCamera", "blendTime": -1})", "blendTime"},
               {R"({"type": "VirtualCamera", "damping": -0.5})", "damping"},
               {R"({"type": "ShapeRenderer", "shape": "Hexagon"})", "shape"},
               {R"({"type": "TextRenderer", "fontSize": 0})", "fontSize"}};
  for (auto& c : cases) {
    // A fresh host for each case keeps errors()[0] from belonging to an earlier one.
    eng::Host host;
    EXPECT_FALSE(host.LoadText(std::string(R"({"objects": [{"name": "Thing", "components": [)") +
                               c.component + "]}]}"))
        << c.component;
    ASSERT_FALSE(host.errors().empty());
    EXPECT_NE(host.errors()[0].find(c.field), std::string::npos) << host.errors()[0];
    EXPECT_NE(host.errors()[0].find("Thing"), std::string::npos) << host.errors()[0];
  }
}

}  // namespace

// A level is made for a landscape window: an upright one sees more sky and ground, never less
// of the level's width than a 4:3 window would.
TEST(CameraView, NarrowWindowsKeepTheWidthOfAFourByThreeWindow) {
  struct Case {
    Vec2 pixels;
    float halfWidth, halfHeight;
  };
  // At 720x1280 the half width is held at 5 * 4/3 = 6.67, and the half height grows to 6.67 * 16/9
  // = 11.85. 960x720 is exactly 4:3, the limit where nothing changes yet.
  for (const Case& c : {Case{{1280, 720}, 5 * 16.f / 9, 5}, Case{{960, 720}, 5 * 4.f / 3, 5},
                        Case{{720, 1280}, 5 * 4.f / 3, 5 * 4.f / 3 * 16 / 9},
                        Case{{600, 600}, 5 * 4.f / 3, 5 * 4.f / 3}}) {
    eng::View v = eng::View::Fitted({0, 0}, 5, c.pixels);
    EXPECT_NEAR(v.HalfWidth(), c.halfWidth, 1e-4) << c.pixels.x << "x" << c.pixels.y;
    EXPECT_NEAR(v.size, c.halfHeight, 1e-4) << c.pixels.x << "x" << c.pixels.y;
    // What is drawn at the window's edge is what a touch there reaches.
    Vec2 edge = v.ScreenToWorld({0, c.pixels.y / 2});
    // Pixel x = 0 is the left edge and the view is centred on the origin, hence the minus sign.
    EXPECT_NEAR(edge.x, -c.halfWidth, 1e-3);
  }
}
