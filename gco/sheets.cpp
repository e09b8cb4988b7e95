// Sheet records: design, drawing, view and espace.
#include "gco/sheets.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

// A 3×3 identity in row order, used when a view or espace gets no matrix and as the starting
// matrix of every view and espace.
constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// By `gco_mask_bytes`, 256 bits come to 16 words, so a default mask takes 32 bytes.
constexpr int32_t kDefaultMaskBits = 256;

// The current time in seconds, truncated to int32; the default design and drawing put it in both
// stamps.
int32_t now_stamp() { return static_cast<int32_t>(std::time(nullptr)); }

/// A copy of a mask of `bits` bits (all set when `source` is NULL and `all_set`); NULL for
/// 0 or fewer bits, or when memory cannot be had (`ok` false then).
unsigned char* copy_mask(const unsigned char* source, int64_t bits, bool* ok) {
  // `ok` is only ever set false, never back to true, so a caller can chain several copies on one
  // flag and check it once. 0 or fewer bits gives NULL and leaves `ok` as it was.
  const std::size_t bytes = gco_mask_bytes(bits);
  if (bytes == 0) return nullptr;
  auto* mask = static_cast<unsigned char*>(gco_malloc(bytes));
  if (mask == nullptr) {
    *ok = false;
    return nullptr;
  }
  // A NULL source gives a zeroed mask; `full_mask` sets the bits afterwards.
  if (source != nullptr) {
    std::memcpy(mask, source, bytes);
  } else {
    std::memset(mask, 0, bytes);
  }
  return mask;
}

/// A default mask: 256 bits, all set.
unsigned char* full_mask(bool* ok) {
  // `copy_mask` zeroes the 32 bytes and this fills them with 0xFF, so all 256 bits are set.
  unsigned char* mask = copy_mask(nullptr, kDefaultMaskBits, ok);
  if (mask != nullptr) std::memset(mask, 0xFF, gco_mask_bytes(kDefaultMaskBits));
  return mask;
}

/// Reads the words of a mask of `bits` bits (|bits| when `absolute`; nothing for 0 or
/// fewer) into `mask`, two bytes per word: bits 8 to 15, then bits 0 to 7.
int32_t read_mask(gco_reader* r, int64_t bits, gco_array<unsigned char>& mask) {
  // For example, 20 bits give 4 bytes and so 2 words, each read as one int. The count of words is
  // checked against what is left in the file before anything is allocated.
  const std::size_t bytes = gco_mask_bytes(bits);
  if (bytes == 0) return 0;
  const std::size_t words = bytes / 2;
  if (!gco_count_fits(r, static_cast<int64_t>(words), 1, gco_int_bytes)) return -1;
  // `reset` frees any array the mask held before.
  mask.reset(gco_new_array<unsigned char>(bytes));
  if (mask.get() == nullptr) return -1;
  for (std::size_t k = 0; k < words; ++k) {
    int32_t word = 0;
    if (gco_read_int(r, &word) != 0) return -1;
    // Only the low 16 bits of each word are kept, high byte first: a word of 0x1234 gives 0x12 and
    // then 0x34.
    mask[2 * k] = static_cast<unsigned char>((word >> 8) & 0xFF);
    mask[2 * k + 1] = static_cast<unsigned char>(word & 0xFF);
  }
  return 0;
}

/// The guarded free of the sheet records: no record is error 1 naming `routine`; a
/// record of another type (when `type` is not 0) is left alone.
template <class T>
bool free_allowed(T** record, int32_t code, int32_t type, const char* routine) {
  // A failed type check reports error 1 and gives false. A `type` of 0 skips the type comparison
  // (design, espace); a mismatch gives false with no report, and the caller then frees nothing.
  if (check_object_type(code, record) != 0) {
    report_gco_error(gco_error_object_type, routine);
    return false;
  }
  return type == 0 || (*record)->type == type;
}

/// Allocation failure of a named record's name: error 6 (and the record freed).
template <class T>
T* name_failed(T* record, const char* routine) {
  // At this point the name is the only thing the record could own, so freeing the record alone is
  // enough.
  report_gco_error(gco_error_allocation, routine);
  gco_free(record);
  return nullptr;
}

}  // namespace

// Rounds up to whole 16-bit words of 2 bytes each: 1 bit and 16 bits give 2 bytes, 17 bits give 4,
// and 0 or fewer give 0.
std::size_t gco_mask_bytes(int64_t bits) {
  if (bits <= 0) return 0;
  return 2 * static_cast<std::size_t>((bits + 15) / 16);
}

// ---------------------------------------------------------------------------------------
// Design

design* create_design(int32_t code) {
  // The code is truncated to int16 before it is compared, so 65536 acts as 0. Code 0 gives the
  // zeroed record; any other code but -1 reports error 2 and still returns the zeroed record; -1
  // adds the default name, both stamps set to now and a value of 1.0.
  design* d = new_gco_record<design>(13, "create_design");
  if (d == nullptr) return nullptr;
  const int16_t c = static_cast<int16_t>(code);
  if (c == 0) return d;
  if (c != -1) {
    report_gco_error(gco_error_create, "create_design");
    return d;
  }
  d->name = gco_copy_text("GCODESIGN");
  if (d->name == nullptr) return name_failed(d, "create_design");
  d->stamp1 = d->stamp2 = now_stamp();
  d->value = 1.0;
  return d;
}

design* create_design(int32_t code, const char* name, char flag, int32_t stamp1, int32_t stamp2,
                      double value) {
  // Any code other than `design_fill` goes to the one-argument form. A NULL name leaves `name`
  // NULL.
  if (static_cast<int16_t>(code) != design_fill) return create_design(code);
  design* d = new_gco_record<design>(13, "create_design");
  if (d == nullptr) return nullptr;
  if (name != nullptr) {
    d->name = gco_copy_text(name);
    if (d->name == nullptr) return name_failed(d, "create_design");
  }
  d->flag = flag;
  d->stamp1 = stamp1;
  d->stamp2 = stamp2;
  d->value = value;
  return d;
}

void free_design(design** record) {
  if (!free_allowed(record, 13, 0, "free_design")) return;
  gco_free((*record)->name);
  gco_free(*record);
  *record = nullptr;
}

// Fields are read in file order: version, name, flag byte, two stamps, value. Each read runs only
// while the earlier ones succeeded, and the version is read but not used. `*object` is set only
// when every read succeeded.
int32_t get_design(gco_reader* r, design** object) {
  int32_t version = 0, flag = 0, stamp1 = 0, stamp2 = 0;
  double value = 0;
  char* name = nullptr;
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_string(r, &name);
  if (st == 0) st = gco_read_byte(r, &flag);
  if (st == 0) st = gco_read_int(r, &stamp1);
  if (st == 0) st = gco_read_int(r, &stamp2);
  if (st == 0) st = gco_read_double(r, &value);
  if (st == 0) {
    *object = create_design(design_fill, name, static_cast<char>(flag), stamp1, stamp2, value);
    // A creation failure turns into -1 even though all reads succeeded.
    if (*object == nullptr) st = -1;
  }
  // `create_design` copies the name, so the read copy is freed on every path.
  gco_free(name);
  return st;
}

// ---------------------------------------------------------------------------------------
// Drawing

drawing* create_drawing(int32_t code) {
  // As with design, code 0 and rejected codes give a zeroed record: no name, no masks and zero
  // mask counts.
  drawing* d = new_gco_record<drawing>(14, "create_drawing");
  if (d == nullptr) return nullptr;
  const int16_t c = static_cast<int16_t>(code);
  if (c == 0) return d;
  if (c != -1) {
    report_gco_error(gco_error_create, "create_drawing");
    return d;
  }
  const double reals[6] = {1.0, 0.0, 0.0, 118.9, 84.1, 1.0};
  std::memcpy(d->reals, reals, sizeof d->reals);
  bool ok = true;
  d->name = gco_copy_text("GCODRAWING");
  // Both masks share `ok`, so one check covers them. On failure, `free_drawing` releases whatever
  // parts were allocated, since the type is already 14.
  d->layer_mask = full_mask(&ok);
  d->entity_mask = full_mask(&ok);
  if (d->name == nullptr || !ok) {
    report_gco_error(gco_error_allocation, "create_drawing");
    free_drawing(&d);
    return nullptr;
  }
  // The counts are set only after every allocation succeeded.
  d->layer_mask_bits = d->entity_mask_bits = kDefaultMaskBits;
  d->stamp1 = d->stamp2 = now_stamp();
  return d;
}

drawing* create_drawing(int32_t code, const char* name, int32_t value, const double reals[6],
                        int32_t view_count, const int32_t* view_ids, int32_t layer_mask_bits,
                        const unsigned char* layer_mask, int32_t entity_mask_bits,
                        const unsigned char* entity_mask, int32_t stamp1, int32_t stamp2) {
  if (static_cast<int16_t>(code) != drawing_fill) return create_drawing(code);
  drawing* d = new_gco_record<drawing>(14, "create_drawing");
  if (d == nullptr) return nullptr;
  // Logs `line`, reports error 6, frees the partial record through `free_drawing` and gives NULL
  // to the caller.
  auto failed = [&d](const char* line) {
    msg_error("%s", line);
    report_gco_error(gco_error_allocation, "create_drawing");
    free_drawing(&d);
    return nullptr;
  };
  if (name != nullptr) {
    d->name = gco_copy_text(name);
    if (d->name == nullptr) return failed("DEBUG Error in malloc rd->name\n");
  }
  // A count of 0 or below leaves the ids NULL and the count 0. NULL ids with a positive count give
  // zeroed ids.
  if (view_count > 0) {
    d->view_ids = gco_copy_array(view_ids, static_cast<std::size_t>(view_count));
    if (d->view_ids == nullptr) return failed("Error in malloc rd->view_ids\n");
    d->view_count = view_count;
  }
  bool ok = true;
  // A count of 0 or below gives a NULL mask without clearing `ok`, and the stored count is then 0.
  d->layer_mask = copy_mask(layer_mask, layer_mask_bits, &ok);
  if (!ok) return failed("DEBUG Error in malloc rd->layer_mask\n");
  d->layer_mask_bits = layer_mask_bits > 0 ? layer_mask_bits : 0;
  d->entity_mask = copy_mask(entity_mask, entity_mask_bits, &ok);
  if (!ok) return failed("DEBUG Error in malloc rd->entity_mask\n");
  d->entity_mask_bits = entity_mask_bits > 0 ? entity_mask_bits : 0;
  d->value = value;
  // NULL reals leave the six values zero from allocation.
  if (reals != nullptr) std::memcpy(d->reals, reals, sizeof d->reals);
  d->stamp1 = stamp1;
  d->stamp2 = stamp2;
  return d;
}

void free_drawing(drawing** record) {
  // A record whose type is not 14 is left in place without a report.
  if (!free_allowed(record, 14, 14, "free_drawing")) return;
  drawing* d = *record;
  gco_free(d->name);
  gco_free(d->view_ids);
  gco_free(d->layer_mask);
  gco_free(d->entity_mask);
  gco_free(d);
  *record = nullptr;
}

// Fields are read in order: version, name, value, six reals, view count and ids, layer bits and
// mask, entity bits and mask, two stamps. The work arrays belong to `gco_array` and are freed on
// return, since `create_drawing` copies them.
int32_t get_drawing(gco_reader* r, drawing** object) {
  int32_t version = 0, value = 0, view_count = 0, layer_bits = 0, entity_bits = 0;
  int32_t stamp1 = 0, stamp2 = 0;
  double reals[6] = {};
  char* name = nullptr;
  gco_array<int32_t> ids;
  gco_array<unsigned char> layer, entity;
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_string(r, &name);
  if (st == 0) st = gco_read_int(r, &value);
  if (st == 0) st = gco_read_doubles(r, reals, 6, sizeof(double));
  if (st == 0) st = gco_read_int(r, &view_count);
  if (st == 0) {
    int32_t* read = nullptr;
    st = gco_read_int_array(r, view_count, &read);
    // On failure the reader left `read` NULL, so `ids` holds nothing.
    ids.reset(read);
  }
  if (st == 0) st = gco_read_int(r, &layer_bits);
  if (st == 0) st = read_mask(r, layer_bits, layer);
  if (st == 0) st = gco_read_int(r, &entity_bits);
  if (st == 0) st = read_mask(r, entity_bits, entity);
  if (st == 0) st = gco_read_int(r, &stamp1);
  if (st == 0) st = gco_read_int(r, &stamp2);
  if (st == 0) {
    *object = create_drawing(drawing_fill, name, value, reals, view_count, ids.get(), layer_bits,
                             layer.get(), entity_bits, entity.get(), stamp1, stamp2);
  }
  gco_free(name);
  // `*object` is set here only when all reads succeeded; otherwise this test sees the value the
  // caller passed in.
  if (*object == nullptr) {
    msg_error("Error in creation of drawing object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// View

view* create_view(int32_t code) {
  // The identity matrix and tail values 1 and 2 of -1 are set before the code check, so code 0 and
  // rejected codes also get them.
  view* v = new_gco_record<view>(15, "create_view");
  if (v == nullptr) return nullptr;
  std::memcpy(v->matrix, kIdentity, sizeof v->matrix);
  v->tail_values[1] = v->tail_values[2] = -1;
  const int16_t c = static_cast<int16_t>(code);
  if (c == 0) return v;
  if (c != -1) {
    report_gco_error(gco_error_create, "create_view");
    return v;
  }
  const double reals[10] = {0.0, 0.0, 84.1, 118.9, -10000.0, 10000.0, 1.0, 1.0, 0.0, 0.0};
  std::memcpy(v->reals, reals, sizeof v->reals);
  bool ok = true;
  v->name = gco_copy_text("GCOVIEW");
  v->layer_mask = full_mask(&ok);
  v->entity_mask = full_mask(&ok);
  // Name and both masks share one check; `free_view` releases whatever was allocated.
  if (v->name == nullptr || !ok) {
    report_gco_error(gco_error_allocation, "create_view");
    free_view(&v);
    return nullptr;
  }
  v->layer_mask_bits = v->entity_mask_bits = kDefaultMaskBits;
  return v;
}

view* create_view(int32_t code, const char* name, int32_t value1, int32_t value2,
                  const double reals[10], const double matrix[9], int32_t layer_mask_bits,
                  const unsigned char* layer_mask, int32_t entity_mask_bits,
                  const unsigned char* entity_mask, int32_t value3, const double extra_reals[3],
                  const view_version3_block* block) {
  const int16_t c = static_cast<int16_t>(code);
  // Only the three fill codes build from the arguments; any other code goes to the one-argument
  // form.
  if (c != view_fill && c != view_fill_version2 && c != view_fill_version3) return create_view(code);
  view* v = new_gco_record<view>(15, "create_view");
  if (v == nullptr) return nullptr;
  bool ok = true;
  if (name != nullptr) {
    v->name = gco_copy_text(name);
    // `ok` starts with the name result, and the mask copies can only clear it, so a single test
    // covers the name, the masks and the extension.
    ok = v->name != nullptr;
  }
  // The layer mask keeps a negative count with a mask of |b| bits; the entity mask is
  // made for a positive count only and keeps the count as given.
  v->layer_mask = copy_mask(layer_mask, std::llabs(static_cast<long long>(layer_mask_bits)), &ok);
  v->entity_mask = copy_mask(entity_mask, entity_mask_bits, &ok);
  // Every fill form gets a zeroed extension, even when no block is used.
  v->extension = static_cast<view_extension*>(gco_calloc(1, sizeof(view_extension)));
  if (!ok || v->extension == nullptr) {
    report_gco_error(gco_error_allocation, "create_view");
    free_view(&v);
    return nullptr;
  }
  v->layer_mask_bits = layer_mask_bits;
  v->entity_mask_bits = entity_mask_bits;
  v->value1 = value1;
  v->value2 = value2;
  if (reals != nullptr) std::memcpy(v->reals, reals, sizeof v->reals);
  // A NULL matrix falls back to the identity.
  std::memcpy(v->matrix, matrix != nullptr ? matrix : kIdentity, sizeof v->matrix);
  // Value3 and the extra reals are kept only for the version 2 and 3 forms; `view_fill` leaves
  // them zero.
  if (c != view_fill) {
    v->value3 = value3;
    if (extra_reals != nullptr) std::memcpy(v->extra_reals, extra_reals, sizeof v->extra_reals);
  }
  // Without a version 3 block, the extension ints become -1, its reals stay zero, and the tail
  // values become 0, -1, -1.
  if (c == view_fill_version3 && block != nullptr) {
    *v->extension = block->extension;
    std::memcpy(v->tail_values, block->tail_values, sizeof v->tail_values);
  } else {
    view_extension& e = *v->extension;
    for (int32_t& i : e.ints1) i = -1;
    for (int32_t& i : e.ints2) i = -1;
    for (int32_t& i : e.ints3) i = -1;
    v->tail_values[0] = 0;
    v->tail_values[1] = v->tail_values[2] = -1;
  }
  return v;
}

void free_view(view** record) {
  // A record whose type is not 15 is left in place without a report.
  if (!free_allowed(record, 15, 15, "free_view")) return;
  view* v = *record;
  gco_free(v->name);
  gco_free(v->layer_mask);
  gco_free(v->entity_mask);
  gco_free(v->extension);
  gco_free(v);
  *record = nullptr;
}

// Later versions append fields. Version 2 and above adds value3 and three reals; version 3 and
// above adds the extension: 4 ints, a real, 4 ints, a real, 3 ints, then 3 tail ints. The layer
// mask is read with |bits|, matching `create_view`.
int32_t get_view(gco_reader* r, view** object) {
  int32_t version = 0, value1 = 0, value2 = 0, layer_bits = 0, entity_bits = 0, value3 = 0;
  double reals[10] = {}, matrix[9] = {}, extra[3] = {};
  view_version3_block block{};
  char* name = nullptr;
  gco_array<unsigned char> layer, entity;
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_string(r, &name);
  if (st == 0) st = gco_read_int(r, &value1);
  if (st == 0) st = gco_read_int(r, &value2);
  if (st == 0) st = gco_read_doubles(r, reals, 10, sizeof(double));
  if (st == 0) st = gco_read_doubles(r, matrix, 9, sizeof(double));
  if (st == 0) st = gco_read_int(r, &layer_bits);
  if (st == 0) st = read_mask(r, std::llabs(static_cast<long long>(layer_bits)), layer);
  if (st == 0) st = gco_read_int(r, &entity_bits);
  if (st == 0) st = read_mask(r, entity_bits, entity);
  if (st == 0 && version >= 2) {
    st = gco_read_int(r, &value3);
    if (st == 0) st = gco_read_doubles(r, extra, 3, sizeof(double));
  }
  if (st == 0 && version >= 3) {
    view_extension& e = block.extension;
    st = gco_read_ints(r, e.ints1, 4, sizeof(int32_t));
    if (st == 0) st = gco_read_double(r, &e.real1);
    if (st == 0) st = gco_read_ints(r, e.ints2, 4, sizeof(int32_t));
    if (st == 0) st = gco_read_double(r, &e.real2);
    if (st == 0) st = gco_read_ints(r, e.ints3, 3, sizeof(int32_t));
    if (st == 0) st = gco_read_ints(r, block.tail_values, 3, sizeof(int32_t));
  }
  if (st == 0) {
    // Version 1 or below maps to `view_fill`, 2 to the version 2 form, and 3 or more (for example
    // 5) to the version 3 form. The block is always passed but used only by the last.
    const int32_t code = version < 2 ? view_fill : version == 2 ? view_fill_version2 : view_fill_version3;
    *object = create_view(code, name, value1, value2, reals, matrix, layer_bits, layer.get(),
                          entity_bits, entity.get(), value3, extra, &block);
  }
  gco_free(name);
  if (*object == nullptr) {
    msg_error("Error in creation of view object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Espace

espace* create_espace(int32_t code) {
  // The identity matrix is set before the code check. Code -1 adds the name and sets point2 to (1,
  // 1, 1); point1 stays at zero.
  espace* e = new_gco_record<espace>(16, "create_espace");
  if (e == nullptr) return nullptr;
  std::memcpy(e->matrix, kIdentity, sizeof e->matrix);
  const int16_t c = static_cast<int16_t>(code);
  if (c == 0) return e;
  if (c != -1) {
    report_gco_error(gco_error_create, "create_espace");
    return e;
  }
  e->name = gco_copy_text("GCOESPACE");
  if (e->name == nullptr) return name_failed(e, "create_espace");
  e->point2[0] = e->point2[1] = e->point2[2] = 1.0;
  return e;
}

espace* create_espace(int32_t code, const char* name, const double point1[3], const double point2[3],
                      const double matrix[9]) {
  // NULL points stay zero, so point2 is then (0, 0, 0), not the default (1, 1, 1).
  if (static_cast<int16_t>(code) != espace_fill) return create_espace(code);
  espace* e = new_gco_record<espace>(16, "create_espace");
  if (e == nullptr) return nullptr;
  if (name != nullptr) {
    e->name = gco_copy_text(name);
    if (e->name == nullptr) return name_failed(e, "create_espace");
  }
  if (point1 != nullptr) std::memcpy(e->point1, point1, sizeof e->point1);
  if (point2 != nullptr) std::memcpy(e->point2, point2, sizeof e->point2);
  std::memcpy(e->matrix, matrix != nullptr ? matrix : kIdentity, sizeof e->matrix);
  return e;
}

void free_espace(espace** record) {
  // A type of 0 means any record that passes the check is freed, whatever its type field holds.
  if (!free_allowed(record, 16, 0, "free_espace")) return;
  gco_free((*record)->name);
  gco_free(*record);
  *record = nullptr;
}

// Reads version, name, point1, point2 and the matrix in order. The version only consumes its
// field, and the name copy is freed after creation.
int32_t get_espace(gco_reader* r, espace** object) {
  int32_t version = 0;
  double point1[3] = {}, point2[3] = {}, matrix[9] = {};
  char* name = nullptr;
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_string(r, &name);
  if (st == 0) st = gco_read_doubles(r, point1, 3, sizeof(double));
  if (st == 0) st = gco_read_doubles(r, point2, 3, sizeof(double));
  if (st == 0) st = gco_read_doubles(r, matrix, 9, sizeof(double));
  if (st == 0) *object = create_espace(espace_fill, name, point1, point2, matrix);
  gco_free(name);
  if (*object == nullptr) {
    msg_error("Error in creation of espace object\n");
    return -1;
  }
  return 0;
}
