#pragma once
// The allocator of the GCO object library. Records are plain memory released with
// `gco_free`; every routine treats a NULL result as an allocation failure (error 6).
//
// Tests can make a later allocation fail with `gco_fail_allocation_after`, so that the
// error-6 roads of the routines can be exercised.
#include <cstddef>

/// Countdown of the test hook: -1 off; n >= 0 lets n allocations succeed, then fails one.
extern long g_gco_alloc_countdown;

/// Makes the allocation after the next `n` ones fail (once); -1 switches the hook off.
void gco_fail_allocation_after(long n);

namespace gco_detail {
inline bool allocation_fails() {
  if (g_gco_alloc_countdown < 0) return false;
  return g_gco_alloc_countdown-- == 0;
}
void* raw_malloc(std::size_t size);
void* raw_calloc(std::size_t count, std::size_t size);
void* raw_realloc(void* block, std::size_t size);
}  // namespace gco_detail

/// `size` bytes (uninitialised); NULL on failure. A zero size still gives a block.
inline void* gco_malloc(std::size_t size) {
  return gco_detail::allocation_fails() ? nullptr : gco_detail::raw_malloc(size);
}

/// `count` x `size` bytes set to zero; NULL on failure or when the product overflows.
inline void* gco_calloc(std::size_t count, std::size_t size) {
  return gco_detail::allocation_fails() ? nullptr : gco_detail::raw_calloc(count, size);
}

/// Resizes `block`; NULL on failure (the block is then unchanged).
inline void* gco_realloc(void* block, std::size_t size) {
  return gco_detail::allocation_fails() ? nullptr : gco_detail::raw_realloc(block, size);
}

/// Releases a block of the functions above; NULL is ignored.
void gco_free(void* block);

/// Allocates `count` records of type T, set to zero.
template <class T>
T* gco_new_array(std::size_t count) {
  return static_cast<T*>(gco_calloc(count == 0 ? 1 : count, sizeof(T)));
}
