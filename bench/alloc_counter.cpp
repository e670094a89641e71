/*
 * Adds one to a shared counter for each wrapped malloc, calloc or realloc call, then forwards the
 * call to the real allocator; a caller reads AllocationCount before and after its work and takes
 * the difference.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstddef>

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// The linker sends every malloc/calloc/realloc reference here (--wrap).
extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);

void* __wrap_malloc(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __real_calloc(count, size);
}
void* __wrap_realloc(void* block, size_t size) {
  // Counted before the outcome is known, so a realloc that resizes in place or fails still adds
  // one.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __real_realloc(block, size);
}
}

namespace bench {

long long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace bench
