#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Event.h"

namespace {

TEST(Events, AConnectionEndsItsSubscriptionWhenItGoes) {
  eng::Event<int> changed;
  int heard = 0;
  {
    eng::Connection c = changed.Connect([&](int v) { heard += v; });
    changed.Invoke(2);
    EXPECT_TRUE(c.connected());
  }
  changed.Invoke(5);
  EXPECT_EQ(heard, 2);
  EXPECT_FALSE(changed.HasSubscribers());
}

TEST(Events, MovingOrReassigningAConnectionKeepsExactlyOneSubscription) {
  eng::Event<> ping;
  int first = 0, second = 0;
  eng::Connection a = ping.Connect([&] { ++first; });
  eng::Connection b = std::move(a);  // handed over, still subscribed once
  ping.Invoke();
  EXPECT_FALSE(a.connected());
  b = ping.Connect([&] { ++second; });  // the first subscription ends
  ping.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  b.Disconnect();
  b.Disconnect();  // twice is harmless
  ping.Invoke();
  EXPECT_EQ(second, 1);
}

TEST(Events, AConnectionMayEndWhileItsEventRunsOrOutliveTheEvent) {
  eng::Connection c;
  int heard = 0;
  {
    auto event = std::make_unique<eng::Event<>>();
    c = event->Connect([&] {
      ++heard;
      c.Disconnect();  // a handler that unsubscribes itself
    });
    event->Invoke();
    event->Invoke();
    EXPECT_EQ(heard, 1);
    c = event->Connect([&] { ++heard; });
  }
  c.Disconnect();  // its event is gone: nothing to do, nothing touched
  EXPECT_FALSE(c.connected());
}

}  // namespace
