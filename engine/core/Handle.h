#pragma once
// Weak handles with generational ids. Every object and component owns a slot in one
// table; a handle remembers the slot and its generation, so once the target is destroyed
// (or its destruction requested) the handle reads as none instead of dangling.
#include <cstdint>
#include <vector>

namespace eng {

class Trackable;

class SlotTable {
 public:
  struct Slot {
    Trackable* ptr = nullptr;
    uint32_t gen = 1;
  };
  static SlotTable& Get();
  uint32_t Alloc(Trackable* p);
  void Kill(uint32_t index);     // handles read as none from now on
  void Release(uint32_t index);  // the slot may be reused
  Trackable* Lookup(uint32_t index, uint32_t gen) const {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.gen == gen ? s.ptr : nullptr;
  }
  uint32_t Gen(uint32_t index) const { return slots_[index].gen; }

 private:
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

class Trackable {
 public:
  Trackable() : slot_(SlotTable::Get().Alloc(this)), gen_(SlotTable::Get().Gen(slot_)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() {
    if (!killed_) SlotTable::Get().Kill(slot_);
    SlotTable::Get().Release(slot_);
  }
  uint32_t Slot() const { return slot_; }
  uint32_t Generation() const { return gen_; }
  bool IsAlive() const { return !killed_; }

 protected:
  void Kill() {
    if (!killed_) {
      killed_ = true;
      SlotTable::Get().Kill(slot_);
    }
  }

 private:
  uint32_t slot_;
  uint32_t gen_;
  bool killed_ = false;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) {
    if (p && p->IsAlive()) {
      index_ = p->Slot();
      gen_ = p->Generation();
    }
  }
  template <class U>
  Handle(const Handle<U>& o) requires std::is_convertible_v<U*, T*> : index_(o.index_), gen_(o.gen_) {}

  T* get() const {
    if (!gen_) return nullptr;
    return static_cast<T*>(SlotTable::Get().Lookup(index_, gen_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return index_ == o.index_ && gen_ == o.gen_; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { index_ = gen_ = 0; }
  bool IsSet() const { return gen_ != 0; }  // set once, whether or not still alive

 private:
  template <class U>
  friend class Handle;
  uint32_t index_ = 0;
  uint32_t gen_ = 0;
};

}  // namespace eng
