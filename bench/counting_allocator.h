#pragma once
// Counts every allocation of a benchmark program, so a benchmark can report the allocations of
// its steady-state frame. Include it in exactly one file of a program (each benchmark is one):
// it replaces the global operator new and delete.
#include <atomic>
#include <cstdlib>
#include <new>

// The counting operator new below hands out malloc'd memory, which the matching delete frees.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<long> g_allocations{0};
/// Allocations made so far by the program.
inline long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace bench

void* operator new(std::size_t n) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
