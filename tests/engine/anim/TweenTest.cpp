/*
 * Drives tweens frame by frame and checks where they leave an object and how often their
 * completion fires. The fixture owns a host with a fixed frame time and one object; a test starts
 * a tween on that object, calls Step to let time pass, then reads the transform and the shared
 * completion counter. Durations are picked as multiples of the frame time, so step counts map
 * directly to positions on the curve. The last two tests need no host and evaluate the easing
 * curves directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/Tween.h"
#include "engine/data/Host.h"

namespace {

using eng::Ease;
using eng::Tween;
using eng::Vec3;

struct TweenTest : ::testing::Test {
  eng::Host host;
  eng::Object* obj = nullptr;
  int completed = 0;
  void SetUp() override {
    // At 0.05 s a frame, a 0.5 s tween takes 10 steps and a 0.25 s tween takes 5. The step counts
    // below depend on this value.
    host.frameTime = 0.05f;
    obj = host.world().CreateObject("Panel");
  }
};

TEST_F(TweenTest, BackOutOvershootsTheTargetAndSettlesExactlyOnIt) {
  obj->localPosition({0, -3, 0});
  Tween t = Tween::LocalMoveTo(obj, {0.3f, 2.1f, 0}, 0.5f, Ease::OutBack).OnComplete([&] {
    ++completed;
  });
  float highest = -3;
  for (int i = 0; i < 10; ++i) {
    host.Step(1);
    highest = std::max(highest, obj->localPosition().y);
    // The tenth step is the one that ends the tween, so the completion must not have fired on the
    // nine before it.
    if (i < 9) {
      EXPECT_EQ(completed, 0);
    }
  }
  // The move covers 5.1 units. OutBack at half time is about 1.088, which puts y near -3 + 5.1 *
  // 1.088 = 2.55, well past this bound.
  EXPECT_GT(highest, 2.1f + 0.1f);                       // past the target on the way
  EXPECT_EQ(obj->localPosition(), Vec3(0.3f, 2.1f, 0));  // and exactly on it at the end
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  host.Step(10);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, YoyoOfTwoGoesThereAndBackToTheStart) {
  // A pressed button's pulse, from a scale that is not 1.
  obj->localScale({2, 2, 1});
  // The loop count is the number of plays, so 2 means one out and one back: 10 steps in all, with
  // a single completion at the end.
  Tween::ScaleTo(obj, {2.4f, 2.4f, 1}, 0.25f, Ease::InOutSine)
      .SetLoops(2, eng::LoopType::Yoyo)
      .OnComplete([&] { ++completed; });
  host.Step(5);  // the far end
  EXPECT_NEAR(obj->localScale().x, 2.4f, 1e-3f);
  host.Step(2);
  EXPECT_LT(obj->localScale().x, 2.4f);
  EXPECT_GT(obj->localScale().x, 2.f);
  EXPECT_EQ(completed, 0);
  host.Step(3);
  EXPECT_EQ(obj->localScale(), Vec3(2, 2, 1));
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RestartLoopsRunFromTheStartEachTime) {
  obj->position({0, 0, 0});
  Tween::MoveTo(obj, {4, 0, 0}, 0.5f, Ease::Linear).SetLoops(3).OnComplete([&] { ++completed; });
  host.Step(12);  // 0.6 s: 0.1 s into the second play
  EXPECT_NEAR(obj->position().x, 0.8f, 1e-4f);
  // 12 + 18 = 30 steps, or 1.5 s, which is exactly three plays of 0.5 s.
  host.Step(18);
  EXPECT_EQ(obj->position().x, 4.f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, TweenOfADestroyedObjectStopsWithoutItsCompletion) {
  Tween t = Tween::MoveTo(obj, {10, 0, 0}, 1.f).OnComplete([&] { ++completed; });
  host.Step(5);
  host.world().Destroy(obj);
  EXPECT_FALSE(t.IsActive());  // already, though the object goes at the end of the frame
  t.Cancel();
  t.Complete();
  // Setters on a dead tween must still return something to chain on, yet register nothing: this
  // handler would add 10 to the counter.
  t.SetLoops(3).OnComplete([&] { completed += 10; });
  host.Step(30);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(eng::AnimSystem::Of(host.world()).tweenCount(), 0u);
}

TEST_F(TweenTest, CancelStopsWhereItIsAndCompleteJumpsToTheEnd) {
  Tween a = Tween::MoveTo(obj, {10, 0, 0}, 1.f, Ease::Linear).OnComplete([&] { ++completed; });
  host.Step(5);
  a.Cancel();
  host.Step(30);
  // 5 steps are 0.25 s of a 1 s linear move, so x stops at a quarter of 10.
  EXPECT_NEAR(obj->position().x, 2.5f, 1e-4f);
  EXPECT_EQ(completed, 0);

  Tween b = Tween::MoveTo(obj, {-1, 0, 0}, 1.f).OnComplete([&] { ++completed; });
  b.Complete();
  EXPECT_EQ(obj->position(), Vec3(-1, 0, 0));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(b.IsActive());
  EXPECT_EQ(Tween::CancelAll(obj), 0);
}

TEST_F(TweenTest, DelayAndClockChoice) {
  struct Case {
    const char* name;
    bool unscaled;
    float timeScale;
    bool arrives;
  };
  const Case cases[] = {
      {"game time", false, 1, true},
      {"game time, paused", false, 0, false},
      {"real clock, paused", true, 0, true},
  };
  for (const Case& c : cases) {
    host.world().time.timeScale = c.timeScale;
    obj->position({0, 0, 0});
    completed = 0;
    Tween::MoveTo(obj, {1, 0, 0}, 0.25f).SetDelay(0.5f).SetUnscaled(c.unscaled).OnComplete([&] {
      ++completed;
    });
    // The delay is 10 frames and the move 5. Step 9 is still waiting, and 9 + 7 = 16 steps pass
    // the end with a frame to spare. The delay follows the chosen clock too, or the unscaled case
    // could not arrive while paused.
    host.Step(9);  // inside the delay
    EXPECT_EQ(obj->position().x, 0.f) << c.name;
    host.Step(7);
    EXPECT_EQ(obj->position().x, c.arrives ? 1.f : 0.f) << c.name;
    EXPECT_EQ(completed, c.arrives ? 1 : 0) << c.name;
    // The paused tween is still pending here and would move the same object during the next case.
    Tween::CancelAll(obj);
  }
}

TEST_F(TweenTest, CompletionMayChainTheNextTween) {
  // An alert slides in, and its completion slides it out again.
  Tween::LocalMoveTo(obj, {0, 5, 0}, 0.25f, Ease::OutBack).OnComplete([&] {
    Tween::LocalMoveTo(obj, {0, 0, 0}, 0.25f, Ease::InBack).OnComplete([&] { ++completed; });
  });
  host.Step(5);
  EXPECT_EQ(obj->localPosition().y, 5.f);
  // The second tween needs 5 frames; the sixth leaves room for it to begin a frame after the one
  // that created it.
  host.Step(6);
  EXPECT_EQ(obj->localPosition().y, 0.f);
  EXPECT_EQ(completed, 1);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (size_t i = 0; i < eng::EaseNames().size(); ++i) {
    // Relies on EaseNames listing the curves in the order of the enum values.
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(eng::Evaluate(e, 0), 0.f) << eng::EaseNames()[i];
    EXPECT_EQ(eng::Evaluate(e, 1), 1.f) << eng::EaseNames()[i];
    EXPECT_EQ(eng::Evaluate(e, 1.5f), 1.f) << eng::EaseNames()[i];  // clamped
  }
}

TEST(Ease, KnownValuesOfTheCurves) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Worked by hand from the formulas: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and OutBack
  // mirrors InBack, so at 0.5 it is 1 + 0.0876975.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::OutSine, 1.f / 3, 0.5f},
      {Ease::OutBounce, 1 / 2.75f, 1.f},  // the first bounce touches the ground
      {Ease::InBack, 0.5f, -0.0876975f},  // pulls back before it goes
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.5f, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(eng::Evaluate(c.ease, c.t), c.expected, 1e-5f)
        << eng::EaseNames()[size_t(c.ease)] << " at " << c.t;
}

}  // namespace
