// Annotation records: text, dimension, dimension2 and the segment item.
#include "gco/text_dimensions.h"

#include <cstddef>
#include <cstring>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_schema.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

// Creates, reads and frees annotation records: texts, dimensions, and dimension2 records with
// their items, entries, segments and reference items. Fixed-layout embedded records are described
// by field tables that are bound into gco_schema values and read through read_by_schema, while the
// larger records are read field by field in file order, each reader returning 0 or -1. Counts read
// from the file are passed, along with the minimum int32 and double values each element takes, to
// gco_payload_count_ok, gco_count_fits or gco_read_record_list. get_dimension reads into a bare
// holder and sets *object only on success, whereas get_dimension2 stores the new record in *object
// before reading, so after a failure the caller holds a partial record to release with
// free_dimension2.
constexpr gco_field dimension_style_fields[] = {
    {.kind = gco_field_kind::int32, .at = offsetof(dimension_style, value)},
    {.kind = gco_field_kind::byte_char, .at = offsetof(dimension_style, flags1), .fixed = 4},
    {.kind = gco_field_kind::int32, .at = offsetof(dimension_style, value1), .fixed = 2},
    {.kind = gco_field_kind::byte_char, .at = offsetof(dimension_style, flags2), .fixed = 3},
    {.kind = gco_field_kind::text_in_place, .at = offsetof(dimension_style, text1), .fixed = 8},
    {.kind = gco_field_kind::byte_char, .at = offsetof(dimension_style, flag3)},
    {.kind = gco_field_kind::text_in_place, .at = offsetof(dimension_style, text2), .fixed = 8},
    {.kind = gco_field_kind::text_in_place, .at = offsetof(dimension_style, text3), .fixed = 8},
    {.kind = gco_field_kind::int32, .at = offsetof(dimension_style, value3)},
    {.kind = gco_field_kind::byte_char, .at = offsetof(dimension_style, flag4)},
    {.kind = gco_field_kind::float64, .at = offsetof(dimension_style, real1), .fixed = 2},
};
// Three flag bytes followed by four doubles; get_dimension reads both of its vec4 lists with a
// per-item minimum of 0 int32 and 4 doubles, and the flag bytes are not counted.
constexpr gco_field flag_vec4_fields[] = {
    {.kind = gco_field_kind::byte_char, .at = offsetof(flag_vec4_item, flags), .fixed = 3},
    {.kind = gco_field_kind::float64, .at = offsetof(flag_vec4_item, reals), .fixed = 4},
};
// Same shape as the vec4 item but with five doubles, read with a per-item minimum of 5 doubles.
constexpr gco_field flag_vec5_fields[] = {
    {.kind = gco_field_kind::byte_char, .at = offsetof(flag_vec5_item, flags), .fixed = 3},
    {.kind = gco_field_kind::float64, .at = offsetof(flag_vec5_item, reals), .fixed = 5},
};
// Four int32 values; get_dimension and get_dimension2 both read int4 lists with a per-item minimum
// of 4 int32.
constexpr gco_field int4_fields[] = {
    {.kind = gco_field_kind::int32, .at = offsetof(int4_item, values), .fixed = 4},
};
// Read by get_dimension2_style for each optional style in a dimension2 header; create_dimension2
// sets value1, codes and text of a first style directly.
constexpr gco_field dimension2_style_fields[] = {
    {.kind = gco_field_kind::int32, .at = offsetof(dimension2_style, value1), .fixed = 4},
    {.kind = gco_field_kind::byte_char, .at = offsetof(dimension2_style, codes), .fixed = 4},
    {.kind = gco_field_kind::int32, .at = offsetof(dimension2_style, value5), .fixed = 2},
    {.kind = gco_field_kind::text_in_place, .at = offsetof(dimension2_style, text), .fixed = 8},
};
// The int32_run entry is a variable-length int32 array whose length is held in the field at
// count_at, so tail_a is released through gco_schema_free_as in release_entry and release_item,
// not through free_block.
constexpr gco_field tail_a_fields[] = {
    {.kind = gco_field_kind::int32, .at = offsetof(dimension2_tail_a, value1)},
    {.kind = gco_field_kind::float64, .at = offsetof(dimension2_tail_a, reals), .fixed = 3},
    {.kind = gco_field_kind::int32, .at = offsetof(dimension2_tail_a, value2), .fixed = 4},
    {.kind = gco_field_kind::float64, .at = offsetof(dimension2_tail_a, real)},
    {.kind = gco_field_kind::int32_run, .at = offsetof(dimension2_tail_a, values), .count_at = offsetof(dimension2_tail_a, count)},
};
// Only fixed-size fields, and tail_b blocks are released with free_block.
constexpr gco_field tail_b_fields[] = {
    {.kind = gco_field_kind::int32, .at = offsetof(dimension2_tail_b, value1), .fixed = 2},
    {.kind = gco_field_kind::float64, .at = offsetof(dimension2_tail_b, real1)},
    {.kind = gco_field_kind::int32, .at = offsetof(dimension2_tail_b, value3), .fixed = 2},
    {.kind = gco_field_kind::float64, .at = offsetof(dimension2_tail_b, real2)},
    {.kind = gco_field_kind::int32, .at = offsetof(dimension2_tail_b, value5)},
};
// Counting the fixed runs gives 10 int32 (4 + 5 + the run's count) and 6 doubles (3 + 3), the
// per-item minimum get_dimension2 passes for its reference list; the flag byte is not counted.
constexpr gco_field ref_item_fields[] = {
    {.kind = gco_field_kind::int32, .at = offsetof(dimension2_ref_item, value1), .fixed = 4},
    {.kind = gco_field_kind::byte_char, .at = offsetof(dimension2_ref_item, flag)},
    {.kind = gco_field_kind::float64, .at = offsetof(dimension2_ref_item, reals1), .fixed = 3},
    {.kind = gco_field_kind::int32, .at = offsetof(dimension2_ref_item, value5), .fixed = 5},
    {.kind = gco_field_kind::float64, .at = offsetof(dimension2_ref_item, reals2), .fixed = 3},
    {.kind = gco_field_kind::int32_run, .at = offsetof(dimension2_ref_item, values), .count_at = offsetof(dimension2_ref_item, count)},
};

}  // namespace

// Each schema ties a field table to its struct size and a name; read_by_schema takes a schema as a
// template reference parameter, so each reader instance is bound to one schema.
constexpr gco_schema dimension_style_schema = {
    .name = "dimension_style", .size = sizeof(dimension_style), .fields = dimension_style_fields};
constexpr gco_schema flag_vec4_item_schema = {
    .name = "flag_vec4_item", .size = sizeof(flag_vec4_item), .fields = flag_vec4_fields};
constexpr gco_schema flag_vec5_item_schema = {
    .name = "flag_vec5_item", .size = sizeof(flag_vec5_item), .fields = flag_vec5_fields};
constexpr gco_schema int4_item_schema = {.name = "int4_item", .size = sizeof(int4_item), .fields = int4_fields};
constexpr gco_schema dimension2_style_schema = {
    .name = "dimension2_style", .size = sizeof(dimension2_style), .fields = dimension2_style_fields};
constexpr gco_schema dimension2_tail_a_schema = {
    .name = "dimension2_tail_a", .size = sizeof(dimension2_tail_a), .fields = tail_a_fields};
constexpr gco_schema dimension2_tail_b_schema = {
    .name = "dimension2_tail_b", .size = sizeof(dimension2_tail_b), .fields = tail_b_fields};
constexpr gco_schema dimension2_ref_item_schema = {
    .name = "dimension2_ref_item", .size = sizeof(dimension2_ref_item), .fields = ref_item_fields};

namespace {

/// A reader of the records of `Schema`, for the item lists.
template <const gco_schema& Schema, class T>
int32_t read_by_schema(gco_reader* r, T* record) {
  // Any nonzero status from the schema reader becomes -1, matching the 0 / -1 results of the other
  // readers here.
  return gco_schema_read_fields(r, Schema, record, 0) == 0 ? 0 : -1;
}

// 3×3 identity, the default matrix of a new text.
constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

/// Reads a flag-1 block: the int32, then, when it is exactly 1, a new record of T filled
/// by `read` into `*block`. 0 with `*block` NULL when the block is absent.
template <class T, class Read>
int32_t read_flag1_block(gco_reader* r, T** block, Read read) {
  int32_t present = 0;
  if (gco_read_int(r, &present) != 0) return -1;
  // Any flag but 1, for example 0 or 2, succeeds and leaves *block untouched; the callers pass
  // fields of records made with gco_calloc, so absent blocks stay NULL.
  if (present != 1) return 0;
  *block = static_cast<T*>(gco_calloc(1, sizeof(T)));
  if (*block == nullptr) return -1;
  // The block is stored in *block before it is read, so if read fails the partial block stays with
  // its owner and is released along with the owning record.
  return read(r, *block);
}

void free_text_lists(int_list** lists, int32_t list_count) {
  // A NULL array means no lists were made; list_count must match the slots of the array, since
  // each slot's values are freed.
  if (*lists == nullptr) return;
  for (int32_t k = 0; k < list_count; ++k) gco_free((*lists)[k].values);
  gco_free(*lists);
  *lists = nullptr;
}

/// Frees a text-pointer array of `count` slots and the texts in it.
void free_text_array(text*** texts, int64_t count) {
  if (*texts == nullptr) return;
  // free_text returns early on a NULL slot, so slots whose optional text was absent need no
  // special case.
  for (int64_t k = 0; k < count; ++k) free_text(&(*texts)[k]);
  gco_free(*texts);
  *texts = nullptr;
}

/// The five text blocks of a dimension, in file order.
text*** text_blocks(dimension* d, text*** blocks[5]) {
  // This order is the order get_dimension reads the blocks in, and make_dimension_lists and
  // free_dimension walk them in the same order.
  blocks[0] = &d->texts1;
  blocks[1] = &d->texts2;
  blocks[2] = &d->texts3;
  blocks[3] = &d->texts4;
  blocks[4] = &d->texts5;
  return blocks[0];
}

// Used for item lists whose records hold only fixed fields, so only each record and the array are
// freed.
constexpr auto release_nothing = [](auto&) {};

void release_entry(dimension2_entry& e) {
  // The list's values go first, then the list; the pointer is cleared so a repeated release_entry
  // skips it.
  if (e.list != nullptr) {
    gco_free(e.list->values);
    gco_free(e.list);
    e.list = nullptr;
  }
  gco_schema_free_as(dimension2_tail_a_schema, &e.tail_a);
  free_block(&e.tail_b);
}

void release_item(dimension2_item& item) {
  // Entries are released through release_entry before the item's own tail blocks.
  gco_free_record_list(&item.entries, item.entry_count, release_entry);
  gco_schema_free_as(dimension2_tail_a_schema, &item.tail_a);
  free_block(&item.tail_b);
}

/// The defaults of a dimension style.
void default_style(dimension_style* s) {
  // flags1 and flags2 are filled with memcpy at their exact lengths, while text1 to text3 go
  // through gco_copy_into with the buffer size.
  s->value = 0;
  std::memcpy(s->flags1, "ynnn", 4);
  s->value1 = 1;
  s->value2 = 3;
  std::memcpy(s->flags2, "s.y", 3);
  gco_copy_into(s->text1, sizeof s->text1, "+-");
  s->flag3 = 'n';
  gco_copy_into(s->text2, sizeof s->text2, "MM");
  gco_copy_into(s->text3, sizeof s->text3, "IN");
  s->value3 = 1;
  s->flag4 = 'y';
  s->real1 = 1.5;
  s->real2 = 5.0;
}

/// The largest element count of a dimension: its text blocks hold 4n slots.
constexpr int64_t kMaxDimensionCount = gco_int32_max / 4;

/// The lists of a dimension that code 2700 prepares: n reals and 4n text slots per block,
/// 10 labels. False when memory cannot be had (what was made stays for free_dimension).
bool make_dimension_lists(dimension* d, int32_t n) {
  // d->count is set before any allocation so that free_dimension, after a failure here, uses the
  // same count for the text blocks made. Callers keep n in 0..kMaxDimensionCount, so 4 * count
  // stays within int32: n = 536870911 gives 2147483644 slots.
  const std::size_t count = static_cast<std::size_t>(n);
  d->count = n;
  for (double** list : {&d->values1, &d->values2, &d->values3}) {
    *list = gco_new_array<double>(count);
    if (*list == nullptr) return false;
  }
  text*** blocks[5];
  text_blocks(d, blocks);
  for (text*** block : blocks) {
    *block = gco_new_array<text*>(4 * count);
    if (*block == nullptr) return false;
  }
  // The labels array has dimension_label_count slots whatever n is.
  d->labels = gco_new_array<text*>(dimension_label_count);
  return d->labels != nullptr;
}

/// `count` new items of T made by `make` into a pointer array; false when memory cannot
/// be had (the items made so far stay in the array).
template <class T, class Make>
bool make_items(T*** list, int32_t count, Make make) {
  // A zero or negative count makes nothing and leaves *list as the record had it.
  if (count <= 0) return true;
  *list = gco_new_array<T*>(static_cast<std::size_t>(count));
  if (*list == nullptr) return false;
  for (int32_t k = 0; k < count; ++k) {
    // Each item is made and filled by make before it goes into its slot; on a failed allocation
    // the array keeps the items already stored, and the owner frees the list with its full count.
    T* item = static_cast<T*>(gco_calloc(1, sizeof(T)));
    if (item == nullptr) return false;
    make(*item);
    (*list)[k] = item;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Field readers of the embedded records

constexpr auto read_vec4 = read_by_schema<flag_vec4_item_schema, flag_vec4_item>;
constexpr auto read_vec5 = read_by_schema<flag_vec5_item_schema, flag_vec5_item>;
constexpr auto read_int4 = read_by_schema<int4_item_schema, int4_item>;

/// Reads `count` optional texts into `slots`.
int32_t read_optional_texts(gco_reader* r, text** slots, int64_t count) {
  // Each slot is preceded by an int32 presence value; zero leaves the slot untouched, and any
  // nonzero value is followed by a text record without the leading version int32 that get_text
  // reads.
  for (int64_t k = 0; k < count; ++k) {
    int32_t present = 0;
    if (gco_read_int(r, &present) != 0) return -1;
    if (present != 0 && get_text_record(r, &slots[k]) != 0) return -1;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Text

text* create_text(int32_t code) {
  text* t = new_gco_record<text>(4, "create_text");
  if (t == nullptr) return nullptr;
  // Only the low 16 bits of code count: 65535 becomes -1 and 65536 becomes 0.
  const int16_t c = static_cast<int16_t>(code);
  // Code 0 gives the record as made; code -1 fills defaults; any other code reports an error but
  // still returns the record.
  if (c == 0) return t;
  if (c != -1) {
    report_gco_error(gco_error_create, "create_text");
    return t;
  }
  // The third code byte is a zero byte, not a printable character.
  std::memcpy(t->codes, "lb\0n", 4);
  const double params[7] = {4.0, 1.0, 0.0, 2.5, 0.0, 1.5, 0.0};
  std::memcpy(t->params, params, sizeof t->params);
  std::memcpy(t->matrix, kIdentity, sizeof t->matrix);
  return t;
}

text* create_text(int32_t code, int32_t list_count, const double point[3], const char codes[4],
                      const double params[7], int32_t value, const char* name) {
  // Any code other than text_fill goes to the one-argument form, and the other arguments are
  // ignored.
  if (static_cast<int16_t>(code) != text_fill) return create_text(code);
  text* t = new_gco_record<text>(4, "create_text");
  if (t == nullptr) return nullptr;
  // list_count is stored but no lists are made; get_text_record attaches the lists it read
  // afterwards.
  t->list_count = list_count;
  // A NULL pointer leaves its field as new_gco_record made it.
  if (point != nullptr) std::memcpy(t->point, point, sizeof t->point);
  if (codes != nullptr) std::memcpy(t->codes, codes, sizeof t->codes);
  if (params != nullptr) std::memcpy(t->params, params, sizeof t->params);
  // The matrix is reset to identity on this path; get_text_record copies the read matrix over it
  // afterwards.
  std::memcpy(t->matrix, kIdentity, sizeof t->matrix);
  t->value = value;
  gco_copy_into(t->name, sizeof t->name, name);
  return t;
}

void free_text(text** record) {
  if (record == nullptr || *record == nullptr) return;
  free_text_lists(&(*record)->lists, (*record)->list_count);
  gco_free(*record);
  *record = nullptr;
}

// Fields go into a stack copy first, in file order: list count, each list as a count and int32
// values, 3 point doubles, 4 code bytes, 7 params, 9 matrix values, value and name.
int32_t get_text_record(gco_reader* r, text** object) {
  text read{};
  // The lists are the only heap part of the stack copy, so fail serves at every step, including
  // after create_text fails.
  auto fail = [&read] {
    free_text_lists(&read.lists, read.list_count);
    msg_error("Error in creation of text object\n");
    return -1;
  };
  if (gco_read_int(r, &read.list_count) != 0) return fail();
  // A zero or negative count skips the lists; the value still reaches create_text, and
  // free_text_lists returns at once because lists is NULL.
  if (read.list_count > 0) {
    // Each list needs at least its own count, hence the per-list minimum of 1 int32 and 0 doubles.
    if (!gco_payload_count_ok(r, read.list_count, gco_int32_max, 1, 0)) return fail();
    read.lists = gco_new_array<int_list>(static_cast<std::size_t>(read.list_count));
    if (read.lists == nullptr) return fail();
    for (int32_t k = 0; k < read.list_count; ++k) {
      int_list& list = read.lists[k];
      if (gco_read_int(r, &list.count) != 0 || gco_read_int_array(r, list.count, &list.values) != 0) {
        return fail();
      }
    }
  }
  int32_t st = gco_read_doubles(r, read.point, 3, sizeof(double));
  if (st == 0) st = gco_read_byte_chars(r, read.codes, 4, 1);
  if (st == 0) st = gco_read_doubles(r, read.params, 7, sizeof(double));
  if (st == 0) st = gco_read_doubles(r, read.matrix, 9, sizeof(double));
  if (st == 0) st = gco_read_int(r, &read.value);
  if (st == 0) st = gco_read_string_into(r, read.name, sizeof read.name);
  if (st != 0) return fail();
  text* t = create_text(text_fill, read.list_count, read.point, read.codes, read.params,
                            read.value, read.name);
  if (t == nullptr) return fail();
  // Ownership of the lists moves to t here; the stack copy goes out of scope without freeing them.
  t->lists = read.lists;
  std::memcpy(t->matrix, read.matrix, sizeof t->matrix);
  *object = t;
  return 0;
}

// The leading version int32 is read and discarded; get_text_record starts at the list count, the
// form used for texts inside a dimension.
int32_t get_text(gco_reader* r, text** object) {
  int32_t version = 0;
  if (gco_read_int(r, &version) != 0) return -1;
  return get_text_record(r, object);
}

// ---------------------------------------------------------------------------------------
// Dimension

dimension* create_dimension(int32_t code, int32_t count) {
  const int16_t c = static_cast<int16_t>(code);
  // Count is checked only for code -1, the one code here that allocates lists; code 0 and unknown
  // codes ignore it.
  if (c == -1 && (count < 0 || count > kMaxDimensionCount)) {
    report_gco_error(gco_error_create, "create_dimension");
    return nullptr;
  }
  dimension* d = new_gco_record<dimension>(0, "create_dimension");
  if (d == nullptr) return nullptr;
  if (c == 0) return d;
  if (c != -1) {
    report_gco_error(gco_error_create, "create_dimension");
    return d;
  }
  // style is zeroed here and filled by default_style only after every list exists; on failure
  // free_dimension releases whatever was made.
  d->style = static_cast<dimension_style*>(gco_calloc(1, sizeof(dimension_style)));
  if (d->style == nullptr || !make_dimension_lists(d, count)) {
    report_gco_error(gco_error_allocation, "create_dimension");
    free_dimension(&d);
    return nullptr;
  }
  default_style(d->style);
  d->value = 1.0;
  d->flag = 'y';
  return d;
}

dimension* create_dimension(int32_t code, double value, int32_t count, int32_t a, int32_t b,
                            int32_t c, int32_t d, int32_t value1, int32_t value2,
                            const dimension_style& style, int32_t value3, double real1,
                            double real2, char flag) {
  // Only dimension_fill builds a full record from the arguments; other codes go to the
  // two-argument form with count alone.
  if (static_cast<int16_t>(code) != dimension_fill) return create_dimension(code, count);
  // Negative item counts are rejected here; make_items alone would treat them as empty.
  if (count < 0 || count > kMaxDimensionCount || a < 0 || b < 0 || c < 0 || d < 0) {
    report_gco_error(gco_error_create, "create_dimension");
    return nullptr;
  }
  dimension* r = new_gco_record<dimension>(0, "create_dimension");
  if (r == nullptr) return nullptr;
  // Counts are stored before the lists are made so that free_dimension, on failure, releases each
  // item list with its count.
  r->vec4_count_a = a;
  r->vec4_count_b = b;
  r->vec5_count = c;
  r->int4_count = d;
  // The style from gco_malloc is uninitialised and is filled from the argument only after every
  // allocation succeeded; free_dimension on the failure path frees it without reading it.
  r->style = static_cast<dimension_style*>(gco_malloc(sizeof(dimension_style)));
  bool made = r->style != nullptr && make_dimension_lists(r, count);
  // Each step runs only if all earlier ones succeeded; new vec4 items get flags yyy in list a and
  // ynn in list b, vec5 items yyy, and int4 items stay zeroed.
  made = made && make_items(&r->vec4_list_a, a, [](flag_vec4_item& i) { std::memcpy(i.flags, "yyy", 3); });
  made = made && make_items(&r->vec4_list_b, b, [](flag_vec4_item& i) { std::memcpy(i.flags, "ynn", 3); });
  made = made && make_items(&r->vec5_list, c, [](flag_vec5_item& i) { std::memcpy(i.flags, "yyy", 3); });
  made = made && make_items(&r->int4_list, d, [](int4_item&) {});
  if (!made) {
    report_gco_error(gco_error_allocation, "create_dimension");
    free_dimension(&r);
    return nullptr;
  }
  *r->style = style;
  r->value = value;
  r->value1 = value1;
  r->value2 = value2;
  r->value3 = value3;
  r->real1 = real1;
  r->real2 = real2;
  r->flag = flag;
  return r;
}

// Text block slot counts come from d->count and item lists from their stored counts, so these must
// match what was allocated.
void free_dimension(dimension** record) {
  if (record == nullptr || *record == nullptr) return;
  dimension* d = *record;
  gco_free(d->values1);
  gco_free(d->values2);
  gco_free(d->values3);
  text*** blocks[5];
  text_blocks(d, blocks);
  for (text*** block : blocks) free_text_array(block, 4 * static_cast<int64_t>(d->count));
  free_text_array(&d->labels, dimension_label_count);
  gco_free_record_list(&d->vec4_list_a, d->vec4_count_a, release_nothing);
  gco_free_record_list(&d->vec4_list_b, d->vec4_count_b, release_nothing);
  gco_free_record_list(&d->vec5_list, d->vec5_count, release_nothing);
  gco_free_record_list(&d->int4_list, d->int4_count, release_nothing);
  gco_free(d->style);
  gco_free(d);
  *record = nullptr;
}

// Read order: a discarded version, value1, value2, the style by schema, value3, the element count
// n and value; then the three real lists, the five text blocks, the labels, real1, real2, flag and
// the four counted item lists.
int32_t get_dimension(gco_reader* r, dimension** object) {
  // The lists are read into a holder; the record is made from the fixed fields at the end
  // and takes the holder's lists over.
  dimension* held = create_dimension(0);
  if (held == nullptr) return -1;
  auto fail = [&held] {
    free_dimension(&held);
    return -1;
  };
  dimension_style style{};
  int32_t version = 0, n = 0;
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_int(r, &held->value1);
  if (st == 0) st = gco_read_int(r, &held->value2);
  if (st == 0) st = read_by_schema<dimension_style_schema>(r, &style);
  if (st == 0) st = gco_read_int(r, &held->value3);
  if (st == 0) st = gco_read_int(r, &n);
  if (st == 0) st = gco_read_double(r, &held->value);
  if (st != 0) return fail();
  // Each element takes three reals and 20 presence values.
  if (n < 0 || n > kMaxDimensionCount || !gco_count_fits(r, n, 23, 3 * gco_double_bytes + 20 * gco_int_bytes)) {
    return fail();
  }
  // n has passed the range and payload checks, so the lists are sized from it and the holder's
  // count becomes n.
  if (!make_dimension_lists(held, n)) return fail();
  const std::size_t count = static_cast<std::size_t>(n);
  // The file stores values1, then values3, then values2.
  st = gco_read_doubles(r, held->values1, count, sizeof(double));
  if (st == 0) st = gco_read_doubles(r, held->values3, count, sizeof(double));
  if (st == 0) st = gco_read_doubles(r, held->values2, count, sizeof(double));
  if (st != 0) return fail();
  text*** blocks[5];
  text_blocks(held, blocks);
  // Each block holds 4n optional text slots, read in the order text_blocks gives.
  for (text*** block : blocks) {
    if (read_optional_texts(r, *block, 4 * static_cast<int64_t>(n)) != 0) return fail();
  }
  if (read_optional_texts(r, held->labels, dimension_label_count) != 0) return fail();
  st = gco_read_double(r, &held->real1);
  if (st == 0) st = gco_read_double(r, &held->real2);
  if (st == 0) st = gco_read_byte_chars(r, &held->flag, 1, 1);
  if (st != 0) return fail();
  // The four item lists; a negative count fails.
  auto counted = [&](int32_t* list_count, auto** list, auto read, uint32_t ints, uint32_t doubles) {
    // A negative count fails before any record is read.
    if (gco_read_int(r, list_count) != 0 || *list_count < 0) return -1;
    return gco_read_record_list(r, *list_count, list, read, ints, doubles);
  };
  // Per-item minimums: vec4 lists take 0 int32 and 4 doubles, vec5 5 doubles, int4 4 int32.
  if (counted(&held->vec4_count_a, &held->vec4_list_a, read_vec4, 0, 4) != 0 ||
      counted(&held->vec4_count_b, &held->vec4_list_b, read_vec4, 0, 4) != 0 ||
      counted(&held->vec5_count, &held->vec5_list, read_vec5, 0, 5) != 0 ||
      counted(&held->int4_count, &held->int4_list, read_int4, 4, 0) != 0) {
    return fail();
  }
  // The final record is made from the fixed fields just read; it checks the counts and gets its
  // own style holding a copy of the read style, plus newly made lists that are discarded below.
  dimension* d = create_dimension(dimension_fill, held->value, n, held->vec4_count_a, held->vec4_count_b,
                                  held->vec5_count, held->int4_count, held->value1, held->value2, style,
                                  held->value3, held->real1, held->real2, held->flag);
  if (d == nullptr) return fail();
  // The record takes the lists read in place of the ones it prepared.
  dimension prepared = *d;
  *d = *held;
  // *d now holds every pointer and count of the holder, and the holder never had a style, so d's
  // own style is put back.
  d->style = prepared.style;
  *held = prepared;
  // held now owns the lists d prepared; its style pointer is cleared because that style belongs to
  // d, so free_dimension releases only the prepared lists and the holder.
  held->style = nullptr;
  free_dimension(&held);
  *object = d;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Dimension2

dimension2* create_dimension2(int32_t code) {
  // Every code gets flag 'n'; codes 0 and 1 start with value1 = value2 = -1, codes -1 and -2 with
  // value1 = 0 and value2 = -1.
  dimension2* d = new_gco_record<dimension2>(37, "create_dimension2");
  if (d == nullptr) return nullptr;
  d->flag = 'n';
  const int16_t c = static_cast<int16_t>(code);
  switch (c) {
    case 0: case 1:
      d->value1 = -1;
      d->value2 = -1;
      break;
    case -1: case -2:
      d->value1 = 0;
      d->value2 = -1;
      break;
    // An unknown code reports an error and returns the record with only the flag set.
    default:
      report_gco_error(gco_error_create, "create_dimension2");
      return d;
  }
  // Codes 0 and -1 end here without a header; codes 1 and -2 also get a header with a zeroed first
  // style.
  if (c == 0 || c == -1) return d;
  d->header = static_cast<dimension2_header*>(gco_calloc(1, sizeof(dimension2_header)));
  // The style is tried only when the header exists, so one NULL check covers both failures;
  // free_dimension2 frees the header if it was made.
  dimension2_style* style =
      d->header != nullptr ? static_cast<dimension2_style*>(gco_calloc(1, sizeof(dimension2_style))) : nullptr;
  if (style == nullptr) {
    report_gco_error(gco_error_allocation, "create_dimension2");
    free_dimension2(&d);
    return nullptr;
  }
  d->header->style1 = style;
  // Code 1 sets four blank codes; code -2 sets header real 0.5, style value1 1, codes l.yn and
  // text MM.
  if (c == 1) {
    std::memcpy(style->codes, "    ", 4);
  } else {
    d->header->real = 0.5;
    style->value1 = 1;
    std::memcpy(style->codes, "l.yn", 4);
    gco_copy_into(style->text, sizeof style->text, "MM");
  }
  return d;
}

dimension2_item* create_dimension2_item(int32_t code) {
  auto* item = static_cast<dimension2_item*>(gco_calloc(1, sizeof(dimension2_item)));
  if (item == nullptr) {
    report_gco_error(gco_error_allocation, "create_dimension2");
    return nullptr;
  }
  // Only code 0 sets flags[3] and flags[4]; get_dimension2_item later overwrites all six flags
  // from the file.
  if (static_cast<int16_t>(code) != 0) {
    report_gco_error(gco_error_create, "create_dimension2");
    return item;
  }
  item->flags[3] = 'y';
  item->flags[4] = 'n';
  return item;
}

dimension2_entry* create_dimension2_entry(int32_t code) {
  auto* entry = static_cast<dimension2_entry*>(gco_calloc(1, sizeof(dimension2_entry)));
  if (entry == nullptr) {
    report_gco_error(gco_error_allocation, "create_dimension2");
    return nullptr;
  }
  // Only code 0 gets an empty int_list; get_dimension2_entry reuses it when the list is present
  // and frees it when absent.
  if (static_cast<int16_t>(code) != 0) {
    report_gco_error(gco_error_create, "create_dimension2");
    return entry;
  }
  entry->list = static_cast<int_list*>(gco_calloc(1, sizeof(int_list)));
  if (entry->list == nullptr) {
    report_gco_error(gco_error_allocation, "create_dimension2");
    gco_free(entry);
    return nullptr;
  }
  return entry;
}

void free_dimension2_item(dimension2_item** record) {
  if (record == nullptr || *record == nullptr) return;
  release_item(**record);
  gco_free(*record);
  *record = nullptr;
}

void free_segment_items(segment_item*** items, int32_t count) {
  // Beyond the record itself, a segment owns only its values array.
  gco_free_record_list(items, count, [](segment_item& s) { gco_free(s.values); });
}

void free_dimension2(dimension2** record) {
  if (record == nullptr || *record == nullptr) return;
  dimension2* d = *record;
  // style1 and style2 are freed before the header that holds their pointers.
  if (d->header != nullptr) {
    free_block(&d->header->style1);
    free_block(&d->header->style2);
    free_block(&d->header);
  }
  for (double* values : {d->values1, d->values2, d->values3, d->values4, d->values5}) gco_free(values);
  gco_free_record_list(&d->items, d->item_count, release_item);
  free_segment_items(&d->segments, d->segment_count);
  // Reference items are released through their schema, whose table includes the int32 run they
  // hold.
  gco_free_record_list(&d->refs, d->ref_count,
                       [](dimension2_ref_item& s) { gco_schema_release(dimension2_ref_item_schema, &s); });
  gco_free_record_list(&d->int4_list, d->int4_count, release_nothing);
  gco_free(d);
  *record = nullptr;
}

int32_t get_dimension2_style(gco_reader* r, dimension2_style* s) {
  return read_by_schema<dimension2_style_schema>(r, s);
}

// Whether style2 is present decides, in get_dimension2, whether each element carries five values
// rather than three.
int32_t get_dimension2_header(gco_reader* r, dimension2_header* h) {
  int32_t st = gco_read_int(r, &h->value1);
  if (st == 0) st = gco_read_int(r, &h->value2);
  if (st == 0) st = gco_read_int(r, &h->value3);
  // Each style is preceded by an int32 flag and is made only when that flag is 1.
  if (st == 0) st = read_flag1_block(r, &h->style1, get_dimension2_style);
  if (st == 0) st = read_flag1_block(r, &h->style2, get_dimension2_style);
  if (st == 0) st = gco_read_int(r, &h->value4);
  if (st == 0) st = gco_read_int(r, &h->value5);
  if (st == 0) st = gco_read_int(r, &h->value6);
  if (st == 0) st = gco_read_double(r, &h->real);
  return st == 0 ? 0 : -1;
}

int32_t get_dimension2_tail_a(gco_reader* r, dimension2_tail_a* t) {
  return read_by_schema<dimension2_tail_a_schema>(r, t);
}

int32_t get_dimension2_tail_b(gco_reader* r, dimension2_tail_b* t) {
  return read_by_schema<dimension2_tail_b_schema>(r, t);
}

// An entry has a list only when its flag is exactly 1; then an existing list, such as the empty
// one from create_dimension2_entry, is reused with its old values dropped.
int32_t get_dimension2_entry(gco_reader* r, dimension2_entry* e) {
  int32_t present = 0;
  int32_t st = gco_read_int(r, &e->value1);
  if (st == 0) st = gco_read_int(r, &present);
  if (st != 0) return -1;
  if (present == 1) {
    if (e->list == nullptr) {
      e->list = static_cast<int_list*>(gco_calloc(1, sizeof(int_list)));
      if (e->list == nullptr) return -1;
    }
    gco_free(e->list->values);
    e->list->values = nullptr;
    if (gco_read_int(r, &e->list->count) != 0 ||
        gco_read_int_array(r, e->list->count, &e->list->values) != 0) {
      return -1;
    }
  } else if (e->list != nullptr) {
    gco_free(e->list->values);
    gco_free(e->list);
    e->list = nullptr;
  }
  // Counting value1, the presence flag, value2 to value5 and the two tail flags gives 8 int32 plus
  // the string length, and reals plus real give 9 doubles, the per-entry minimum
  // get_dimension2_item checks.
  st = gco_read_int(r, &e->value2);
  if (st == 0) st = gco_read_doubles(r, e->reals, 8, sizeof(double));
  if (st == 0) st = gco_read_int(r, &e->value3);
  if (st == 0) st = gco_read_int(r, &e->value4);
  if (st == 0) st = gco_read_string_into(r, e->text, sizeof e->text);
  if (st == 0) st = gco_read_int(r, &e->value5);
  if (st == 0) st = gco_read_double(r, &e->real);
  if (st == 0) st = read_flag1_block(r, &e->tail_a, get_dimension2_tail_a);
  if (st == 0) st = read_flag1_block(r, &e->tail_b, get_dimension2_tail_b);
  return st == 0 ? 0 : -1;
}

int32_t get_dimension2_item(gco_reader* r, dimension2_item* item) {
  int32_t st = gco_read_int(r, &item->value1);
  if (st == 0) st = gco_read_int(r, &item->value2);
  if (st == 0) st = gco_read_int(r, &item->entry_count);
  if (st != 0) return -1;
  // A zero or negative entry count reads no entries.
  const int32_t entries = item->entry_count;
  if (entries > 0) {
    // An entry takes at least 8 int32, a string length and 9 doubles.
    if (!gco_payload_count_ok(r, entries, gco_int32_max, 9, 9)) return -1;
    item->entries = gco_new_array<dimension2_entry*>(static_cast<std::size_t>(entries));
    if (item->entries == nullptr) return -1;
    for (int32_t k = 0; k < entries; ++k) {
      // Each entry is made with code 0 and starts with an empty list; after a failure the entries
      // read so far stay in item for release_item.
      item->entries[k] = create_dimension2_entry(0);
      if (item->entries[k] == nullptr || get_dimension2_entry(r, item->entries[k]) != 0) return -1;
    }
  }
  st = gco_read_doubles(r, item->point, 3, sizeof(double));
  // The six flag bytes replace the defaults set by create_dimension2_item.
  if (st == 0) st = gco_read_byte_chars(r, item->flags, 6, 1);
  if (st == 0) st = gco_read_double(r, &item->real1);
  if (st == 0) st = gco_read_doubles(r, item->matrix, 9, sizeof(double));
  if (st == 0) st = gco_read_int(r, &item->value3);
  if (st == 0) st = gco_read_int(r, &item->value4);
  if (st == 0) st = gco_read_double(r, &item->real2);
  if (st == 0) st = read_flag1_block(r, &item->tail_a, get_dimension2_tail_a);
  if (st == 0) st = read_flag1_block(r, &item->tail_b, get_dimension2_tail_b);
  return st == 0 ? 0 : -1;
}

// After value1 and kind, the kind picks the variable part (4 reals, 5 reals, one ref int32 or
// nothing), and the shared tail follows.
int32_t get_segment_item(gco_reader* r, segment_item* s) {
  int32_t st = gco_read_int(r, &s->value1);
  if (st == 0) st = gco_read_int(r, &s->kind);
  if (st != 0) return -1;
  switch (s->kind) {
    case 0: {
      // Stored in positions 0, 1, 3, 2.
      double v[4] = {};
      st = gco_read_doubles(r, v, 4, sizeof(double));
      // File values a, b, c, d give reals {a, b, d, c}.
      s->reals[0] = v[0];
      s->reals[1] = v[1];
      s->reals[3] = v[2];
      s->reals[2] = v[3];
      break;
    }
    case 1:
      st = gco_read_doubles(r, s->reals, 5, sizeof(double));
      break;
    case 2: case 3: case 4:
      st = gco_read_int(r, &s->ref);
      break;
    // Unknown kinds read no variable part; st stays 0, so reading goes on with the shared tail.
    default:
      break;
  }
  if (st == 0) st = gco_read_byte_chars(r, &s->flag, 1, 1);
  if (st == 0) st = gco_read_int(r, &s->value2);
  if (st == 0) st = gco_read_int(r, &s->value3);
  if (st == 0) st = gco_read_int(r, &s->value4);
  if (st == 0) st = gco_read_double(r, &s->real);
  // The per-segment minimum of 6 int32 and 1 double used by get_dimension2 counts value1, kind,
  // value2 to value4, count and real; kind-specific values are not counted.
  if (st == 0) st = gco_read_int(r, &s->count);
  if (st == 0) st = gco_read_int_array(r, s->count, &s->values);
  return st == 0 ? 0 : -1;
}

int32_t get_dimension2_ref_item(gco_reader* r, dimension2_ref_item* s) {
  return read_by_schema<dimension2_ref_item_schema>(r, s);
}

// Read order: version, value1, value2, optional header, value3, count, value when the version
// allows, the value lists, items, real1, real2, flag, segments, references and the int4 list.
int32_t get_dimension2(gco_reader* r, dimension2** object) {
  int32_t version = 0;
  if (gco_read_int(r, &version) != 0) return -1;
  // create_dimension2(0) gives flag 'n', value1 = value2 = -1 and no header; the values are
  // overwritten below, and flag only if reading gets that far.
  dimension2* d = create_dimension2(0);
  if (d == nullptr) return -1;
  *object = d;
  int32_t present = 0;
  int32_t st = gco_read_int(r, &d->value1);
  if (st == 0) st = gco_read_int(r, &d->value2);
  if (st == 0) st = gco_read_int(r, &present);
  if (st != 0) return -1;
  if (present == 1) {
    d->header = static_cast<dimension2_header*>(gco_calloc(1, sizeof(dimension2_header)));
    if (d->header == nullptr || get_dimension2_header(r, d->header) != 0) return -1;
  }
  st = gco_read_int(r, &d->value3);
  if (st == 0) st = gco_read_int(r, &d->count);
  // value is present only from dimension2_value_version on; older files leave it as
  // create_dimension2 made it.
  if (st == 0 && version >= dimension2_value_version) st = gco_read_double(r, &d->value);
  if (st != 0) return -1;
  const int32_t n = d->count;
  if (n > 0) {
    // Elements carry five values when the header has a second style and three otherwise; that
    // number is also the per-element double minimum for the payload check.
    const bool five = d->header != nullptr && d->header->style2 != nullptr;
    const uint32_t per_element = five ? 5 : 3;
    if (!gco_payload_count_ok(r, n, gco_int32_max, 0, per_element)) return -1;
    double** lists[5] = {&d->values1, &d->values2, &d->values3, &d->values4, &d->values5};
    for (uint32_t k = 0; k < per_element; ++k) {
      *lists[k] = gco_new_array<double>(static_cast<std::size_t>(n));
      if (*lists[k] == nullptr) return -1;
    }
    // Values are interleaved by element: with three lists and n = 2 the file order is values1[0],
    // values2[0], values3[0], values1[1], values2[1], values3[1].
    for (int32_t i = 0; i < n; ++i) {
      for (uint32_t k = 0; k < per_element; ++k) {
        if (gco_read_double(r, &(*lists[k])[i]) != 0) return -1;
      }
    }
  }
  if (gco_read_int(r, &d->item_count) != 0) return -1;
  if (d->item_count > 0) {
    // An item takes at least 7 int32 and 14 doubles (and six flag bytes).
    if (!gco_payload_count_ok(r, d->item_count, gco_int32_max, 7, 14)) return -1;
    d->items = gco_new_array<dimension2_item*>(static_cast<std::size_t>(d->item_count));
    if (d->items == nullptr) return -1;
    for (int32_t k = 0; k < d->item_count; ++k) {
      // Items start from code 0, so flags[3] and flags[4] hold defaults until get_dimension2_item
      // reads the six flags.
      d->items[k] = create_dimension2_item(0);
      if (d->items[k] == nullptr || get_dimension2_item(r, d->items[k]) != 0) return -1;
    }
  }
  st = gco_read_double(r, &d->real1);
  if (st == 0) st = gco_read_double(r, &d->real2);
  if (st == 0) st = gco_read_byte_chars(r, &d->flag, 1, 1);
  if (st == 0) st = gco_read_int(r, &d->segment_count);
  // Segment, reference and int4 lists are read with per-item minimums of 6 int32 and 1 double, 10
  // and 6, and 4 and 0.
  if (st == 0) st = gco_read_record_list(r, d->segment_count, &d->segments, get_segment_item, 6, 1);
  if (st == 0) st = gco_read_int(r, &d->ref_count);
  if (st == 0) st = gco_read_record_list(r, d->ref_count, &d->refs, get_dimension2_ref_item, 10, 6);
  if (st == 0) st = gco_read_int(r, &d->int4_count);
  if (st == 0) st = gco_read_record_list(r, d->int4_count, &d->int4_list, read_int4, 4, 0);
  return st == 0 ? 0 : -1;
}
