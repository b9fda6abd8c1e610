#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace plat {

// Carries completions of outside services back to the main thread: anything may post from any
// thread, and the frame loop calls Drain() once per frame on the main thread, so game code never
// runs on a worker and needs no locks. The queue must outlive every service that posts to it.
class MainThreadQueue {
 public:
  using Task = std::function<void()>;
  using Clock = std::chrono::steady_clock;

  // Runs `task` at the next Drain().
  void Post(Task task);
  // Runs `task` at the first Drain() at least `delay` from now (real time, not game time: the
  // services it stands for do not pause with the game).
  void PostAfter(Clock::duration delay, Task task);

  // Runs, in posting order, the tasks that are due. Tasks posted while draining wait for the next
  // call, so a task that posts again cannot keep one frame busy forever. Returns how many ran.
  std::size_t Drain();

  // Tasks waiting, due or not.
  std::size_t Pending() const;

  // Blocks until a task is due or `timeout` passes; for tools and tests that have no frame loop.
  // Returns whether a task is due.
  bool WaitForDue(Clock::duration timeout);

 private:
  struct Entry {
    Clock::time_point due;
    std::uint64_t order;
    Task task;
  };
  bool HasDueLocked(Clock::time_point now) const;

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<Entry> entries_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace plat
