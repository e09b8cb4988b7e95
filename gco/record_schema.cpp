// Field schemas: the one reader, copy and free routine of the records described by a
// table of fields.
#include "gco/record_schema.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "runtime/progress.h"

namespace {

// Mutable form: turns a byte offset taken from a field table into a typed pointer inside the
// record, so one routine serves every record layout.
template <class T>
T* field_ptr(void* record, std::size_t at) {
  return reinterpret_cast<T*>(static_cast<char*>(record) + at);
}
// Const form of the same, used on the source side of copies and when counts are looked up.
template <class T>
const T* field_ptr(const void* record, std::size_t at) {
  return reinterpret_cast<const T*>(static_cast<const char*>(record) + at);
}

// The five counted kinds; every one stores a single pointer at `at`, to an array that the record
// owns.
bool is_run(gco_field_kind kind) {
  switch (kind) {
    case gco_field_kind::int32_run:
    case gco_field_kind::float64_run:
    case gco_field_kind::text_run:
    case gco_field_kind::record_run:
    case gco_field_kind::embedded_run:
      return true;
    default:
      return false;
  }
}

/// True for the fields whose storage is an owned pointer.
bool owns_pointer(gco_field_kind kind) {
  return is_run(kind) || kind == gco_field_kind::text || kind == gco_field_kind::record;
}

// Such fields count toward `gco_schema_min_bytes`; a field with a condition or any narrowed
// version range may be missing from a payload, so it is left out of the smallest size.
bool always_present(const gco_field& f) {
  return f.present == nullptr && f.since == std::numeric_limits<std::int32_t>::min() &&
         f.until == std::numeric_limits<std::int32_t>::max();
}

// The count is read from its holder at `count_at`, as int16 or int32 depending on the field, and
// widened to 64 bits.
std::int64_t load_count(const gco_field& f, const void* holder) {
  if (f.count_is_int16) return *field_ptr<std::int16_t>(holder, f.count_at);
  return *field_ptr<std::int32_t>(holder, f.count_at);
}

// Only the low 16 bits survive an int16 count; for example, 65537 becomes 1.
void store_count(const gco_field& f, void* record, std::int32_t count) {
  if (f.count_is_int16) {
    *field_ptr<std::int16_t>(record, f.count_at) = static_cast<std::int16_t>(count);
  } else {
    *field_ptr<std::int32_t>(record, f.count_at) = count;
  }
}

/// The count of a run as stored (may be 0 or negative).
std::int64_t stored_count(const gco_field& f, const void* record) {
  // For a sub_record count, a NULL counting record gives 0 items rather than being dereferenced.
  if (f.count_from == gco_count_from::sub_record) {
    const void* holder = *field_ptr<const void*>(record, f.count_record_at);
    return holder != nullptr ? load_count(f, holder) : 0;
  }
  return load_count(f, record);
}

/// Items of a run: count x values per item, 0 for a count of 0 or below.
std::int64_t run_items(const gco_field& f, const void* record) {
  // Values per item below 1 are treated as 1: a count of 5 with per_item 3 gives 15 values, and
  // with per_item 0 it gives 5.
  return gco_run_count(f, record) * std::max<std::int64_t>(f.per_item, 1);
}

/// Smallest encoding of one item of a run.
gco_min_bytes item_bytes(const gco_field& f) {
  // Text sizes are one value per item; binary sizes are the width of an int32 or double, and 4
  // bytes for a string (its length word).
  switch (f.kind) {
    case gco_field_kind::int32_run: return {1, 4};
    case gco_field_kind::float64_run: return {1, 8};
    case gco_field_kind::text_run: return {1, 4};
    default: {
      gco_min_bytes b = gco_schema_min_bytes(*f.schema);
      // An item is never free: a huge count of records that may be empty must still fit.
      return {std::max<std::uint32_t>(b.text, 1), std::max<std::uint32_t>(b.binary, 1)};
    }
  }
}

// Declared ahead because `read_into` and `copy_run` both call it before its definition.
void scale_units(const gco_schema& schema, void* record);

// The fields are read, then the schema's version hook runs, then unit vectors are scaled; a
// failure at any step skips the later ones and prints the schema's message once.
std::int32_t read_into(gco_reader* r, const gco_schema& schema, void* record, std::int32_t version) {
  std::int32_t s = gco_schema_read_fields(r, schema, record, version);
  if (s == 0 && schema.after_read != nullptr) s = schema.after_read(record, version);
  if (s == 0) scale_units(schema, record);
  if (s != 0 && schema.read_message != nullptr) msg_error("%s", schema.read_message);
  return s;
}

/// Reads the count and items of a run field.
std::int32_t read_run(gco_reader* r, const gco_field& f, void* record, std::int32_t version) {
  // The count as read is checked before it is stored (an int16 count keeps its low bits).
  std::int64_t count = 0;
  // A count from the file is an int32 read just before the items; for the other sources the count
  // was stored earlier, by a previous field or a nested record.
  if (f.count_from == gco_count_from::file) {
    std::int32_t n = 0;
    std::int32_t s = gco_read_int(r, &n);
    if (s != 0) return s;
    count = n;
  } else {
    count = stored_count(f, record);
  }
  // A negative count that does not fail falls through: `run_items` clamps it to 0, so no array is
  // made and the count stays as read.
  if (count < 0 && f.negative_fails) return -1;
  if (count > f.count_max) return -1;
  // Only a count read here is written back; counts from other fields already live in the record.
  if (f.count_from == gco_count_from::file) store_count(f, record, static_cast<std::int32_t>(count));
  const std::int64_t items = run_items(f, record);
  if (items <= 0) return 0;
  const gco_min_bytes each = item_bytes(f);
  // The count is checked against the bytes left in the file before anything is allocated, so a
  // forged count of, for example, 2^31 - 1 records fails instead of allocating gigabytes.
  if (!gco_count_fits(r, items, each.text, each.binary)) return -1;
  const std::size_t n = static_cast<std::size_t>(items);
  switch (f.kind) {
    case gco_field_kind::int32_run: {
      // Each array is attached to the record before its items are read, so a failure part way
      // leaves it owned by the record and `gco_schema_release` frees it with whatever was read.
      auto* values = gco_new_array<std::int32_t>(n);
      if (values == nullptr) return -1;
      *field_ptr<std::int32_t*>(record, f.at) = values;
      return gco_read_ints(r, values, n, sizeof *values);
    }
    case gco_field_kind::float64_run: {
      auto* values = gco_new_array<double>(n);
      if (values == nullptr) return -1;
      *field_ptr<double*>(record, f.at) = values;
      return gco_read_doubles(r, values, n, sizeof *values);
    }
    case gco_field_kind::text_run: {
      // The array is zero-filled, so entries not yet read stay NULL and releasing them after a
      // failure frees nothing extra.
      auto* texts = gco_new_array<char*>(n);
      if (texts == nullptr) return -1;
      *field_ptr<char**>(record, f.at) = texts;
      for (std::size_t k = 0; k < n; ++k) {
        std::int32_t s = gco_read_string(r, &texts[k]);
        if (s != 0) return s;
      }
      return 0;
    }
    case gco_field_kind::record_run: {
      auto* records = gco_new_array<void*>(n);
      if (records == nullptr) return -1;
      *field_ptr<void**>(record, f.at) = records;
      for (std::size_t k = 0; k < n; ++k) {
        std::int32_t s = gco_schema_read(r, *f.schema, &records[k], version);
        if (s != 0) return s;
      }
      return 0;
    }
    // Items live one after another in one zeroed block; each gets the schema's type code first, as
    // `gco_schema_read` does for a separately allocated record.
    default: {  // embedded_run
      const std::size_t size = f.schema->size;
      void* items_area = gco_calloc(n, size);
      if (items_area == nullptr) return -1;
      *field_ptr<void*>(record, f.at) = items_area;
      for (std::size_t k = 0; k < n; ++k) {
        void* item = static_cast<char*>(items_area) + k * size;
        if (f.schema->type_code >= 0) *static_cast<std::int32_t*>(item) = f.schema->type_code;
        std::int32_t s = read_into(r, *f.schema, item, version);
        if (s != 0) return s;
      }
      return 0;
    }
  }
}

std::int32_t read_field(gco_reader* r, const gco_field& f, void* record, std::int32_t version) {
  // A negative `fixed` is clamped to 0, so such a field reads nothing.
  const std::size_t fixed = static_cast<std::size_t>(std::max<std::int32_t>(f.fixed, 0));
  switch (f.kind) {
    case gco_field_kind::int32:
      return gco_read_ints(r, field_ptr<std::int32_t>(record, f.at), fixed, sizeof(std::int32_t));
    // Each value is read as int32 and only its low 16 bits are stored.
    case gco_field_kind::int16: {
      auto* values = field_ptr<std::int16_t>(record, f.at);
      for (std::size_t k = 0; k < fixed; ++k) {
        std::int32_t v = 0;
        std::int32_t s = gco_read_int(r, &v);
        if (s != 0) return s;
        values[k] = static_cast<std::int16_t>(v);
      }
      return 0;
    }
    // One-byte values are widened into int32 slots; the storage must therefore hold `fixed`
    // int32s, not bytes.
    case gco_field_kind::byte: {
      auto* values = field_ptr<std::int32_t>(record, f.at);
      for (std::size_t k = 0; k < fixed; ++k) {
        std::int32_t s = gco_read_byte(r, &values[k]);
        if (s != 0) return s;
      }
      return 0;
    }
    case gco_field_kind::byte_char:
      return gco_read_byte_chars(r, field_ptr<char>(record, f.at), fixed, 1);
    case gco_field_kind::float64:
      return gco_read_doubles(r, field_ptr<double>(record, f.at), fixed, sizeof(double));
    case gco_field_kind::text:
      return gco_read_string(r, field_ptr<char*>(record, f.at));
    case gco_field_kind::text_in_place:
      // A capacity of 0 leaves no room even for the terminator, so the read fails.
      if (fixed == 0) return -1;
      return gco_read_string_into(r, field_ptr<char>(record, f.at), fixed);
    case gco_field_kind::embedded:
      // The nested fields are read straight into the record's own storage; the nested schema's
      // hook and scaling run as well.
      return read_into(r, *f.schema, field_ptr<char>(record, f.at), version);
    case gco_field_kind::record:
      return gco_schema_read(r, *f.schema, field_ptr<void*>(record, f.at), version);
    default:
      return read_run(r, f, record, version);
  }
}

void scale_units(const gco_schema& schema, void* record) {
  for (const gco_field& f : schema.fields) {
    // Only float64 fields of exactly three values marked for scaling are normalized; a zero vector
    // is left as it is because the result of `gco_scale_to_unit` is ignored here.
    if (f.kind == gco_field_kind::float64 && f.scale_to_unit && f.fixed == 3) {
      gco_scale_to_unit(field_ptr<double>(record, f.at));
    } else if (f.kind == gco_field_kind::embedded) {
      // Embedded records are scaled here because they live in place; `record` fields were already
      // scaled when they were read or duplicated.
      scale_units(*f.schema, field_ptr<char>(record, f.at));
    }
  }
}

// ---------------------------------------------------------------------------------------
// Copy

/// Clears the owned pointers of a record whose bytes were copied from another (so that
/// a failed copy never frees what the source owns).
void clear_owned(const gco_schema& schema, void* record) {
  // After a byte copy, every owned pointer aliases the source; nulling them first means a failed
  // copy releases only what it allocated itself.
  for (const gco_field& f : schema.fields) {
    if (owns_pointer(f.kind)) {
      *field_ptr<void*>(record, f.at) = nullptr;
    } else if (f.kind == gco_field_kind::embedded) {
      // Embedded storage is part of the copied bytes, so its own owned pointers must be cleared as
      // well.
      clear_owned(*f.schema, field_ptr<char>(record, f.at));
    }
  }
}

bool copy_owned(const gco_schema& schema, const void* source, void* record);

char* copy_text(const char* text, const char* routine) {
  // The terminator is copied too: "ab" gives 3 bytes.
  const std::size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(gco_malloc(n));
  if (copy == nullptr) {
    report_gco_error(gco_error_allocation, routine);
    return nullptr;
  }
  std::memcpy(copy, text, n);
  return copy;
}

/// A new array of `n` items of `size` bytes, or false after error 6.
bool new_items(void** out, std::size_t n, std::size_t size, const char* routine) {
  *out = gco_calloc(n, size);
  if (*out == nullptr) report_gco_error(gco_error_allocation, routine);
  return *out != nullptr;
}

bool copy_run(const gco_schema& schema, const gco_field& f, const void* source, void* record) {
  const char* routine = schema.create_name;
  // The item count comes from the source, whose count bytes were already copied by the caller's
  // memcpy.
  const std::int64_t items = run_items(f, source);
  if (items <= 0) return true;
  const void* from = *field_ptr<const void*>(source, f.at);
  // A positive count with a NULL array cannot be copied, and is reported.
  if (from == nullptr) {
    report_gco_error(gco_error_null, routine);
    return false;
  }
  const std::size_t n = static_cast<std::size_t>(items);
  void** slot = field_ptr<void*>(record, f.at);
  switch (f.kind) {
    case gco_field_kind::int32_run:
    case gco_field_kind::float64_run: {
      const std::size_t size = f.kind == gco_field_kind::int32_run ? sizeof(std::int32_t) : sizeof(double);
      if (!new_items(slot, n, size, routine)) return false;
      std::memcpy(*slot, from, n * size);
      return true;
    }
    case gco_field_kind::text_run: {
      if (!new_items(slot, n, sizeof(char*), routine)) return false;
      auto* texts = static_cast<char**>(*slot);
      const auto* given = static_cast<char* const*>(from);
      for (std::size_t k = 0; k < n; ++k) {
        // NULL entries stay NULL in the copy, because the new array is zero-filled.
        if (given[k] == nullptr) continue;
        texts[k] = copy_text(given[k], routine);
        if (texts[k] == nullptr) return false;
      }
      return true;
    }
    case gco_field_kind::record_run: {
      if (!new_items(slot, n, sizeof(void*), routine)) return false;
      auto* records = static_cast<void**>(*slot);
      const auto* given = static_cast<void* const*>(from);
      for (std::size_t k = 0; k < n; ++k) {
        // Unlike texts, a NULL record in a run fails the whole copy.
        if (given[k] == nullptr) {
          report_gco_error(gco_error_null, routine);
          return false;
        }
        records[k] = gco_schema_duplicate(*f.schema, given[k]);
        if (records[k] == nullptr) return false;
      }
      return true;
    }
    default: {  // embedded_run
      const std::size_t size = f.schema->size;
      if (!new_items(slot, n, size, routine)) return false;
      std::memcpy(*slot, from, n * size);
      // All items are cleared before any is deep-copied, so if item k fails, the items after it
      // hold no borrowed pointers when the record is released.
      for (std::size_t k = 0; k < n; ++k) clear_owned(*f.schema, static_cast<char*>(*slot) + k * size);
      for (std::size_t k = 0; k < n; ++k) {
        if (!copy_owned(*f.schema, static_cast<const char*>(from) + k * size,
                        static_cast<char*>(*slot) + k * size)) {
          return false;
        }
        // Each embedded item is normalized after its copy, matching what a read does for embedded
        // items.
        scale_units(*f.schema, static_cast<char*>(*slot) + k * size);
      }
      return true;
    }
  }
}

/// Copies every owned field of `source` into `record` (whose owned pointers are NULL).
bool copy_owned(const gco_schema& schema, const void* source, void* record) {
  // Fixed values and in-place texts need no work: they already came over with the bytes. Only
  // owned kinds are copied.
  for (const gco_field& f : schema.fields) {
    switch (f.kind) {
      case gco_field_kind::text: {
        const char* text = *field_ptr<const char*>(source, f.at);
        if (text == nullptr) {
          // A NULL optional text stays NULL; it is an error only when the field is `required`.
          if (!f.required) break;
          report_gco_error(gco_error_null, schema.create_name);
          return false;
        }
        char* copy = copy_text(text, schema.create_name);
        if (copy == nullptr) return false;
        *field_ptr<char*>(record, f.at) = copy;
        break;
      }
      case gco_field_kind::embedded:
        if (!copy_owned(*f.schema, field_ptr<char>(source, f.at), field_ptr<char>(record, f.at))) return false;
        break;
      case gco_field_kind::record: {
        const void* given = *field_ptr<const void*>(source, f.at);
        if (given == nullptr) {
          if (!f.required) break;
          report_gco_error(gco_error_null, schema.create_name);
          return false;
        }
        void* copy = gco_schema_duplicate(*f.schema, given);
        if (copy == nullptr) return false;
        *field_ptr<void*>(record, f.at) = copy;
        break;
      }
      default:
        if (is_run(f.kind) && !copy_run(schema, f, source, record)) return false;
        break;
    }
  }
  return true;
}

}  // namespace

bool gco_scale_to_unit(double v[3]) {
  // For example, (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // The negated test also rejects a NaN length, because every comparison with NaN is false.
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  const double reciprocal = 1.0 / length;
  // A tiny length whose reciprocal overflows to infinity leaves the vector unchanged.
  if (!std::isfinite(reciprocal)) return false;
  v[0] *= reciprocal;
  v[1] *= reciprocal;
  v[2] *= reciprocal;
  return true;
}

bool gco_field_present(const gco_field& f, const void* record, std::int32_t version) {
  // The version range is checked first, so the `present` hook only sees records of versions the
  // field can belong to.
  if (version < f.since || version > f.until) return false;
  return f.present == nullptr || f.present(record, version);
}

std::int64_t gco_run_count(const gco_field& f, const void* record) {
  return std::max<std::int64_t>(stored_count(f, record), 0);
}

// A lower bound for the checks on counts: for example, int32 x2 plus float64 x3 give 5 text values
// and 8 + 24 = 32 binary bytes.
gco_min_bytes gco_schema_min_bytes(const gco_schema& schema) {
  std::uint64_t text = 0, binary = 0;
  for (const gco_field& f : schema.fields) {
    // Conditional fields contribute nothing, which keeps the bound from ever exceeding a real
    // encoding.
    if (!always_present(f)) continue;
    const std::uint64_t fixed = static_cast<std::uint64_t>(std::max<std::int32_t>(f.fixed, 0));
    switch (f.kind) {
      case gco_field_kind::int32:
      case gco_field_kind::int16:
        text += fixed;
        binary += 4 * fixed;
        break;
      case gco_field_kind::byte:
      case gco_field_kind::byte_char:
        text += fixed;
        binary += fixed;
        break;
      case gco_field_kind::float64:
        text += fixed;
        binary += 8 * fixed;
        break;
      case gco_field_kind::text:
      case gco_field_kind::text_in_place:
        text += 1;
        binary += 4;
        break;
      case gco_field_kind::embedded:
      case gco_field_kind::record: {
        gco_min_bytes nested = gco_schema_min_bytes(*f.schema);
        text += nested.text;
        binary += nested.binary;
        break;
      }
      default:
        // A run contributes only its count word when the count is in the file; its items may
        // number zero.
        if (f.count_from == gco_count_from::file) {
          text += 1;
          binary += 4;
        }
        break;
    }
  }
  // Sums are kept in 64 bits and saturated to the 32-bit range instead of wrapping.
  constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
  return {static_cast<std::uint32_t>(std::min(text, most)), static_cast<std::uint32_t>(std::min(binary, most))};
}

std::int32_t gco_schema_read_fields(gco_reader* r, const gco_schema& schema, void* record,
                                    std::int32_t version) {
  for (const gco_field& f : schema.fields) {
    // Presence is tested against the record as read so far, so a `present` hook may depend on
    // earlier fields.
    if (!gco_field_present(f, record, version)) continue;
    std::int32_t s = read_field(r, f, record, version);
    if (s != 0) return s;
  }
  return 0;
}

std::int32_t gco_schema_read(gco_reader* r, const gco_schema& schema, void** record,
                             std::int32_t version) {
  // Zeroed storage keeps every owned pointer NULL until it is read, which is what
  // `gco_schema_release` relies on after a failure.
  void* made = gco_calloc(1, schema.size);
  if (made == nullptr) {
    // When allocation fails, `read_into` never runs, so the message is printed here instead.
    if (schema.read_message != nullptr) msg_error("%s", schema.read_message);
    return -1;
  }
  if (schema.type_code >= 0) *static_cast<std::int32_t*>(made) = schema.type_code;
  std::int32_t s = read_into(r, schema, made, version);
  if (s != 0) {
    gco_schema_free(schema, &made);
    // With a message, the status is flattened to -1; otherwise the failing read's own status is
    // passed up.
    return schema.read_message != nullptr ? -1 : s;
  }
  *record = made;
  return 0;
}

void* gco_schema_duplicate(const gco_schema& schema, const void* source) {
  if (source == nullptr) {
    report_gco_error(gco_error_null, schema.create_name);
    return nullptr;
  }
  // `memcpy` below overwrites every byte, so there is no need for zeroed storage here.
  void* record = gco_malloc(schema.size);
  if (record == nullptr) {
    report_gco_error(gco_error_allocation, schema.create_name);
    return nullptr;
  }
  std::memcpy(record, source, schema.size);
  // The type code is reset after the copy, so a source with a different first int32 still yields a
  // correct record.
  if (schema.type_code >= 0) *static_cast<std::int32_t*>(record) = schema.type_code;
  clear_owned(schema, record);
  if (!copy_owned(schema, source, record)) {
    gco_schema_free(schema, &record);
    return nullptr;
  }
  // Scaling happens after the deep copy, so vectors given to the create routines are stored at
  // unit length.
  scale_units(schema, record);
  return record;
}

void* gco_schema_create(const gco_schema& schema, std::int32_t code, const void* source) {
  // Codes are narrowed to 16 bits first: for example, 65535 becomes -1 and is treated like -1.
  const std::int16_t c = static_cast<std::int16_t>(code);
  // A fill code of 0 or -1 never takes the copy path; those codes always mean a zero record.
  if (c == schema.fill_code && c != 0 && c != -1) return gco_schema_duplicate(schema, source);
  void* record = gco_calloc(1, schema.size);
  if (record == nullptr) {
    report_gco_error(gco_error_allocation, schema.create_name);
    return nullptr;
  }
  if (schema.type_code >= 0) *static_cast<std::int32_t*>(record) = schema.type_code;
  if (c == 0 || c == -1) {
    if (schema.init != nullptr) schema.init(record, c);
  } else {
    // Any other code is reported, yet the zero record is still returned to the caller.
    report_gco_error(gco_error_create, schema.create_name);
  }
  return record;
}

namespace {

/// Fills the fields of `staging` (zero) from the arguments; false after error 7.
bool stage_arguments(const gco_schema& schema, void* staging, std::initializer_list<gco_create_arg> args) {
  // Arguments are consumed in field order; once they run out, `take` yields a NULL pointer
  // argument.
  const gco_create_arg* next = args.begin();
  auto take = [&]() -> gco_create_arg {
    if (next == args.end()) return gco_create_arg(nullptr);
    return *next++;
  };
  // A real given for an integer field is truncated toward zero: 2.9 becomes 2.
  auto as_integer = [](const gco_create_arg& a) {
    return a.given == gco_create_arg::form::real ? static_cast<std::int64_t>(a.real) : a.integer;
  };
  auto as_real = [](const gco_create_arg& a) {
    return a.given == gco_create_arg::form::real ? a.real : static_cast<double>(a.integer);
  };
  for (const gco_field& f : schema.fields) {
    const std::size_t fixed = static_cast<std::size_t>(std::max<std::int32_t>(f.fixed, 0));
    if (is_run(f.kind)) {
      // A run counted from the file takes two arguments, the count and then the array; other runs
      // take only the array, since their count is another field's value.
      if (f.count_from == gco_count_from::file) {
        store_count(f, staging, static_cast<std::int32_t>(as_integer(take())));
      }
      *field_ptr<const void*>(staging, f.at) = take().pointer;
      continue;
    }
    const gco_create_arg a = take();
    std::size_t width = 0;
    switch (f.kind) {
      case gco_field_kind::int32:
      case gco_field_kind::byte: width = sizeof(std::int32_t); break;
      case gco_field_kind::int16: width = sizeof(std::int16_t); break;
      case gco_field_kind::byte_char: width = 1; break;
      case gco_field_kind::float64: width = sizeof(double); break;
      case gco_field_kind::text:
      case gco_field_kind::record:
        *field_ptr<const void*>(staging, f.at) = a.pointer;
        continue;
      case gco_field_kind::text_in_place:
        if (a.pointer != nullptr && fixed > 0) {
          // `fixed - 1` keeps room for the terminator, which the zeroed staging record already
          // supplies.
          std::strncpy(field_ptr<char>(staging, f.at), static_cast<const char*>(a.pointer), fixed - 1);
        }
        continue;
      default:  // embedded
        if (a.pointer == nullptr) {
          report_gco_error(gco_error_null, schema.create_name);
          return false;
        }
        std::memcpy(field_ptr<char>(staging, f.at), a.pointer, f.schema->size);
        continue;
    }
    // A single value may come as a number; anything else must be a pointer to `fixed` values of
    // the field's width.
    if (fixed == 1 && a.given != gco_create_arg::form::pointer) {
      void* slot = field_ptr<char>(staging, f.at);
      switch (f.kind) {
        case gco_field_kind::float64: *static_cast<double*>(slot) = as_real(a); break;
        case gco_field_kind::int16: *static_cast<std::int16_t*>(slot) = static_cast<std::int16_t>(as_integer(a)); break;
        case gco_field_kind::byte_char: *static_cast<char*>(slot) = static_cast<char>(as_integer(a)); break;
        default: *static_cast<std::int32_t*>(slot) = static_cast<std::int32_t>(as_integer(a)); break;
      }
      continue;
    }
    if (a.given != gco_create_arg::form::pointer || a.pointer == nullptr) {
      report_gco_error(gco_error_null, schema.create_name);
      return false;
    }
    // For example, float64 x3 copies 24 bytes from the given array.
    std::memcpy(field_ptr<char>(staging, f.at), a.pointer, fixed * width);
  }
  return true;
}

}  // namespace

void* gco_schema_create_from(const gco_schema& schema, std::int32_t code,
                             std::initializer_list<gco_create_arg> args) {
  const std::int16_t c = static_cast<std::int16_t>(code);
  // Codes other than a non-zero, non-minus-one fill code go to `gco_schema_create`, which reports
  // any unknown code.
  if (c != schema.fill_code || c == 0 || c == -1) return gco_schema_create(schema, code, nullptr);
  void* staging = gco_calloc(1, schema.size);
  if (staging == nullptr) {
    report_gco_error(gco_error_allocation, schema.create_name);
    return nullptr;
  }
  // The staged record is deep-copied, so every text, run and record given by the caller is copied
  // and unit vectors are scaled.
  void* record = stage_arguments(schema, staging, args) ? gco_schema_duplicate(schema, staging) : nullptr;
  gco_free(staging);  // borrowed pointers only: the arguments stay the caller's
  return record;
}

void gco_schema_release(const gco_schema& schema, void* record) {
  if (record == nullptr) return;
  for (std::size_t i = schema.fields.size(); i-- > 0;) {
    const gco_field& f = schema.fields[i];
    switch (f.kind) {
      case gco_field_kind::text:
      case gco_field_kind::int32_run:
      case gco_field_kind::float64_run:
        // Each pointer is set to NULL after freeing, so a second release of the same record frees
        // nothing twice.
        gco_free(*field_ptr<void*>(record, f.at));
        *field_ptr<void*>(record, f.at) = nullptr;
        break;
      case gco_field_kind::embedded:
        gco_schema_release(*f.schema, field_ptr<char>(record, f.at));
        break;
      case gco_field_kind::record:
        gco_schema_free(*f.schema, field_ptr<void*>(record, f.at));
        break;
      case gco_field_kind::text_run:
      case gco_field_kind::record_run:
      case gco_field_kind::embedded_run: {
        void*& run = *field_ptr<void*>(record, f.at);
        // A NULL array is skipped even when the count is positive, as after a read that failed
        // before allocating it.
        if (run == nullptr) break;
        // The item count is taken while the counting field is still intact, and NULL record
        // entries are harmless because `gco_schema_free` returns early on them.
        const std::int64_t items = run_items(f, record);
        for (std::int64_t k = 0; k < items; ++k) {
          if (f.kind == gco_field_kind::text_run) {
            gco_free(static_cast<char**>(run)[k]);
          } else if (f.kind == gco_field_kind::record_run) {
            gco_schema_free(*f.schema, &static_cast<void**>(run)[k]);
          } else {
            // Embedded items are released in place; their storage belongs to the run's block,
            // which is freed once below.
            gco_schema_release(*f.schema, static_cast<char*>(run) + static_cast<std::size_t>(k) * f.schema->size);
          }
        }
        gco_free(run);
        run = nullptr;
        break;
      }
      default:
        break;
    }
  }
}

void gco_schema_free(const gco_schema& schema, void** record) {
  // Taking the caller's pointer by address lets the routine null it, so a stale pointer cannot be
  // freed again.
  if (record == nullptr || *record == nullptr) return;
  gco_schema_release(schema, *record);
  gco_free(*record);
  *record = nullptr;
}
