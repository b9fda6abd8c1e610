#include <gtest/gtest.h>

#include <chrono>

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
