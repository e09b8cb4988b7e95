// Composite records: csol, detail and group, ditto.
#include "gco/composites.h"

#include <cstring>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

// ---------------------------------------------------------------------------------------
// csol

csol* create_csol(int32_t code) {
  // The record is made before the code is checked, so an unknown code still returns an empty csol
  // after error 2; only the low 16 bits of the code count, so 65536 acts as 0.
  csol* c = new_gco_record<csol>(30, "create_csol");
  const int16_t c16 = static_cast<int16_t>(code);
  if (c != nullptr && c16 != 0 && c16 != -1) report_gco_error(gco_error_create, "create_csol");
  return c;
}

csol* create_csol(int32_t code, int32_t entry_count, const int32_t* entries,
                  const int32_t* entry_values, int32_t extra_count, const int32_t* extras) {
  if (static_cast<int16_t>(code) != csol_fill) return create_csol(code);
  // The limit keeps 3 * (n + 1) entries within int32 range; any count at or above a third of the
  // int32 maximum is refused.
  if (entry_count >= gco_int32_max / 3) {
    report_gco_error(gco_error_create, "create_csol");
    return nullptr;
  }
  if ((entry_count > 0 && (entries == nullptr || entry_values == nullptr)) ||
      (extra_count > 0 && extras == nullptr)) {
    report_gco_error(gco_error_null, "create_csol");
    return nullptr;
  }
  csol* c = new_gco_record<csol>(30, "create_csol");
  if (c == nullptr) return nullptr;
  // A count of 0 or below means none: the counts are kept as given, nothing is sized or
  // copied from a negative one.
  const std::size_t n = entry_count > 0 ? static_cast<std::size_t>(entry_count) : 0;
  const std::size_t m = extra_count > 0 ? static_cast<std::size_t>(extra_count) : 0;
  // One spare entry is always allocated, so n = 0 still gets 3 values and one entry value; a NULL
  // here therefore means allocation failure.
  c->entries = gco_new_array<int32_t>(3 * (n + 1));
  c->entry_values = gco_new_array<int32_t>(n + 1);
  c->extras = gco_copy_array(extras, m);
  // `extras` is legitimately NULL when m is 0 or below, so only a missing copy of a positive m
  // counts as failure.
  if (c->entries == nullptr || c->entry_values == nullptr || (m > 0 && c->extras == nullptr)) {
    report_gco_error(gco_error_allocation, "create_csol");
    // free_csol takes the partly built record with whatever arrays it holds and sets `c` to NULL.
    free_csol(&c);
    return nullptr;
  }
  if (n > 0) {
    std::memcpy(c->entries, entries, 3 * n * sizeof(int32_t));
    std::memcpy(c->entry_values, entry_values, n * sizeof(int32_t));
  }
  // The counts are set last and kept as given, also when negative.
  c->entry_count = entry_count;
  c->extra_count = extra_count;
  return c;
}

void free_csol(csol** record) {
  if (record == nullptr || *record == nullptr) return;
  gco_free((*record)->entries);
  gco_free((*record)->entry_values);
  gco_free((*record)->extras);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_csol(gco_reader* r, csol** object) {
  int32_t version = 0, n = 0, m = 0;
  // The reader's status is dropped; every read failure here returns -1 and makes no record.
  if (gco_read_int(r, &version) != 0 || gco_read_int(r, &n) != 0) return -1;
  // Counts of 0 or below mean none: no entries, no extras.
  const std::int64_t entries_in_file = n > 0 ? n : 0;
  // The limit keeps 3 * count within int32 range before any array is sized from a count taken from
  // the file.
  if (!gco_payload_count_ok(r, entries_in_file, gco_int32_max / 3 - 1, 4, 0)) return -1;
  const std::size_t count = static_cast<std::size_t>(entries_in_file);
  gco_array<int32_t> entries(3 * count);
  gco_array<int32_t> values(count);
  if (entries.get() == nullptr || values.get() == nullptr ||
      gco_read_ints(r, entries.get(), 3 * count, sizeof(int32_t)) != 0 ||
      gco_read_ints(r, values.get(), count, sizeof(int32_t)) != 0) {
    return -1;
  }
  gco_array<int32_t> extras;
  // Versions below 4 carry no extras, so m stays 0 and `extras` NULL.
  if (version >= 4) {
    if (gco_read_int(r, &m) != 0) return -1;
    const std::int64_t extras_in_file = m > 0 ? m : 0;
    if (!gco_payload_count_ok(r, extras_in_file, gco_int32_max, 1, 0)) return -1;
    if (extras_in_file > 0) {
      extras.reset(gco_new_array<int32_t>(static_cast<std::size_t>(extras_in_file)));
      if (extras.get() == nullptr ||
          gco_read_ints(r, extras.get(), static_cast<std::size_t>(extras_in_file), sizeof(int32_t)) != 0) {
        return -1;
      }
    }
  }
  *object = create_csol(csol_fill, n, entries.get(), values.get(), m, extras.get());
  if (*object == nullptr) {
    msg_error("Error in creation of csol object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Detail and group

detail* create_detail(int32_t code) {
  const int16_t c = static_cast<int16_t>(code);
  // Code 2 or -2 gives a group (type 45); every other code gives a detail (type 35).
  const bool group = c == empty_group || c == -empty_group;
  detail* d = new_gco_record<detail>(group ? 45 : 35, "create_detail");
  if (d != nullptr && !group && c != 0 && c != -1) report_gco_error(gco_error_create, "create_detail");
  return d;
}

detail* create_detail(int32_t code, int32_t member_count, const int32_t* members) {
  const int16_t c = static_cast<int16_t>(code);
  if (c != detail_fill && c != group_fill) return create_detail(code);
  // Unlike create_csol, a negative count is refused here rather than kept.
  if (member_count < 0) {
    report_gco_error(gco_error_create, "create_detail");
    return nullptr;
  }
  if (member_count > 0 && members == nullptr) {
    report_gco_error(gco_error_null, "create_detail");
    return nullptr;
  }
  detail* d = new_gco_record<detail>(c == detail_fill ? 35 : 45, "create_detail");
  if (d == nullptr) return nullptr;
  d->members = gco_copy_array(members, static_cast<std::size_t>(member_count));
  if (member_count > 0 && d->members == nullptr) {
    report_gco_error(gco_error_allocation, "create_detail");
    // Only the record is freed, since `members` is NULL at this point.
    gco_free(d);
    return nullptr;
  }
  d->member_count = member_count;
  return d;
}

void free_detail(detail** record) {
  if (record == nullptr || *record == nullptr) return;
  gco_free((*record)->members);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_detail(gco_reader* r, detail** object) {
  int32_t version = 0, n = 0;
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_int(r, &n);
  if (s != 0) return s;
  // A negative count gives no record and status 0; `*object` is left untouched.
  if (n < 0) return 0;
  if (!gco_count_fits(r, n, 1, gco_int_bytes)) return -1;
  gco_array<int32_t> members(static_cast<std::size_t>(n));
  if (members.get() == nullptr) return -1;
  int32_t read = 0;
  for (; read < n && s == 0; ++read) s = gco_read_int(r, &members[static_cast<std::size_t>(read)]);
  if (s != 0) --read;
  *object = create_detail(detail_fill, read, members.get());
  if (*object == nullptr) {
    msg_error("Error in creation of detail object\n");
    return -1;
  }
  // The status of a failed member read is returned although a record of the members read was made.
  return s;
}

int32_t detail_member_count(const void* record) {
  // No type check: the caller must pass a detail or group record.
  return static_cast<const detail*>(record)->member_count;
}

// ---------------------------------------------------------------------------------------
// Ditto

ditto* create_ditto(int32_t code) {
  ditto* d = new_gco_record<ditto>(36, "create_ditto");
  if (d == nullptr) return nullptr;
  // Entries 0, 4 and 8 are the diagonal of the row-major 3 x 3 part; the three vector values stay
  // 0.
  d->matrix[0] = d->matrix[4] = d->matrix[8] = 1.0;
  const int16_t c = static_cast<int16_t>(code);
  if (c != 0 && c != -1) report_gco_error(gco_error_create, "create_ditto");
  return d;
}

ditto* create_ditto(int32_t code, int32_t reference, double value, const double matrix[12]) {
  if (static_cast<int16_t>(code) != ditto_fill) return create_ditto(code);
  if (matrix == nullptr) {
    report_gco_error(gco_error_null, "create_ditto");
    return nullptr;
  }
  ditto* d = new_gco_record<ditto>(36, "create_ditto");
  if (d == nullptr) return nullptr;
  d->reference = reference;
  d->value = value;
  std::memcpy(d->matrix, matrix, sizeof d->matrix);
  return d;
}

void free_ditto(ditto** record) { free_block(record); }

int32_t get_ditto(gco_reader* r, ditto** object) {
  int32_t version = 0, reference = 0;
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_int(r, &reference);
  if (s != 0) return s;
  // A negative reference gives no record and status 0, without reading the value or matrix.
  if (reference < 0) return 0;
  double value = 0;
  double matrix[12] = {};
  s = gco_read_double(r, &value);
  // Reading stops at the first failure; the matrix entries not read stay 0 and the record is still
  // made.
  for (int k = 0; k < 12 && s == 0; ++k) s = gco_read_double(r, &matrix[k]);
  *object = create_ditto(ditto_fill, reference, value, matrix);
  if (*object == nullptr) {
    msg_error("Error in creation of ditto object\n");
    return -1;
  }
  return s;
}
