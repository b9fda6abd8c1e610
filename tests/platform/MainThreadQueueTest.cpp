/*
 * Checks the queue that carries work from other threads to the thread that calls Drain. Tasks go
 * in through Post or PostAfter and run inside Drain, which returns how many it ran, a throwing one
 * included. What is left over shows in Pending, and WaitForDue blocks up to a limit and tells
 * whether a task is ready.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "PlatformTestSupport.h"
#include "platform/core/MainThreadQueue.h"

namespace plat {
namespace {

using testing::LogCapture;

TEST(MainThreadQueueTest, TasksPostedFromManyThreadsAllRunOnTheDrainingThread) {
  MainThreadQueue queue;
  constexpr int kThreads = 4;
  constexpr int kTasksEach = 250;
  std::vector<std::thread::id> ranOn;
  {
    // The jthreads join when this block closes, so all 4 x 250 = 1000 posts are in before the
    // checks below. ranOn needs no lock, because the tasks touch it inside Drain, on this thread.
    std::vector<std::jthread> posters;
    for (int t = 0; t < kThreads; ++t) {
      posters.emplace_back([&] {
        for (int i = 0; i < kTasksEach; ++i) {
          queue.Post([&] { ranOn.push_back(std::this_thread::get_id()); });
        }
      });
    }
  }
  EXPECT_TRUE(ranOn.empty()) << "nothing runs before the frame drains the queue";

  EXPECT_EQ(queue.Drain(), static_cast<std::size_t>(kThreads * kTasksEach));
  ASSERT_EQ(ranOn.size(), static_cast<std::size_t>(kThreads * kTasksEach));
  for (std::thread::id id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(queue.Pending(), 0u);
}

TEST(MainThreadQueueTest, RunsInPostingOrderAndLeavesTasksPostedWhileDrainingForNextFrame) {
  MainThreadQueue queue;
  std::vector<std::string> order;
  queue.Post([&] {
    order.push_back("first");
    // Posted from within a running task, so the first Drain must count 2, not 3; otherwise a task
    // that keeps reposting itself could hold up a frame forever.
    queue.Post([&] { order.push_back("posted while draining"); });
  });
  queue.Post([&] { order.push_back("second"); });

  EXPECT_EQ(queue.Drain(), 2u);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(order.back(), "posted while draining");
}

TEST(MainThreadQueueTest, DelayedTaskWaitsUntilDueWithoutHoldingUpOthers) {
  MainThreadQueue queue;
  std::vector<std::string> ran;
  // The long delay goes in first, so a queue that stopped at its oldest entry would run nothing.
  // It is the 1 still pending at the end.
  queue.PostAfter(std::chrono::hours(1), [&] { ran.push_back("in an hour"); });
  queue.PostAfter(std::chrono::milliseconds(0), [&] { ran.push_back("due now"); });
  queue.Post([&] { ran.push_back("plain"); });

  EXPECT_EQ(queue.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"due now", "plain"}));
  EXPECT_EQ(queue.Pending(), 1u);
  EXPECT_FALSE(queue.WaitForDue(std::chrono::milliseconds(1)));
}

TEST(MainThreadQueueTest, FailingTaskIsReportedAndTheRestStillRun) {
  MainThreadQueue queue;
  LogCapture log;
  bool laterRan = false;
  queue.Post([] { throw std::runtime_error("saved game exploded"); });
  queue.Post([&] { laterRan = true; });

  EXPECT_EQ(queue.Drain(), 2u);
  EXPECT_TRUE(laterRan);
  EXPECT_TRUE(log.Contains("saved game exploded"));
}

TEST(MainThreadQueueTest, WaitForDueWakesWhenAnotherThreadPosts) {
  MainThreadQueue queue;
  std::jthread poster([&] { queue.Post([] {}); });
  // Holds whether the post lands before or during the wait; 20 seconds is a ceiling, not an
  // expected time.
  EXPECT_TRUE(queue.WaitForDue(std::chrono::seconds(20)));
  EXPECT_EQ(queue.Drain(), 1u);
}

}  // namespace
}  // namespace plat
