/*
 * Hands out slots of one shared table, the last released first, and raises a slot's generation at
 * Kill so that handles made earlier no longer match.
 */
#include "engine/core/Handle.h"

namespace eng {

SlotTable& SlotTable::Get() {
  static SlotTable table;
  return table;
}

uint32_t SlotTable::Alloc(Trackable* p) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].ptr = p;
  return index;
}

void SlotTable::Kill(uint32_t index) {
  Slot& s = slots_[index];
  s.ptr = nullptr;
  if (++s.gen == 0) s.gen = 1;  // 0 means "never set"
}

void SlotTable::Release(uint32_t index) { free_.push_back(index); }

}  // namespace eng
