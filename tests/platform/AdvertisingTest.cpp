/*
 * Exercises the desktop and the fake advertising backends. On the desktop one, start-up and loads
 * finish only when the main-thread queue is drained, while a showing moves forward only through
 * Tick and ends by CloseShowing or by itself. The usual path is therefore load, drain, show, tick,
 * close, with the reward and closed events counted on the way. The fake does nothing unprompted:
 * the test itself finishes start-up and loads and raises the events.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <tuple>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/ads/DesktopAdvertising.h"
#include "platform/ads/FakeAdvertising.h"

namespace plat {
namespace {

using testing::DrainUntil;

TEST(DesktopAdvertisingTest, StartUpCompletesThroughTheQueueAfterTheDelay) {
  MainThreadQueue queue;
  DesktopAdvertising ads(queue, std::chrono::milliseconds(20));
  int done = 0;
  ads.Initialize([&] { ++done; });
  EXPECT_EQ(done, 0) << "never inside the call";
  EXPECT_TRUE(DrainUntil(queue, [&] { return done == 1; }));
}

TEST(DesktopAdvertisingTest, NoCallerHearsBeforeTheOneStartUpIsDone) {
  MainThreadQueue queue;
  // An hour's delay cannot run out during the test, so the drain must leave both completions
  // waiting. The pending count of 2 shows that each caller has its own entry, even though the
  // service starts once.
  DesktopAdvertising ads(queue, std::chrono::hours(1));
  int done = 0;
  ads.Initialize([&] { ++done; });
  ads.Initialize([&] { ++done; });
  queue.Drain();
  EXPECT_EQ(done, 0);
  EXPECT_EQ(queue.Pending(), 2u);
}

TEST(FakeAdvertisingTest, CompletesOnlyWhenTheTestSays) {
  FakeAdvertising ads;
  int done = 0;
  ads.Initialize([&] { ++done; });
  EXPECT_EQ(done, 0);
  EXPECT_EQ(ads.PendingCount(), 1u);
  ads.CompleteInitialize();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ads.InitializeCount(), 1);
}

}  // namespace
}  // namespace plat

namespace plat {
namespace {

using testing::DrainUntil;

// Short, fixed lengths, so that the tests can step over the end of an advert with small Tick
// values.
DesktopAdsOptions Quick() {
  DesktopAdsOptions o;
  o.videoSeconds = 2;
  o.interstitialSeconds = 1;
  return o;
}

TEST(DesktopAdvertisingTest, AVideoCountsDownThenPaysAndTheViewerClosesIt) {
  MainThreadQueue queue;
  DesktopAdvertising ads(queue, Quick());
  auto video = ads.CreateRewarded("unit-v");
  int earned = 0, closed = 0;
  video->OnUserEarnedReward.Add([&] { ++earned; });
  video->OnAdClosed.Add([&] { ++closed; });
  video->LoadAd();
  EXPECT_FALSE(video->IsLoaded()) << "a load takes its turn in the queue";
  ASSERT_TRUE(DrainUntil(queue, [&] { return video->IsLoaded(); }));
  video->Show();
  EXPECT_FALSE(video->IsLoaded()) << "good for one showing";
  ASSERT_TRUE(ads.CurrentShowing());
  EXPECT_TRUE(ads.CurrentShowing()->rewarded);
  // 1.5 of the 2 seconds have passed, so no reward yet; the next 0.6 brings the total to 2.1 and
  // pays once.
  ads.Tick(1.5f);
  EXPECT_EQ(earned, 0);
  ads.Tick(0.6f);
  EXPECT_EQ(earned, 1);
  ads.Tick(5);
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(closed, 0) << "the window waits for the viewer";
  ads.CloseShowing();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(ads.CurrentShowing());
}

TEST(DesktopAdvertisingTest, ClosingEarlyPaysNothingAndAHeadlessRunWatchesToTheEnd) {
  MainThreadQueue queue;
  DesktopAdvertising ads(queue, Quick());
  auto video = ads.CreateRewarded("unit-v");
  int earned = 0, closed = 0;
  video->OnUserEarnedReward.Add([&] { ++earned; });
  video->OnAdClosed.Add([&] { ++closed; });
  video->LoadAd();
  ASSERT_TRUE(DrainUntil(queue, [&] { return video->IsLoaded(); }));
  video->Show();
  ads.Tick(1);
  // Closed after 1 of 2 seconds: the closed event still comes, but the reward does not.
  ads.CloseShowing();
  EXPECT_EQ(earned, 0);
  EXPECT_EQ(closed, 1);

  ads.SetWatchesByItself(true);
  // A showing uses up the advert, so the same object has to load again. The counters carry on from
  // the first half: closed goes from 1 to 2 without any CloseShowing call.
  video->LoadAd();
  ASSERT_TRUE(DrainUntil(queue, [&] { return video->IsLoaded(); }));
  video->Show();
  ads.Tick(2);
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(closed, 2);
}

TEST(DesktopAdvertisingTest, FillAndTheFailSwitchDecideWhetherALoadGetsAnAdvert) {
  // The third case has full fill and still gets nothing, so the fail switch outweighs the fill
  // percentage.
  for (auto [fill, fail, loaded] :
       {std::tuple{100, false, true}, std::tuple{0, false, false}, std::tuple{100, true, false}}) {
    MainThreadQueue queue;
    DesktopAdsOptions o = Quick();
    o.fillPercent = fill;
    o.failLoads = fail;
    DesktopAdvertising ads(queue, o);
    auto interstitial = ads.CreateInterstitial("unit-i");
    auto banner = ads.CreateBanner("unit-b", AdSize::Banner, AdPosition::TopRight);
    interstitial->LoadAd();
    banner->LoadAd();
    queue.Drain();
    EXPECT_EQ(interstitial->IsLoaded(), loaded);
    // Show is called even when the load failed; it must then leave nothing on screen.
    banner->Show();
    EXPECT_EQ(ads.VisibleBanner().has_value(), loaded);
    interstitial->Show();
    EXPECT_EQ(ads.CurrentShowing().has_value(), loaded);
  }
}

TEST(FakeAdvertisingTest, TheTestRaisesEarnedAndClosedInEitherOrder) {
  FakeAdvertising ads;
  auto made = ads.CreateRewarded("u");
  std::vector<std::string> heard;
  made->OnUserEarnedReward.Add([&] { heard.push_back("earned"); });
  made->OnAdClosed.Add([&] { heard.push_back("closed"); });
  ads.rewarded[0]->FinishLoad();
  made->Show();
  // Closed is raised before earned on purpose, an order that listeners must be able to cope with.
  ads.rewarded[0]->Close();
  ads.rewarded[0]->Earn();
  EXPECT_EQ(heard, (std::vector<std::string>{"closed", "earned"}));
  EXPECT_EQ(ads.rewarded[0]->shows, 1);
}

}  // namespace
}  // namespace plat
