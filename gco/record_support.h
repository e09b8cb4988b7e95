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

/// The record of create codes 0 and -1 (zeroed, its type set); another code reports error 2
/// naming `routine` and gives the same record. NULL after error 6.
template <class T>
T* gco_empty_record(int32_t type, int32_t code, const char* routine) {
  T* record = new_gco_record<T>(type, routine);
  const int16_t c = static_cast<int16_t>(code);
  if (record != nullptr && c != 0 && c != -1) report_gco_error(gco_error_create, routine);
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

/// Reads `count` int32 into a new array stored in `*values`: a count of 0 or below reads
/// nothing and leaves NULL. -1 when the count cannot be in the file, memory cannot be had
/// or a read fails (`*values` then stays NULL).
inline int32_t gco_read_int_array(gco_reader* reader, int32_t count, int32_t** values) {
  *values = nullptr;
  if (count <= 0) return 0;
  if (!gco_payload_count_ok(reader, count, gco_int32_max, 1, 0)) return -1;
  gco_array<int32_t> read(static_cast<std::size_t>(count));
  if (read.get() == nullptr ||
      gco_read_ints(reader, read.get(), static_cast<std::size_t>(count), sizeof(int32_t)) != 0) {
    return -1;
  }
  *values = read.release();
  return 0;
}

/// The same for `count` doubles.
inline int32_t gco_read_double_array(gco_reader* reader, int32_t count, double** values) {
  *values = nullptr;
  if (count <= 0) return 0;
  if (!gco_payload_count_ok(reader, count, gco_int32_max, 0, 1)) return -1;
  gco_array<double> read(static_cast<std::size_t>(count));
  if (read.get() == nullptr ||
      gco_read_doubles(reader, read.get(), static_cast<std::size_t>(count), sizeof(double)) != 0) {
    return -1;
  }
  *values = read.release();
  return 0;
}

/// A new NUL-terminated copy of `text` (an empty text for NULL); NULL when memory cannot
/// be had.
inline char* gco_copy_text(const char* text) {
  if (text == nullptr) text = "";
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(gco_malloc(n));
  if (copy != nullptr) std::memcpy(copy, text, n);
  return copy;
}

/// Copies at most `capacity` - 1 characters of `text` (NULL: none) into `area` and ends it
/// with a NUL.
inline void gco_copy_into(char* area, std::size_t capacity, const char* text) {
  std::size_t n = 0;
  if (text != nullptr) {
    while (n + 1 < capacity && text[n] != '\0') ++n;
    std::memcpy(area, text, n);
  }
  area[n] = '\0';
}

/// Reads a list of `count` records into a new array of pointers stored in `*list`: each
/// record is allocated zeroed and filled by `read`. A count of 0 or below reads nothing
/// and leaves NULL. Each record takes at least `ints` int32 and `doubles` doubles in the
/// file. -1 when the count cannot be in the file, memory cannot be had or a record read
/// fails; the records made so far then stay in the list (free them with
/// `gco_free_record_list` and the same count).
template <class T, class Read>
int32_t gco_read_record_list(gco_reader* reader, int32_t count, T*** list, Read read,
                             std::uint32_t ints, std::uint32_t doubles) {
  *list = nullptr;
  if (count <= 0) return 0;
  if (!gco_payload_count_ok(reader, count, gco_int32_max, ints, doubles)) return -1;
  *list = gco_new_array<T*>(static_cast<std::size_t>(count));
  if (*list == nullptr) return -1;
  for (int32_t k = 0; k < count; ++k) {
    T* record = static_cast<T*>(gco_calloc(1, sizeof(T)));
    if (record == nullptr) return -1;
    (*list)[k] = record;
    if (read(reader, record) != 0) return -1;
  }
  return 0;
}

/// Frees the records of a list of `count` pointers (`release` frees what one record
/// owns, not the record), the records and the array; sets the pointer to NULL.
template <class T, class Release>
void gco_free_record_list(T*** list, int32_t count, Release release) {
  if (list == nullptr || *list == nullptr) return;
  for (int32_t k = 0; k < count; ++k) {
    if ((*list)[k] == nullptr) continue;
    release(*(*list)[k]);
    gco_free((*list)[k]);
  }
  gco_free(*list);
  *list = nullptr;
}
