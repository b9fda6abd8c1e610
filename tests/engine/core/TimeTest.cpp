/*
 * Steps a host in frames of a fixed length and checks when sequences, deferred calls and fixed
 * updates run. The fixture gives each test one object with a Ticker and a frame time of 0.1, so
 * Step(12) offers 1.2 seconds of game time at a time scale of 1. The random source is tested
 * apart, without a host.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Host.h"

namespace {

class Ticker : public eng::Component {
 public:
  std::vector<float> stamps;
  int fired = 0;
  // Each co_await returns control to the frame loop, so the differences between the stamps measure
  // the waits.
  eng::Sequence Steps() {
    stamps.push_back(eng::Time().time);
    co_await eng::Wait{0.5f};
    stamps.push_back(eng::Time().time);
    co_await eng::Wait{0.5f};
    stamps.push_back(eng::Time().time);
  }
};

struct Fixture : ::testing::Test {
  eng::Host host;
  eng::Object* obj = nullptr;
  Ticker* t = nullptr;
  void SetUp() override {
    host.frameTime = 0.1f;
    obj = host.world().CreateObject("T");
    t = obj->AddComponent<Ticker>();
  }
};

TEST_F(Fixture, SequenceWaitsInGameSeconds) {
  t->StartSequence(t->Steps());
  host.Step(12);
  ASSERT_EQ(t->stamps.size(), 3u);
  // A wait can end only on a frame, so it may be off by one frame of 0.1; the extra 0.0001 covers
  // float rounding.
  EXPECT_NEAR(t->stamps[1] - t->stamps[0], 0.5f, 0.1001f);
  EXPECT_NEAR(t->stamps[2] - t->stamps[1], 0.5f, 0.1001f);
}

TEST_F(Fixture, TimeScaleZeroFreezesSequencesAndDeferredCalls) {
  t->StartSequence(t->Steps());
  t->Invoke([&] { ++t->fired; }, 0.3f);
  host.world().time.timeScale = 0;
  host.Step(50);
  EXPECT_EQ(t->stamps.size(), 1u);  // only the part before the first wait
  EXPECT_EQ(t->fired, 0);
  EXPECT_FLOAT_EQ(host.world().time.time, 0.f);
  host.world().time.timeScale = 1;
  host.Step(12);
  EXPECT_EQ(t->stamps.size(), 3u);
  EXPECT_EQ(t->fired, 1);
}

TEST_F(Fixture, CancelledCallNeverRuns) {
  auto id = t->Invoke([&] { ++t->fired; }, 0.2f);
  t->Invoke([&] { t->fired += 10; }, 0.2f);
  t->CancelInvoke(id);
  host.Step(5);
  // The two calls add different amounts, so 10 proves which one ran: both would give 11, the wrong
  // one 1.
  EXPECT_EQ(t->fired, 10);
}

TEST_F(Fixture, SequencesStopWhenTheObjectIsSwitchedOffAndDieWithTheComponent) {
  t->StartSequence(t->Steps());
  obj->SetActive(false);
  obj->SetActive(true);
  host.Step(12);
  // Switching the object on again does not resume the sequence, so only the stamp before the first
  // wait exists.
  EXPECT_EQ(t->stamps.size(), 1u);

  t->StartSequence(t->Steps());
  t->Invoke([&] { ++t->fired; }, 0.2f);
  host.world().Destroy(obj);
  host.Step(12);  // nothing may touch the dead component (ASan watches)
  SUCCEED();
}

TEST_F(Fixture, PhysicsStepsStopAtTimeScaleZeroAndCatchUpOnlyAFewPerFrame) {
  struct Counter : eng::Component {
    int n = 0;
    void FixedUpdate() override { ++n; }
  };
  auto* c = obj->AddComponent<Counter>();
  host.world().time.fixedDeltaTime = 0.02f;
  host.frameTime = 0.1f;  // five steps' worth per frame
  host.Step(1);           // Start runs first; fixed steps follow in the same frame
  host.world().time.timeScale = 0;
  int before = c->n;
  host.Step(10);
  EXPECT_EQ(c->n, before);
  host.world().time.timeScale = 1;
  host.Step(1);
  // The frame owes 0.1 / 0.02 = 5 steps. The frozen frames must not have built up a debt on top of
  // that.
  EXPECT_LE(c->n - before, host.world().time.maxFixedStepsPerFrame);
}

TEST(RandomSource, SeededRangesRepeatAndRespectTheirBounds) {
  eng::Random::Seed(7);
  std::vector<int> first;
  for (int i = 0; i < 200; ++i) first.push_back(eng::Random::Range(2, 5));
  eng::Random::Seed(7);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(eng::Random::Range(2, 5), first[i]);
  EXPECT_EQ(*std::min_element(first.begin(), first.end()), 2);
  EXPECT_EQ(*std::max_element(first.begin(), first.end()), 4);  // maximum excluded
  // An empty range gives its minimum. The float version below, unlike this one, may return its
  // maximum.
  EXPECT_EQ(eng::Random::Range(3, 3), 3);
  for (int i = 0; i < 100; ++i) {
    float f = eng::Random::Range(-1.f, 1.f);
    EXPECT_GE(f, -1.f);
    EXPECT_LE(f, 1.f);
  }
}

}  // namespace
