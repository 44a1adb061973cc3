// Replaces the global operator new and delete of a test program so that the
// bytes it allocates can be summed: set alloc_count::counting, run the code,
// read alloc_count::allocated. Include it in exactly one file of a test
// program (each test program here is one file).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace alloc_count {
inline std::atomic<bool> counting{false};
inline std::atomic<size_t> allocated{0};
}  // namespace alloc_count

// GCC pairs the free() below with the inlined operator new of gtest's
// factories and warns; both sides are ours and match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(size_t n) {
  if (alloc_count::counting) alloc_count::allocated += n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
