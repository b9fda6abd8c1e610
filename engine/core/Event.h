#pragma once
// A multicast callback list: subscribers add themselves and may remove themselves
// (also while the event is being raised).
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;
  using Id = uint64_t;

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
  Id next_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace eng
