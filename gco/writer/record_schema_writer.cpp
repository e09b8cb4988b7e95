// Payload writer and comparison of the field-schema records.
#include "gco/writer/record_schema_writer.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace {

template <class T>
const T* at(const void* record, std::size_t offset) {
  return reinterpret_cast<const T*>(static_cast<const char*>(record) + offset);
}

std::int32_t stored_count_value(const gco_field& f, const void* record) {
  // A stored count is 16 or 32 bits wide, as the field says; the 16-bit form is sign-extended.
  return f.count_is_int16 ? *at<std::int16_t>(record, f.count_at) : *at<std::int32_t>(record, f.count_at);
}

// NULL text is treated as the empty string both when writing and when comparing.
std::string_view text_of(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

// An area of `f.fixed` characters holds text up to its first NUL and at most `fixed - 1`
// characters: an area of 8 yields at most 7 even without a terminator, and a `fixed` of 0 or 1
// yields empty text.
std::string_view text_in_place(const void* record, const gco_field& f) {
  const char* area = at<char>(record, f.at);
  std::size_t n = 0;
  while (n + 1 < static_cast<std::size_t>(f.fixed) && area[n] != '\0') ++n;
  return std::string_view(area, n);
}

bool write_fields(gco_value_writer& w, const gco_schema& schema, const void* record, std::int32_t version);

bool write_run(gco_value_writer& w, const gco_field& f, const void* record, std::int32_t version) {
  // Only counts of the `file` kind are written; other counts are derived, so their value is not
  // written.
  if (f.count_from == gco_count_from::file) w.put_int(stored_count_value(f, record));
  // Items = run count × `per_item`, with a `per_item` below 1 taken as 1: a count of 3 with
  // `per_item` 2 writes 6 values.
  const std::int64_t items = gco_run_count(f, record) * std::max<std::int32_t>(f.per_item, 1);
  // A count of zero or less writes no items and does not read the run pointer.
  if (items <= 0) return true;
  const void* run = *at<const void*>(record, f.at);
  if (run == nullptr) return false;
  for (std::int64_t k = 0; k < items; ++k) {
    switch (f.kind) {
      case gco_field_kind::int32_run: w.put_int(static_cast<const std::int32_t*>(run)[k]); break;
      case gco_field_kind::float64_run: w.put_double(static_cast<const double*>(run)[k]); break;
      case gco_field_kind::text_run: w.put_string(text_of(static_cast<const char* const*>(run)[k])); break;
      case gco_field_kind::record_run: {
        // A `record_run` is an array of pointers, each to a record written by the nested schema; a
        // NULL item fails.
        const void* item = static_cast<const void* const*>(run)[k];
        if (item == nullptr || !write_fields(w, *f.schema, item, version)) return false;
        break;
      }
      default: {
        // Any other run kind is a packed array of records, item k starting at k × the schema's
        // size.
        const void* item = static_cast<const char*>(run) + static_cast<std::size_t>(k) * f.schema->size;
        if (!write_fields(w, *f.schema, item, version)) return false;
        break;
      }
    }
  }
  return true;
}

bool write_fields(gco_value_writer& w, const gco_schema& schema, const void* record, std::int32_t version) {
  for (const gco_field& f : schema.fields) {
    if (!gco_field_present(f, record, version)) continue;
    const std::int32_t fixed = f.fixed;
    switch (f.kind) {
      case gco_field_kind::int32:
        for (std::int32_t k = 0; k < fixed; ++k) w.put_int(at<std::int32_t>(record, f.at)[k]);
        break;
      case gco_field_kind::int16:
        for (std::int32_t k = 0; k < fixed; ++k) w.put_int(at<std::int16_t>(record, f.at)[k]);
        break;
      case gco_field_kind::byte:
        // A byte field is stored as 32-bit integers but written as small integers, so binary keeps
        // only the low 8 bits of each.
        for (std::int32_t k = 0; k < fixed; ++k) w.put_byte(at<std::int32_t>(record, f.at)[k]);
        break;
      case gco_field_kind::byte_char:
        // The unsigned cast makes the char 0xFF write 255 rather than -1.
        for (std::int32_t k = 0; k < fixed; ++k) w.put_byte(static_cast<unsigned char>(at<char>(record, f.at)[k]));
        break;
      case gco_field_kind::float64:
        for (std::int32_t k = 0; k < fixed; ++k) w.put_double(at<double>(record, f.at)[k]);
        break;
      case gco_field_kind::text:
        w.put_string(text_of(*at<const char*>(record, f.at)));
        break;
      case gco_field_kind::text_in_place:
        w.put_string(text_in_place(record, f));
        break;
      case gco_field_kind::embedded:
        // An embedded record lies inside this one at the field's offset. A `record` field instead
        // holds a pointer, and a NULL pointer fails.
        if (!write_fields(w, *f.schema, at<char>(record, f.at), version)) return false;
        break;
      case gco_field_kind::record: {
        const void* nested = *at<const void*>(record, f.at);
        if (nested == nullptr || !write_fields(w, *f.schema, nested, version)) return false;
        break;
      }
      default:
        if (!write_run(w, f, record, version)) return false;
        break;
    }
  }
  // A string rejected by the text encoding surfaces only through the writer's flag.
  return w.ok();
}

/// Collects the first difference between two records.
class difference_log {
 public:
  explicit difference_log(std::string* why) : why_(why) {}
  bool ok() const { return ok_; }
  // Only the first failure's message is kept; later failures just keep the log failed. The field
  // number is its index in the schema.
  void fail(const gco_schema& schema, std::size_t field, const std::string& what) {
    if (ok_ && why_ != nullptr) {
      *why_ = std::string(schema.name) + " field " + std::to_string(field) + ": " + what;
    }
    ok_ = false;
  }

 private:
  std::string* why_;
  bool ok_ = true;
};

// Two NaNs always match. With `near`, values within 1e-12 match, and 0.0 equals -0.0. Otherwise
// the bits must be equal.
bool same_double(double a, double b, bool near) {
  if (std::isnan(a) && std::isnan(b)) return true;
  if (near) return a == b || std::fabs(a - b) <= 1e-12;  // an infinity matches only itself
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void compare_fields(const gco_schema& schema, const void* a, const void* b, difference_log& log);

void compare_run(const gco_schema& schema, std::size_t index, const gco_field& f, const void* a,
                 const void* b, difference_log& log) {
  // A count stored in the record must match exactly. Then the item counts, count × `per_item`,
  // must match before any item is read.
  if (f.count_from == gco_count_from::file && stored_count_value(f, a) != stored_count_value(f, b)) {
    log.fail(schema, index, "count");
    return;
  }
  const std::int64_t items = gco_run_count(f, a) * std::max<std::int32_t>(f.per_item, 1);
  if (items != gco_run_count(f, b) * std::max<std::int32_t>(f.per_item, 1)) {
    log.fail(schema, index, "count");
    return;
  }
  if (items <= 0) return;
  const void* x = *at<const void*>(a, f.at);
  const void* y = *at<const void*>(b, f.at);
  // A missing run matches only another missing run, and then no items are compared.
  if (x == nullptr || y == nullptr) {
    if (x != y) log.fail(schema, index, "run present");
    return;
  }
  // Stops at the first difference, including one found inside a nested record.
  for (std::int64_t k = 0; log.ok() && k < items; ++k) {
    const std::string item = "item " + std::to_string(k);
    switch (f.kind) {
      case gco_field_kind::int32_run:
        if (static_cast<const std::int32_t*>(x)[k] != static_cast<const std::int32_t*>(y)[k]) log.fail(schema, index, item);
        break;
      case gco_field_kind::float64_run:
        if (!same_double(static_cast<const double*>(x)[k], static_cast<const double*>(y)[k], false)) {
          log.fail(schema, index, item);
        }
        break;
      case gco_field_kind::text_run:
        if (text_of(static_cast<const char* const*>(x)[k]) != text_of(static_cast<const char* const*>(y)[k])) {
          log.fail(schema, index, item);
        }
        break;
      case gco_field_kind::record_run: {
        const void* p = static_cast<const void* const*>(x)[k];
        const void* q = static_cast<const void* const*>(y)[k];
        if (p == nullptr || q == nullptr) {
          if (p != q) log.fail(schema, index, item + " present");
        } else {
          compare_fields(*f.schema, p, q, log);
        }
        break;
      }
      default: {
        const std::size_t offset = static_cast<std::size_t>(k) * f.schema->size;
        compare_fields(*f.schema, static_cast<const char*>(x) + offset, static_cast<const char*>(y) + offset, log);
        break;
      }
    }
  }
}

void compare_fields(const gco_schema& schema, const void* a, const void* b, difference_log& log) {
  // No version is given here, so every field in the schema is compared, whether or not it is
  // written at a given version.
  for (std::size_t i = 0; log.ok() && i < schema.fields.size(); ++i) {
    const gco_field& f = schema.fields[i];
    const std::int32_t fixed = f.fixed;
    switch (f.kind) {
      case gco_field_kind::int32:
      case gco_field_kind::byte:
        // int32 and byte fields both take four bytes per item and are compared as raw bytes; int16
        // uses two bytes and byte_char one.
        if (std::memcmp(at<char>(a, f.at), at<char>(b, f.at), 4 * static_cast<std::size_t>(fixed)) != 0) {
          log.fail(schema, i, "value");
        }
        break;
      case gco_field_kind::int16:
        if (std::memcmp(at<char>(a, f.at), at<char>(b, f.at), 2 * static_cast<std::size_t>(fixed)) != 0) {
          log.fail(schema, i, "value");
        }
        break;
      case gco_field_kind::byte_char:
        if (std::memcmp(at<char>(a, f.at), at<char>(b, f.at), static_cast<std::size_t>(fixed)) != 0) {
          log.fail(schema, i, "value");
        }
        break;
      case gco_field_kind::float64:
        for (std::int32_t k = 0; k < fixed; ++k) {
          // Fields with `scale_to_unit` match within 1e-12; other fields match by bits. The check
          // stops at the first differing item.
          if (!same_double(at<double>(a, f.at)[k], at<double>(b, f.at)[k], f.scale_to_unit)) {
            log.fail(schema, i, "value " + std::to_string(k));
            break;
          }
        }
        break;
      case gco_field_kind::text:
        if (text_of(*at<const char*>(a, f.at)) != text_of(*at<const char*>(b, f.at))) log.fail(schema, i, "text");
        break;
      case gco_field_kind::text_in_place:
        if (text_in_place(a, f) != text_in_place(b, f)) log.fail(schema, i, "text");
        break;
      case gco_field_kind::embedded:
        compare_fields(*f.schema, at<char>(a, f.at), at<char>(b, f.at), log);
        break;
      case gco_field_kind::record: {
        const void* p = *at<const void*>(a, f.at);
        const void* q = *at<const void*>(b, f.at);
        if (p == nullptr || q == nullptr) {
          if (p != q) log.fail(schema, i, "record present");
        } else {
          compare_fields(*f.schema, p, q, log);
        }
        break;
      }
      default:
        compare_run(schema, i, f, a, b, log);
        break;
    }
  }
}

}  // namespace

bool gco_schema_write(gco_value_writer& w, const gco_schema& schema, const void* record, std::int32_t version) {
  // A NULL record writes nothing and fails.
  return record != nullptr && write_fields(w, schema, record, version);
}

bool gco_schema_equal(const gco_schema& schema, const void* a, const void* b, std::string* difference) {
  difference_log log(difference);
  // Two NULL records are equal; a NULL record against a present one fails at field 0.
  if (a == nullptr || b == nullptr) {
    if (a != b) log.fail(schema, 0, "record present");
    return log.ok();
  }
  compare_fields(schema, a, b, log);
  return log.ok();
}
