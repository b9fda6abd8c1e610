/*
 * Replaces the global operator new and delete with malloc and free, counting each allocation on
 * the thread that makes it. Deletes leave the count alone, so callers subtract two readings to
 * measure a stretch of work.
 */
#include "app/HeapCount.h"

#include <cstdlib>
#include <new>

// The replacements pair operator new with free(); only the compiler's view of the pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
thread_local std::uint64_t t_allocations = 0;

void* Allocate(std::size_t n) {
  ++t_allocations;
  // malloc(0) may return null, which the throwing forms would take for exhausted memory.
  return std::malloc(n ? n : 1);
}
}  // namespace

std::uint64_t tavrolo::ThreadHeapAllocations() { return t_allocations; }

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
