/*
 * Holds tasks under a mutex until they are due, then runs them on the thread that calls Drain.
 * Post and PostAfter stamp each task with a due time and wake WaitForDue, which only watches the
 * queue and runs nothing.
 */
#include "platform/core/MainThreadQueue.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/io/Log.h"

namespace plat {

void MainThreadQueue::Post(Task task) { PostAfter(Clock::duration::zero(), std::move(task)); }

void MainThreadQueue::PostAfter(Clock::duration delay, Task task) {
  {
    std::lock_guard lock(mutex_);
    entries_.push_back({Clock::now() + delay, nextOrder_++, std::move(task)});
  }
  posted_.notify_all();
}

// The caller must hold mutex_, since this walks entries_ without locking.
bool MainThreadQueue::HasDueLocked(Clock::time_point now) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [now](const Entry& entry) { return entry.due <= now; });
}

std::size_t MainThreadQueue::Drain() {
  // Due tasks move to this local list and run after the lock is released, so a task may itself
  // call Post; mutex_ is not recursive.
  std::vector<Entry> due;
  {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    // Entries stay in posting order, so a stable partition keeps both halves in order.
    auto firstLater = std::stable_partition(entries_.begin(), entries_.end(),
                                            [now](const Entry& entry) { return entry.due <= now; });
    due.assign(std::make_move_iterator(entries_.begin()), std::make_move_iterator(firstLater));
    entries_.erase(entries_.begin(), firstLater);
  }
  for (Entry& entry : due) {
    // One failing completion must not swallow the others queued behind it.
    try {
      entry.task();
    } catch (const std::exception& error) {
      eng::Log(std::string("main-thread task failed: ") + error.what());
    } catch (...) {
      eng::Log("main-thread task failed");
    }
  }
  return due.size();
}

std::size_t MainThreadQueue::Pending() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

bool MainThreadQueue::WaitForDue(Clock::duration timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::unique_lock lock(mutex_);
  while (!HasDueLocked(Clock::now())) {
    // With a 500 ms timeout and a task due in 200 ms, the wait ends at 200 ms and the loop checks
    // again. A new post or a spurious wake-up also just repeats the check.
    Clock::time_point wakeUp = deadline;
    for (const Entry& entry : entries_) wakeUp = std::min(wakeUp, entry.due);
    if (Clock::now() >= deadline) return false;
    posted_.wait_until(lock, wakeUp);
  }
  return true;
}

}  // namespace plat
