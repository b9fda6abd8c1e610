#pragma once
// Timed sequences: coroutines that wait in game seconds. A component starts one with
// StartSequence(MySteps()); the world resumes it when its wait is over. Sequences die with
// their component and stop when its object is switched off; at time scale 0 they stand still.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

float GameClock();  // scaled game time of the current world

class Sequence {
 public:
  struct promise_type {
    float wakeAt = 0;
    std::function<bool()> until;  // resume once this holds (checked each frame)
    Sequence get_return_object() {
      return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (h_) h_.destroy();
  }
  bool Done() const { return !h_ || h_.done(); }
  bool Ready(float now) const {
    auto& p = h_.promise();
    if (p.until) return p.until();
    return now >= p.wakeAt;
  }
  void Resume() {
    h_.promise().until = nullptr;
    h_.resume();
  }

 private:
  Handle h_;
};

// co_await Wait{seconds}: resumes once that many game seconds have passed.
struct Wait {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wakeAt = GameClock() + seconds; }
  void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes on the next frame that game time runs.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wakeAt = GameClock(); }
  void await_resume() const noexcept {}
};

// co_await WaitUntil{pred}: resumes on the first frame the predicate holds.
struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Sequence::Handle h) { h.promise().until = std::move(pred); }
  void await_resume() const noexcept {}
};

}  // namespace eng
