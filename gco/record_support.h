#pragma once
// Helpers shared by the routines of the geometry records: record allocation with the
// library's error report, a scoped array of the library's allocator, and the checks that
// every count read from a file passes before it sizes anything.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"

/// A new zeroed record with its type code set; NULL after error 6 naming `routine`.
template <class T>
T* new_gco_record(int32_t type, const char* routine) {
  T* record = static_cast<T*>(gco_calloc(1, sizeof(T)));
  if (record == nullptr) {
    report_gco_error(gco_error_allocation, routine);
    return nullptr;
  }
  record->type = type;
  return record;
}

/// A copy of `count` items of `source` in a new array (zeroed when `source` is NULL);
/// NULL when memory cannot be had. A count of 0 gives NULL without failing: check
/// `count == 0 || result != NULL`.
template <class T>
T* gco_copy_array(const T* source, std::size_t count) {
  if (count == 0) return nullptr;
  T* copy = static_cast<T*>(gco_malloc(count * sizeof(T)));
  if (copy == nullptr) return nullptr;
  if (source != nullptr) {
    std::memcpy(copy, source, count * sizeof(T));
  } else {
    std::memset(copy, 0, count * sizeof(T));
  }
  return copy;
}

/// An array of the library's allocator owned by a scope (a work array of a reader).
template <class T>
class gco_array {
 public:
  gco_array() = default;
  /// `count` zeroed items; `get()` is NULL when memory cannot be had.
  explicit gco_array(std::size_t count) : data_(gco_new_array<T>(count)) {}
  ~gco_array() { gco_free(data_); }
  gco_array(const gco_array&) = delete;
  gco_array& operator=(const gco_array&) = delete;

  T* get() const { return data_; }
  T& operator[](std::size_t k) const { return data_[k]; }
  /// Hands the array over to the caller.
  T* release() {
    T* data = data_;
    data_ = nullptr;
    return data;
  }
  /// Takes over `data` (the previous array is released).
  void reset(T* data) {
    gco_free(data_);
    data_ = data;
  }

 private:
  T* data_ = nullptr;
};

/// Smallest encodings of the values of a payload: in text at least one character each,
/// in binary 4 bytes for an int32 and 8 for a double.
inline constexpr std::uint32_t gco_int_bytes = 4;
inline constexpr std::uint32_t gco_double_bytes = 8;

/// True when `count` is in 0 to `highest` and `count` items, each of `ints` int32 and
/// `doubles` doubles at least, can still be in the file.
inline bool gco_payload_count_ok(const gco_reader* reader, std::int64_t count,
                                 std::int64_t highest, std::uint32_t ints,
                                 std::uint32_t doubles) {
  if (count < 0 || count > highest) return false;
  return gco_count_fits(reader, count, ints + doubles,
                        ints * gco_int_bytes + doubles * gco_double_bytes);
}

/// The largest value of an int16 count field.
inline constexpr std::int64_t gco_int16_max = 32767;
/// The largest value of an int32 count field.
inline constexpr std::int64_t gco_int32_max = 2147483647;

/// Frees a record that owns nothing (one block: the plane, the edge) and sets the pointer
/// to NULL; nothing for a NULL pointer.
template <class T>
void free_block(T** record) {
  if (record == nullptr || *record == nullptr) return;
  gco_free(*record);
  *record = nullptr;
}
