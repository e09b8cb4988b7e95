// Hatches, sketches, constraints, expressions and composite curves.
#include "gco/sketches.h"

#include <cstddef>
#include <cstring>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_schema.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

// Each real4_item is read as one field of four float64 values stored in `reals`, so one item takes
// four doubles of payload.
constexpr gco_field real4_fields[] = {
    {.kind = gco_field_kind::float64, .at = offsetof(real4_item, reals), .fixed = 4},
};
// Field order gives the payload order of a geometry: four int32 read into value1 to value4, then
// the three doubles of `point`, then `real`.
constexpr gco_field geometry_fields[] = {
    {.kind = gco_field_kind::int32, .at = offsetof(constraint_geometry, value1), .fixed = 4},
    {.kind = gco_field_kind::float64, .at = offsetof(constraint_geometry, point), .fixed = 3},
    {.kind = gco_field_kind::float64, .at = offsetof(constraint_geometry, real)},
};

}  // namespace

// Used by read_real4 to read each item of an xhatch's 4-real list.
constexpr gco_schema real4_item_schema = {.name = "real4_item", .size = sizeof(real4_item), .fields = real4_fields};
// get_constraint_geometry reads into a stack record through this schema before copying it to the
// heap.
constexpr gco_schema constraint_geometry_schema = {
    .name = "constraint_geometry", .size = sizeof(constraint_geometry), .fields = geometry_fields};

namespace {

// The default sketch frame as three 3-vectors: 0,0,0, then 1,0,0, then 0,1,0.
constexpr double kSketchFrame[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};

/// A copy of a list of `count` int32 (NULL for a count of 0 or below); false when memory
/// cannot be had.
bool copy_list(int32_t** target, const int32_t* source, int32_t count) {
  // A count of 0 or below leaves the target untouched and counts as success, so an empty list is
  // never reported as an allocation failure.
  if (count <= 0) return true;
  *target = gco_copy_array(source, static_cast<std::size_t>(count));
  // The result is false only when the copy could not be made; the caller reports the error and
  // frees what was already copied.
  return *target != nullptr;
}

/// Reads a count and its int32 list.
int32_t read_counted_list(gco_reader* r, int32_t* count, gco_array<int32_t>& list) {
  // The count is stored before the list is read, so on a failed list read the count stays set
  // while -1 is returned.
  int32_t* read = nullptr;
  if (gco_read_int(r, count) != 0 || gco_read_int_array(r, *count, &read) != 0) return -1;
  // The gco_array takes the list, so it is freed on return whether or not a record is built from
  // it.
  list.reset(read);
  return 0;
}

// Adapts the schema reader to the per-item reader shape that gco_read_record_list takes; any
// non-zero status becomes -1.
int32_t read_real4(gco_reader* r, real4_item* item) {
  return gco_schema_read_fields(r, real4_item_schema, item, 0) == 0 ? 0 : -1;
}

// Frees each entry's extra points and extra real before the entry array; `count` must still match
// the entries that were allocated.
void free_entries(cst* c) {
  if (c->entries == nullptr) return;
  for (int32_t k = 0; k < c->count; ++k) {
    gco_free(c->entries[k].extra_points);
    gco_free(c->entries[k].extra_real);
  }
  gco_free(c->entries);
  // Resetting the pointer makes a second call do nothing.
  c->entries = nullptr;
}

/// Reads the entries of a cst whose count is set.
int32_t read_cst_entries(gco_reader* r, cst* c) {
  // With no entries nothing is read and `entries` stays NULL.
  if (c->count <= 0) return 0;
  // A count that gco_payload_count_ok rejects fails before the entry array is allocated.
  if (!gco_payload_count_ok(r, c->count, gco_int16_max, 2, 3)) return -1;
  c->entries = gco_new_array<cst_entry>(static_cast<std::size_t>(c->count));
  if (c->entries == nullptr) return -1;
  for (int32_t k = 0; k < c->count; ++k) {
    cst_entry& e = c->entries[k];
    int32_t value = 0, code = 0;
    // Each entry's payload is three doubles for `point`, then an int32 value, then an int32 code.
    if (gco_read_doubles(r, e.point, 3, sizeof(double)) != 0 || gco_read_int(r, &value) != 0 ||
        gco_read_int(r, &code) != 0) {
      return -1;
    }
    // Both int32 values are narrowed to 16 bits; a value outside the int16 range does not keep its
    // number.
    e.value = static_cast<int16_t>(value);
    e.code = static_cast<int16_t>(code);
    // The code decides what follows the fixed part: for example code 111 gives two extra points
    // and one extra real.
    const cst_extras extras = cst_code_extras(e.code);
    if (extras.points > 0) {
      e.extra_points = gco_new_array<double[3]>(static_cast<std::size_t>(extras.points));
      if (e.extra_points == nullptr ||
          gco_read_doubles(r, e.extra_points, 3 * static_cast<std::size_t>(extras.points), sizeof(double)) != 0) {
        return -1;
      }
    }
    if (extras.real) {
      e.extra_real = gco_new_array<double>(1);
      // The extra real is a one-element array, so NULL marks it as absent.
      if (e.extra_real == nullptr || gco_read_double(r, e.extra_real) != 0) return -1;
    }
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Xhatch

xhatch* create_xhatch(int32_t code) {
  xhatch* x = new_gco_record<xhatch>(38, "create_xhatch");
  if (x == nullptr) return nullptr;
  // Only the low 16 bits of the code count, so 65536 acts like code 0.
  const int16_t c = static_cast<int16_t>(code);
  // Code 0 (an empty record used by the reader) sets value1 to -1; code -1 sets it to 1.
  if (c == 0) {
    x->value1 = -1;
  } else if (c == -1) {
    x->value1 = 1;
  } else {
    // Any other code is reported but the record is still returned, with its type set and value1 as
    // allocated.
    report_gco_error(gco_error_create, "create_xhatch");
  }
  return x;
}

void free_xhatch(xhatch** record) {
  if (record == nullptr || *record == nullptr) return;
  xhatch* x = *record;
  gco_free(x->list1);
  // Segment items are freed with their count, so the count must still match the list.
  free_segment_items(&x->segments, x->segment_count);
  gco_free(x->list2);
  // The 4-real items own nothing, so each item needs no extra release before the list is freed.
  gco_free_record_list(&x->vec4_list, x->vec4_count, [](real4_item&) {});
  gco_free(x);
  *record = nullptr;
}

int32_t get_xhatch(gco_reader* r, xhatch** object) {
  int32_t version = 0;
  // The version is read first and does not change what follows.
  if (gco_read_int(r, &version) != 0) return -1;
  xhatch* x = create_xhatch(0);
  if (x == nullptr) return -1;
  *object = x;
  // The type made by create_xhatch is overwritten by the payload's first int32.
  int32_t st = gco_read_int(r, &x->type);
  if (st == 0) st = gco_read_int(r, &x->value1);
  if (st == 0) st = gco_read_int(r, &x->count1);
  if (st == 0) st = gco_read_int_array(r, x->count1, &x->list1);
  if (st == 0) st = gco_read_int(r, &x->segment_count);
  // Each segment item is read by get_segment_item; the list is NULL for a count of 0 or below.
  if (st == 0) st = gco_read_record_list(r, x->segment_count, &x->segments, get_segment_item, 6, 1);
  if (st == 0) st = gco_read_int(r, &x->count2);
  if (st == 0) st = gco_read_int_array(r, x->count2, &x->list2);
  if (st == 0) st = gco_read_doubles(r, x->reals, 3, sizeof(double));
  if (st == 0) st = gco_read_int(r, &x->vec4_count);
  if (st == 0) st = gco_read_record_list(r, x->vec4_count, &x->vec4_list, read_real4, 0, 4);
  // The first failed read stops every later step; any failure becomes -1.
  return st == 0 ? 0 : -1;
}

// ---------------------------------------------------------------------------------------
// Cst

cst_extras cst_code_extras(int32_t code) {
  // Splits the code into digits: a hundreds digit above 0 adds a point, a tens digit above 0 adds
  // a point, and a units digit above 0 adds the real.
  const int32_t a = code > 99 ? 1 : 0;
  const int32_t rest = code - 100 * a;
  const int32_t b = rest > 9 ? 1 : 0;
  const int32_t m = rest - 10 * b;
  // Traces: 105 gives a=1, rest 5, b=0, m 5, so one point and a real; 10 gives one point and no
  // real; a negative code gives none.
  return {a + b, m > 0};
}

void free_cst(cst** record) {
  if (record == nullptr || *record == nullptr) return;
  free_entries(*record);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_cst(gco_reader* r, cst** object) {
  int32_t version = 0;
  if (gco_read_int(r, &version) != 0) return -1;
  // The record is made before the count is read, so every failure path below goes through
  // free_cst.
  cst* c = new_gco_record<cst>(39, "get_cst");
  int32_t count = 0, value = 0;
  bool ok = c != nullptr && gco_read_int(r, &count) == 0 && gco_read_int(r, &value) == 0;
  // The entry count is a 16-bit field: a count outside 0 to 32767 fails.
  ok = ok && count >= 0 && count <= gco_int16_max;
  if (ok) {
    // The count fits after the range check; `value` is narrowed to 16 bits without a check.
    c->count = static_cast<int16_t>(count);
    c->value = static_cast<int16_t>(value);
    ok = read_cst_entries(r, c) == 0;
  }
  if (!ok) {
    // free_cst also accepts a NULL record, so a failed allocation reaches the same message.
    free_cst(&c);
    msg_error("Error in creation of cst object\n");
    return -1;
  }
  *object = c;
  return 0;
}

// ---------------------------------------------------------------------------------------
// Sketch

sketch* create_sketch(int32_t code) {
  // The default frame is copied for every code, including codes that gco_empty_record reports.
  sketch* s = gco_empty_record<sketch>(41, code, "create_sketch");
  if (s != nullptr) std::memcpy(s->frame, kSketchFrame, sizeof s->frame);
  return s;
}

sketch* create_sketch(int32_t code, const double frame[9], int32_t count1, const int32_t* list1,
                      int32_t count2, const int32_t* list2, int32_t count3, const int32_t* list3a,
                      const int32_t* list3b, int32_t count4, const int32_t* list4) {
  // Any code other than 3400 falls back to the plain create routine.
  if (static_cast<int16_t>(code) != sketch_fill) return create_sketch(code);
  // Every list with a positive count is checked before allocation, so a missing list allocates
  // nothing.
  if (frame == nullptr || (count1 > 0 && list1 == nullptr) || (count2 > 0 && list2 == nullptr) ||
      (count3 > 0 && (list3a == nullptr || list3b == nullptr)) || (count4 > 0 && list4 == nullptr)) {
    report_gco_error(gco_error_null, "create_sketch");
    return nullptr;
  }
  sketch* s = new_gco_record<sketch>(41, "create_sketch");
  if (s == nullptr) return nullptr;
  std::memcpy(s->frame, frame, sizeof s->frame);
  // The first failed copy stops the rest; free_sketch frees the lists already copied without using
  // the counts.
  if (!copy_list(&s->list1, list1, count1) || !copy_list(&s->list2, list2, count2) ||
      !copy_list(&s->list3a, list3a, count3) || !copy_list(&s->list3b, list3b, count3) ||
      !copy_list(&s->list4, list4, count4)) {
    report_gco_error(gco_error_allocation, "create_sketch");
    free_sketch(&s);
    return nullptr;
  }
  // Counts are stored only after every list is copied.
  s->count1 = count1;
  s->count2 = count2;
  s->count3 = count3;
  s->count4 = count4;
  return s;
}

void free_sketch(sketch** record) {
  if (record == nullptr || *record == nullptr) return;
  sketch* s = *record;
  for (int32_t* list : {s->list1, s->list2, s->list3a, s->list3b, s->list4}) gco_free(list);
  gco_free(s);
  *record = nullptr;
}

// Payload order: version, nine frame doubles, then count1 and list1, count2 and list2, count3 with
// list3a and list3b, and count4 with list4.
int32_t get_sketch(gco_reader* r, sketch** object) {
  int32_t version = 0, count1 = 0, count2 = 0, count3 = 0, count4 = 0;
  double frame[9] = {};
  // Each gco_array owns a read list until return; create_sketch copies them, so they are freed on
  // every path.
  gco_array<int32_t> list1, list2, list3a, list3b, list4;
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_doubles(r, frame, 9, sizeof(double));
  if (st == 0) st = read_counted_list(r, &count1, list1);
  if (st == 0) st = read_counted_list(r, &count2, list2);
  if (st == 0) st = read_counted_list(r, &count3, list3a);
  if (st == 0) {
    int32_t* read = nullptr;
    // list3b has no count of its own and is read with count3 entries.
    st = gco_read_int_array(r, count3, &read);
    list3b.reset(read);
  }
  if (st == 0) st = read_counted_list(r, &count4, list4);
  if (st == 0) {
    *object = create_sketch(sketch_fill, frame, count1, list1.get(), count2, list2.get(), count3,
                            list3a.get(), list3b.get(), count4, list4.get());
  }
  // The slot is written only after a full read, so it must start NULL for a failed read to return
  // -1.
  if (*object == nullptr) {
    msg_error("Error in creation of sketch object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Constraint

constraint* create_gco_constraint(int32_t code) {
  return gco_empty_record<constraint>(40, code, "create_gco_constraint");
}

constraint* create_gco_constraint(int32_t code, int32_t value, int32_t geometry_count,
                                  const constraint_geometry* const* geometries) {
  // Codes other than 3500 give the plain record, ignoring the other arguments.
  if (static_cast<int16_t>(code) != constraint_fill) return create_gco_constraint(code);
  if (geometry_count > 0 && geometries == nullptr) {
    report_gco_error(gco_error_null, "create_gco_constraint");
    return nullptr;
  }
  constraint* c = new_gco_record<constraint>(40, "create_gco_constraint");
  if (c == nullptr) return nullptr;
  c->value = value;
  c->geometry_count = geometry_count;
  // A count of 0 or below is stored as given with no geometry array.
  if (geometry_count <= 0) return c;
  c->geometries = gco_new_array<constraint_geometry*>(static_cast<std::size_t>(geometry_count));
  bool ok = c->geometries != nullptr;
  for (int32_t k = 0; ok && k < geometry_count; ++k) {
    const constraint_geometry* g = geometries[k];
    // A NULL source entry is skipped without failing; its slot gets no copy.
    if (g == nullptr) continue;
    // Each geometry is deep-copied through the 3500 create routine.
    c->geometries[k] = create_constraint_geometry(constraint_fill, g->value1, g->value2, g->value3,
                                                  g->value4, g->point, g->real);
    ok = c->geometries[k] != nullptr;
  }
  // On a failed copy free_constraint frees the geometries already copied and the array.
  if (!ok) {
    report_gco_error(gco_error_allocation, "create_gco_constraint");
    free_constraint(&c);
    return nullptr;
  }
  return c;
}

constraint_geometry* create_constraint_geometry(int32_t code) {
  // The block is zero-filled, so codes 0 and -1 give a geometry of zero values.
  auto* g = static_cast<constraint_geometry*>(gco_calloc(1, sizeof(constraint_geometry)));
  if (g == nullptr) {
    report_gco_error(gco_error_allocation, "create_constraint_geometry");
    return nullptr;
  }
  const int16_t c = static_cast<int16_t>(code);
  // Another code is reported but the zeroed block is still returned.
  if (c != 0 && c != -1) report_gco_error(gco_error_create, "create_constraint_geometry");
  return g;
}

constraint_geometry* create_constraint_geometry(int32_t code, int32_t value1, int32_t value2,
                                                int32_t value3, int32_t value4, const double point[3],
                                                double real) {
  if (static_cast<int16_t>(code) != constraint_fill) return create_constraint_geometry(code);
  if (point == nullptr) {
    report_gco_error(gco_error_null, "create_constraint_geometry");
    return nullptr;
  }
  // Code 0 gives a zeroed block with no error; the aggregate then fills the fields in declaration
  // order.
  constraint_geometry* g = create_constraint_geometry(0);
  if (g == nullptr) return nullptr;
  *g = constraint_geometry{value1, value2, value3, value4, {point[0], point[1], point[2]}, real};
  return g;
}

void free_constraint_geometry(constraint_geometry** record) { free_block(record); }

void free_constraint(constraint** record) {
  if (record == nullptr || *record == nullptr) return;
  // Geometries own nothing beyond their block, so the per-item release does nothing.
  gco_free_record_list(&(*record)->geometries, (*record)->geometry_count, [](constraint_geometry&) {});
  gco_free(*record);
  *record = nullptr;
}

int32_t get_constraint_geometry(gco_reader* r, constraint_geometry** object) {
  constraint_geometry g{};
  // The fields are read into a stack record first; only a full read leads to a heap record.
  if (gco_schema_read_fields(r, constraint_geometry_schema, &g, 0) == 0) {
    *object = create_constraint_geometry(constraint_fill, g.value1, g.value2, g.value3, g.value4, g.point, g.real);
  }
  // The slot is written only on success, so it must start NULL for a failed read to return -1.
  if (*object == nullptr) {
    msg_error("Error in creation of constraint geometry object\n");
    return -1;
  }
  return 0;
}

int32_t get_constraint(gco_reader* r, constraint** object) {
  int32_t version = 0, value = 0, count = 0;
  // A temporary record only holds the array of read geometries so they can be freed with the
  // shared list routine.
  constraint read{};
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_int(r, &value);
  if (st == 0) st = gco_read_int(r, &count);
  if (st == 0 && count > 0) {
    if (!gco_payload_count_ok(r, count, gco_int32_max, 4, 4)) {
      st = -1;
    } else {
      read.geometries = gco_new_array<constraint_geometry*>(static_cast<std::size_t>(count));
      // The count is set before the loop so cleanup frees the geometries read before a failure.
      read.geometry_count = count;
      if (read.geometries == nullptr) st = -1;
      // Reading stops at the first geometry that fails.
      for (int32_t k = 0; st == 0 && k < count; ++k) st = get_constraint_geometry(r, &read.geometries[k]);
    }
  }
  // create_gco_constraint deep-copies the geometries, so the read ones are freed next on every
  // path.
  if (st == 0) *object = create_gco_constraint(constraint_fill, value, count, read.geometries);
  gco_free_record_list(&read.geometries, read.geometry_count, [](constraint_geometry&) {});
  if (*object == nullptr) {
    msg_error("Error in creation of constraint object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Expression

expression* create_expression(int32_t code) {
  return gco_empty_record<expression>(42, code, "create_expression");
}

expression* create_expression(int32_t code, int32_t value, const char* name, double real1, double real2,
                              double real3) {
  // Codes other than 3600 give the plain record.
  if (static_cast<int16_t>(code) != expression_fill) return create_expression(code);
  if (name == nullptr) {
    report_gco_error(gco_error_null, "create_expression");
    return nullptr;
  }
  expression* e = new_gco_record<expression>(42, "create_expression");
  if (e == nullptr) return nullptr;
  // The name is copied; on failure the record is freed directly, since the name is its only owned
  // member.
  e->name = gco_copy_text(name);
  if (e->name == nullptr) {
    report_gco_error(gco_error_allocation, "create_expression");
    gco_free(e);
    return nullptr;
  }
  e->value = value;
  e->reals[0] = real1;
  e->reals[1] = real2;
  e->reals[2] = real3;
  return e;
}

void free_expression(expression** record) {
  if (record == nullptr || *record == nullptr) return;
  gco_free((*record)->name);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_expression(gco_reader* r, expression** object) {
  int32_t version = 0, value = 0;
  double reals[3] = {};
  char* name = nullptr;
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_int(r, &value);
  if (st == 0) st = gco_read_string(r, &name);
  if (st == 0) st = gco_read_doubles(r, reals, 3, sizeof(double));
  // The record is built only when every read succeeded.
  if (st == 0) *object = create_expression(expression_fill, value, name, reals[0], reals[1], reals[2]);
  // The read name is freed because the record keeps its own copy.
  gco_free(name);
  if (*object == nullptr) {
    msg_error("Error in creation of expression object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Comp_crv

comp_crv* create_comp_crv(int32_t code) {
  comp_crv* c = gco_empty_record<comp_crv>(44, code, "create_comp_crv");
  // Codes 0 and -1 both leave `real` at -1.0.
  if (c != nullptr) c->real = -1.0;
  return c;
}

comp_crv* create_comp_crv(int32_t code, int32_t count, const int32_t* list1, const int32_t* list2,
                          const int32_t* list3, int32_t value, double real) {
  if (static_cast<int16_t>(code) != comp_crv_fill) return create_comp_crv(code);
  if (count > 0 && (list1 == nullptr || list2 == nullptr || list3 == nullptr)) {
    report_gco_error(gco_error_null, "create_comp_crv");
    return nullptr;
  }
  comp_crv* c = new_gco_record<comp_crv>(44, "create_comp_crv");
  if (c == nullptr) return nullptr;
  // A negative count is stored as 0.
  const int32_t n = count > 0 ? count : 0;
  // At least one entry of room is allocated, so a count of 0 still gives three non-NULL lists with
  // one entry each.
  const std::size_t room = n > 0 ? static_cast<std::size_t>(n) : 1;
  c->list1 = gco_copy_array(n > 0 ? list1 : nullptr, room);
  c->list2 = gco_copy_array(n > 0 ? list2 : nullptr, room);
  c->list3 = gco_copy_array(n > 0 ? list3 : nullptr, room);
  // A failed copy frees any lists already made through free_comp_crv.
  if (c->list1 == nullptr || c->list2 == nullptr || c->list3 == nullptr) {
    report_gco_error(gco_error_allocation, "create_comp_crv");
    free_comp_crv(&c);
    return nullptr;
  }
  c->count = n;
  c->value = value;
  c->real = real;
  return c;
}

void free_comp_crv(comp_crv** record) {
  if (record == nullptr || *record == nullptr) return;
  gco_free((*record)->list1);
  gco_free((*record)->list2);
  gco_free((*record)->list3);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_comp_crv(gco_reader* r, comp_crv** object) {
  int32_t version = 0, count = 0, value = 0;
  double real = 0;
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_int(r, &count);
  // A failed read returns the reader's own status rather than -1.
  if (st != 0) return st;
  // A count of 0 or below, or one gco_payload_count_ok rejects, returns -1 without a message.
  if (count <= 0 || !gco_payload_count_ok(r, count, gco_int32_max, 3, 0)) return -1;
  const std::size_t n = static_cast<std::size_t>(count);
  gco_array<int32_t> list1(n), list2(n), list3(n);
  if (list1.get() == nullptr || list2.get() == nullptr || list3.get() == nullptr) {
    msg_error("Memory allocation error\n");
    return -1;
  }
  // The three lists follow one another, each `count` int32: for count 2, six int32, then value and
  // real.
  st = gco_read_ints(r, list1.get(), n, sizeof(int32_t));
  if (st == 0) st = gco_read_ints(r, list2.get(), n, sizeof(int32_t));
  if (st == 0) st = gco_read_ints(r, list3.get(), n, sizeof(int32_t));
  if (st == 0) st = gco_read_int(r, &value);
  if (st == 0) st = gco_read_double(r, &real);
  // A failed list or value read returns the reader's status; the gco_array lists are freed on
  // return.
  if (st != 0) return st;
  *object = create_comp_crv(comp_crv_fill, count, list1.get(), list2.get(), list3.get(), value, real);
  if (*object == nullptr) {
    msg_error("Error in creation of comp_crv object\n");
    return -1;
  }
  return 0;
}
