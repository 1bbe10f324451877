// The heap allocations of a program, counted by a replaced global operator
// new. This header defines the replaceable allocation functions themselves:
// include it in one source file of a program only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace vel::testing {
inline std::atomic<long> heapAllocations{0};
}  // namespace vel::testing

void* operator new(std::size_t n) {
  vel::testing::heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// gcc takes the replaced pair for a mismatch once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
