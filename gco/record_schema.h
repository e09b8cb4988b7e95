#pragma once
// Field schemas of records that are plain runs of values: one table per record says what
// its payload holds and where each value lives in the record, and one routine of each
// kind reads, creates (deep copy), frees, writes and compares every such record.
//
// A record is a plain structure allocated with the library's allocator. Its schema lists
// the fields in payload order; each field gives its kind, the offset of its storage and,
// for runs, where its count comes from:
//
//   constexpr gco_field pclos_fields[] = {
//       {.kind = gco_field_kind::record, .at = offsetof(pclos, info), .schema = &feature_info_schema},
//       {.kind = gco_field_kind::int32, .at = offsetof(pclos, number1)},
//   };
//
// Counts read from the file are checked before they size anything: a count above the
// field's `count_max`, or one whose items cannot all be in the rest of the file, fails
// the read. A count of 0 or below gives no items (the count is kept as read) unless the
// field says that a negative count fails. Sizes are computed in 64 bits.
//
// What differs between records (version-dependent values, scaling, code rules) is
// written by hand in the schema's hooks or around these routines. The payload writer and
// the comparison of these records are in gco/writer/record_schema_writer.h.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>

struct gco_reader;
struct gco_schema;

/// What a field holds. Fixed kinds hold `fixed` values in place; runs hold an owned
/// array sized by a count (NULL when there are none).
enum class gco_field_kind : std::uint8_t {
  int32,          ///< `fixed` int32 values in place (the int32 read)
  int16,          ///< `fixed` int16 values in place (the low 16 bits of an int32 read)
  byte,           ///< `fixed` small integers in place, stored as int32 (the one-byte read)
  byte_char,      ///< `fixed` small integers in place, stored as characters (low 8 bits)
  float64,        ///< `fixed` doubles in place
  text,           ///< one string: an owned NUL-terminated char* (NULL until read)
  text_in_place,  ///< one string into a char[`fixed`] in place: at most `fixed` - 1 kept
  embedded,       ///< a record of `schema` held in place (its fields at `at` + their offsets)
  record,         ///< a record of `schema`: an owned pointer
  int32_run,      ///< a counted run of int32: owned int32_t*
  float64_run,    ///< a counted run of doubles: owned double*
  text_run,       ///< a counted run of strings: owned char** of owned texts (entries may be NULL)
  record_run,     ///< a counted run of records of `schema`: owned array of owned pointers
  embedded_run,   ///< a counted run of records of `schema` held one after another: owned array
};

/// Where the count of a run comes from.
enum class gco_count_from : std::uint8_t {
  file,        ///< an int32 read just before the items; stored at `count_at`
  field,       ///< the count already stored at `count_at` of this record
  sub_record,  ///< the count at `count_at` of the record pointed to from `count_record_at`
};

/// One field of a schema, in payload order.
struct gco_field {
  gco_field_kind kind = gco_field_kind::int32;
  std::size_t at = 0;                     ///< offset of the storage in the record
  std::int32_t fixed = 1;                 ///< values in place (char[] capacity for text_in_place)
  const gco_schema* schema = nullptr;     ///< nested records' schema
  // Runs
  gco_count_from count_from = gco_count_from::file;
  std::size_t count_at = 0;               ///< offset of the int32 (or int16) count
  std::size_t count_record_at = 0;        ///< sub_record: offset of the pointer to the counting record
  bool count_is_int16 = false;            ///< the count is stored as int16 (low 16 bits)
  std::int32_t per_item = 1;              ///< values per counted item (3 for points)
  std::int64_t count_max = std::numeric_limits<std::int32_t>::max();
  bool negative_fails = false;            ///< a negative count fails (else it gives none)
  // Presence
  std::int32_t since = std::numeric_limits<std::int32_t>::min();  ///< present from this version
  std::int32_t until = std::numeric_limits<std::int32_t>::max();  ///< present up to this version
  bool (*present)(const void* record, std::int32_t version) = nullptr;  ///< further condition
  // Create and compare
  bool required = false;                  ///< text or record: NULL in a create source is error 7
  bool scale_to_unit = false;             ///< float64 x 3: stored scaled to unit length (not a zero vector)
};

/// The schema of one record.
struct gco_schema {
  const char* name = "";                  ///< the record's name (comparison messages)
  std::size_t size = 0;                   ///< sizeof the record
  std::int32_t type_code = -1;            ///< >= 0: the record begins with an int32 holding it
  std::span<const gco_field> fields;
  std::int16_t fill_code = 0;             ///< the create code that fills from a source record
  const char* create_name = "";           ///< the create routine's name in error reports
  const char* read_message = nullptr;     ///< msg_error line when a read makes no record
  /// Codes 0 and -1 of the create routine: the record is zero, its type code set.
  void (*init)(void* record, std::int16_t code) = nullptr;
  /// After the fields are read (the version-dependent fills); non-zero fails the read.
  std::int32_t (*after_read)(void* record, std::int32_t version) = nullptr;
};

/// Shorthands for the common fields of a table.
namespace gco_fields {
constexpr gco_field int32(std::size_t at, std::int32_t n = 1) {
  return {.kind = gco_field_kind::int32, .at = at, .fixed = n};
}
constexpr gco_field float64(std::size_t at, std::int32_t n = 1) {
  return {.kind = gco_field_kind::float64, .at = at, .fixed = n};
}
/// Three doubles stored scaled to unit length.
constexpr gco_field unit_vector(std::size_t at) {
  return {.kind = gco_field_kind::float64, .at = at, .fixed = 3, .scale_to_unit = true};
}
constexpr gco_field text(std::size_t at, bool required = false) {
  return {.kind = gco_field_kind::text, .at = at, .required = required};
}
constexpr gco_field record(std::size_t at, const gco_schema* schema, bool required = false) {
  return {.kind = gco_field_kind::record, .at = at, .schema = schema, .required = required};
}
/// A run of int32 whose count is read from the file just before it.
constexpr gco_field int32_run(std::size_t count_at, std::size_t at) {
  return {.kind = gco_field_kind::int32_run, .at = at, .count_at = count_at};
}
/// A run of records whose count is read from the file just before it.
constexpr gco_field record_run(std::size_t count_at, std::size_t at, const gco_schema* schema) {
  return {.kind = gco_field_kind::record_run, .at = at, .schema = schema, .count_at = count_at};
}
}  // namespace gco_fields

/// True when the field is in a payload of record version `version` (for `record`).
bool gco_field_present(const gco_field& field, const void* record, std::int32_t version);

/// The item count of a run field of `record` (0 for a count of 0 or below, or when the
/// counting record is missing), values per item not included.
std::int64_t gco_run_count(const gco_field& field, const void* record);

/// Smallest encoding of a record in the file: `text` characters and `binary` bytes (the
/// fields whose presence depends on a version or a condition count as absent).
struct gco_min_bytes {
  std::uint32_t text = 0;
  std::uint32_t binary = 0;
};
gco_min_bytes gco_schema_min_bytes(const gco_schema& schema);

/// Reads the fields of `schema` into `record` (zeroed storage of the schema's size) in
/// payload order, stopping at the first failure: 0, the failing read's status, or -1 for
/// a count that cannot be right or memory that cannot be had. What was read stays in the
/// record (free it with `gco_schema_release`). No line is printed for the record itself;
/// nested records print their own `read_message`.
std::int32_t gco_schema_read_fields(gco_reader* reader, const gco_schema& schema, void* record,
                                    std::int32_t version);

/// Reads a new record of `schema`: allocates it (type code set), reads its fields, runs
/// `after_read` and the unit scaling, and stores it through `record`. On any failure
/// nothing is stored, the partial record is freed, the schema's `read_message` (when it
/// has one) is printed through msg_error and the status (non-zero) is returned.
std::int32_t gco_schema_read(gco_reader* reader, const gco_schema& schema, void** record,
                             std::int32_t version);

/// A deep copy of `source` (every text, run and nested record copied; unit scaling
/// applied). A positive count with a NULL run, a NULL nested record in a run, or a NULL
/// `required` text or record is error 7; memory that cannot be had is error 6; both are
/// reported naming the schema's create routine (nested records their own) and give NULL.
void* gco_schema_duplicate(const gco_schema& schema, const void* source);

/// The create routine of a schema record: code 0 or -1 a zero record with the schema's
/// `init`; the schema's fill code a deep copy of `source` (NULL source: error 7, NULL);
/// any other code error 2 and the zero record. Codes compare as 16-bit numbers. An
/// allocation failure is error 6 and NULL.
void* gco_schema_create(const gco_schema& schema, std::int32_t code, const void* source);

/// One argument of a create routine, in payload order: a number, or a pointer (a text,
/// an array of fixed values, a run, a nested record or an array of record pointers).
struct gco_create_arg {
  enum class form : std::uint8_t { integer, real, pointer };
  form given;
  std::int64_t integer = 0;
  double real = 0.0;
  const void* pointer = nullptr;
  gco_create_arg(std::int32_t v) : given(form::integer), integer(v) {}
  gco_create_arg(double v) : given(form::real), real(v) {}
  gco_create_arg(const void* p) : given(form::pointer), pointer(p) {}
  gco_create_arg(std::nullptr_t) : given(form::pointer) {}
};

/// The create routine over typed arguments in payload order, one per field (schema
/// order, whatever the version): a fixed field of one value takes a number; a fixed field
/// of several values, a text (copied; text_in_place keeps its first `fixed` - 1
/// characters), a nested or embedded record takes a pointer; a run counted from the file
/// takes the count and then the array; a run counted elsewhere takes the array alone.
/// Codes as `gco_schema_create`; with the fill code a NULL array of fixed values is
/// error 7 and NULL; missing trailing arguments are 0 or NULL.
void* gco_schema_create_from(const gco_schema& schema, std::int32_t code,
                             std::initializer_list<gco_create_arg> args);

/// Frees what the record owns (fields in reverse order, so that counts held by an earlier
/// nested record are still there), not the record itself.
void gco_schema_release(const gco_schema& schema, void* record);

/// Frees the record and what it owns and sets the pointer to NULL; nothing for NULL.
void gco_schema_free(const gco_schema& schema, void** record);

/// Typed forms.
template <class T>
T* gco_schema_create_as(const gco_schema& schema, std::int32_t code, const T* source) {
  return static_cast<T*>(gco_schema_create(schema, code, source));
}
template <class T>
void gco_schema_free_as(const gco_schema& schema, T** record) {
  if (record == nullptr) return;
  void* untyped = *record;
  gco_schema_free(schema, &untyped);
  *record = static_cast<T*>(untyped);
}
template <class T>
std::int32_t gco_schema_read_as(gco_reader* reader, const gco_schema& schema, T** record,
                                std::int32_t version) {
  void* untyped = nullptr;
  std::int32_t status = gco_schema_read(reader, schema, &untyped, version);
  if (status == 0) *record = static_cast<T*>(untyped);
  return status;
}

/// Scales a vector to unit length (each component multiplied by the reciprocal of the
/// Euclidean length); a zero, non-finite or too short vector is left as it is (false).
bool gco_scale_to_unit(double v[3]);
