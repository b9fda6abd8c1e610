#pragma once
// Counts heap allocations made through operator new (the whole program's, every thread's) for
// benchmarks. Include it in exactly one source file of a benchmark program: it replaces the
// global allocation functions there.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// The replacements below pair operator new with free(); the compiler sees only the pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<std::uint64_t> g_allocations{0};
inline std::atomic<std::uint64_t> g_allocatedBytes{0};
inline std::uint64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }
inline std::uint64_t AllocatedBytes() { return g_allocatedBytes.load(std::memory_order_relaxed); }
}  // namespace bench

void* operator new(std::size_t n) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  bench::g_allocatedBytes.fetch_add(n, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  bench::g_allocatedBytes.fetch_add(n, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
