#pragma once
// Heap allocations made through operator new by the calling thread, counted by the program's
// own allocation functions (HeapCount.cpp), so a headless run can report allocations per frame.
#include <cstdint>

namespace tavrolo {
std::uint64_t ThreadHeapAllocations();
}  // namespace tavrolo
