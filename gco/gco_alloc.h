#pragma once
// The allocator of the GCO object library. Records are plain memory released with
// `gco_free`; every routine treats a NULL result as an allocation failure (error 6).
//
// Tests can make a later allocation fail with `gco_fail_allocation_after`, so that the
// error-6 roads of the routines can be exercised, and can weigh a read by the bytes it
// asked for (`g_gco_bytes_asked`), so that a read that asks for more memory than its file
// can back shows even where the allocation would succeed or fail quietly.
#include <cstddef>
#include <limits>

/// Countdown of the test hook: -1 off; n >= 0 lets n allocations succeed, then fails one.
extern long g_gco_alloc_countdown;

/// Makes the allocation after the next `n` ones fail (once); -1 switches the hook off.
void gco_fail_allocation_after(long n);

/// The bytes asked of the functions below since it was last set to 0 (those that failed
/// included; it stops at the largest size_t).
extern std::size_t g_gco_bytes_asked;

namespace gco_detail {
inline bool allocation_fails(std::size_t count, std::size_t size) {
  constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
  const std::size_t bytes = size != 0 && count > most / size ? most : count * size;
  g_gco_bytes_asked = bytes > most - g_gco_bytes_asked ? most : g_gco_bytes_asked + bytes;
  if (g_gco_alloc_countdown < 0) return false;
  return g_gco_alloc_countdown-- == 0;
}
void* raw_malloc(std::size_t size);
void* raw_calloc(std::size_t count, std::size_t size);
void* raw_realloc(void* block, std::size_t size);
}  // namespace gco_detail

/// `size` bytes (uninitialised); NULL on failure. A zero size still gives a block.
inline void* gco_malloc(std::size_t size) {
  return gco_detail::allocation_fails(1, size) ? nullptr : gco_detail::raw_malloc(size);
}

/// `count` x `size` bytes set to zero; NULL on failure or when the product overflows.
inline void* gco_calloc(std::size_t count, std::size_t size) {
  return gco_detail::allocation_fails(count, size) ? nullptr : gco_detail::raw_calloc(count, size);
}

/// Resizes `block`; NULL on failure (the block is then unchanged).
inline void* gco_realloc(void* block, std::size_t size) {
  return gco_detail::allocation_fails(1, size) ? nullptr : gco_detail::raw_realloc(block, size);
}

/// Releases a block of the functions above; NULL is ignored.
void gco_free(void* block);

/// Allocates `count` records of type T, set to zero.
template <class T>
T* gco_new_array(std::size_t count) {
  return static_cast<T*>(gco_calloc(count == 0 ? 1 : count, sizeof(T)));
}
