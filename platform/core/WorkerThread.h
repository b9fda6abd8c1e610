#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace plat {

// One background thread running jobs in order, for blocking work (network) that must stay off the
// main thread. Destruction raises the stop flag, which long jobs poll to give up early, and joins.
class WorkerThread {
 public:
  using Job = std::function<void(const std::atomic<bool>& stopping)>;

  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(Job job);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;  // last, so everything above exists when it starts
};

}  // namespace plat
