#pragma once
// A multicast callback list: subscribers add themselves and may remove themselves
// (also while the event is being raised).
//
// Prefer Connect to Add/Remove: the Connection it gives ends the subscription when it goes, so
// a subscriber that keeps it as a member cannot be called after it is gone. A connection that
// outlives its event does nothing when it ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// One subscription, ended when the connection is destroyed, reassigned or Disconnect()ed.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> end) : end_(std::move(end)) {}
  Connection(Connection&& o) noexcept : end_(std::exchange(o.end_, nullptr)) {}
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      end_ = std::exchange(o.end_, nullptr);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (auto end = std::exchange(end_, nullptr)) end();
  }
  bool connected() const { return end_ != nullptr; }

 private:
  std::function<void()> end_;
};

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;
  using Id = uint64_t;

  Event() = default;
  // A copy has the same subscribers but is an event of its own for connections.
  Event(const Event& o) : entries_(o.entries_), next_(o.next_) {}
  Event& operator=(const Event& o) {
    entries_ = o.entries_;
    next_ = o.next_;
    return *this;
  }

  // Subscribes until the returned connection goes.
  [[nodiscard]] Connection Connect(Fn fn) {
    Id id = Add(std::move(fn));
    std::weak_ptr<Event*> self = self_;
    return Connection([self, id] {
      if (auto event = self.lock()) (*event)->Remove(id);
    });
  }

  Id Add(Fn fn) {
    Id id = ++next_;
    entries_.push_back({id, std::move(fn)});
    return id;
  }
  void Remove(Id id) {
    for (auto& e : entries_)
      if (e.id == id) e.id = 0;
    dirty_ = true;
  }
  void Clear() {
    for (auto& e : entries_) e.id = 0;
    dirty_ = true;
  }
  bool HasSubscribers() const {
    for (auto& e : entries_)
      if (e.id) return true;
    return false;
  }
  void Invoke(Args... args) {
    ++depth_;
    // Index loop: handlers may add subscribers while we run.
    for (size_t i = 0, n = entries_.size(); i < n; ++i)
      if (entries_[i].id) {
        Fn fn = entries_[i].fn;  // copy: the handler may remove itself
        fn(args...);
      }
    if (--depth_ == 0 && dirty_) {
      std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
      dirty_ = false;
    }
  }
  void operator()(Args... args) { Invoke(args...); }

 private:
  struct Entry {
    Id id;
    Fn fn;
  };
  std::vector<Entry> entries_;
  std::shared_ptr<Event*> self_ = std::make_shared<Event*>(this);  // connections' way back
  Id next_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace eng
