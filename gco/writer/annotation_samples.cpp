// A sample model holding every annotation, sheet, sketch and material record type.
#include "gco/writer/annotation_samples.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "gco/attributes.h"
#include "gco/gco_alloc.h"
#include "gco/materials.h"
#include "gco/sheets.h"
#include "gco/sketches.h"
#include "gco/text_dimensions.h"
#include "gco/writer/gco_writer.h"

namespace {

// Appends a table slot of `type` through gco_append_entity and stores the `object` pointer itself
// in that slot.
void add(gco_model* m, int32_t type, void* object) { gco_append_entity(m, type)->object = object; }

/// A new int32 list holding `values`.
int32_t* ints(std::initializer_list<int32_t> values) {
  // The array is sized to the initializer list, so `ints({7, 8, 9})` gives three values; the
  // caller places the pointer in a record that owns it.
  auto* list = gco_new_array<int32_t>(values.size());
  std::copy(values.begin(), values.end(), list);
  return list;
}

text* sample_text(const char* name) {
  const double point[3] = {1, 2, 3}, params[7] = {4, 1, 0, 2.5, 0, 1.5, 0.25};
  // With code `text_fill` the record comes back with `lists` NULL and an identity matrix; the four
  // codes are copied byte for byte, the inner NUL included, and `params` ends in 0.25 rather than
  // the default 0.0.
  text* t = create_text(text_fill, 2, point, "rb\0y", params, 42, name);
  // Two lists, to match the `list_count` of 2 given to create_text.
  t->lists = gco_new_array<int_list>(2);
  t->lists[0] = {3, ints({7, 8, 9})};
  // An empty list has count 0 and no values, so the writer puts only its count.
  t->lists[1] = {0, nullptr};
  // Moves the matrix off the identity that create_text set.
  t->matrix[1] = 0.5;
  return t;
}

/// The design's attributes: the read-leg code and the source name it already carries.
void design_attributes(gco_entity* slot) {
  // The read-leg code 5 and the source name "NX" that the design carries; both descriptions point
  // at these locals, which are still alive during the create_attributes call.
  attribute_value_arg code, name;
  code.i = 5;
  name.t = "NX";
  attribute_arg a[2];
  a[0].id = attribute_id_read_leg_code;
  a[0].category = 'k';
  a[0].name = "READ_LEG";
  a[0].value_type = 'i';
  a[0].value_count = 1;
  a[0].value_args = &code;
  a[1].id = attribute_id_cad_source;
  a[1].category = 'k';
  a[1].name = "CAD_SOURCE";
  a[1].value_type = 't';
  a[1].value_count = 1;
  a[1].value_args = &name;
  slot->attributes = create_attributes(attributes_from_values, 2, a);
}

dimension* sample_dimension() {
  dimension_style style{};
  style.value = 3;
  // memcpy fills the four-character flags with no terminator, while strcpy below writes each short
  // text and its NUL into eight-character fields.
  std::memcpy(style.flags1, "ynny", 4);
  std::memcpy(style.flags2, "s.y", 3);
  std::strcpy(style.text1, "+-");
  std::strcpy(style.text2, "MM");
  std::strcpy(style.text3, "IN");
  style.flag3 = 'n';
  style.flag4 = 'y';
  style.real1 = 1.5;
  // Code 2700 with count 1 and one item of each of the four item lists: three real lists of one
  // zero, five text blocks of 4 × 1 = 4 NULL slots, 10 NULL labels and zeroed items.
  dimension* d = create_dimension(dimension_fill, 2.0, 1, 1, 1, 1, 1, 11, 12, style, 13, 0.5, -0.5, 'n');
  // Distinct values, so the writer's order of values1, values3, values2 shows in the output.
  d->values1[0] = 1;
  d->values2[0] = 2;
  d->values3[0] = 3;
  // Slot 1 of the four in the second block; the other nineteen block slots stay NULL and are
  // written as presence 0.
  d->texts2[1] = sample_text("SLOT");
  // The last of the 10 labels.
  d->labels[9] = sample_text("LABEL");
  d->vec4_list_b[0]->reals[3] = 4;
  d->vec5_list[0]->reals[4] = 5;
  d->int4_list[0]->values[2] = 6;
  return d;
}

dimension2* sample_dimension2() {
  // Code -2 gives value1 0, value2 -1 and a header with real 0.5 and a filled style1.
  dimension2* d = create_dimension2(-2);
  // A second style makes the writer put values4 and values5 for each element, so all five arrays
  // must exist while the count is positive.
  d->header->style2 = static_cast<dimension2_style*>(gco_calloc(1, sizeof(dimension2_style)));
  std::memcpy(d->header->style2->codes, "abcd", 4);
  d->count = 2;
  for (double** v : {&d->values1, &d->values2, &d->values3, &d->values4, &d->values5}) {
    *v = gco_new_array<double>(2);
  }
  d->values5[1] = 9.5;
  // Written only from record version 8 on; the writer uses version 8.
  d->value = 0.75;
  d->item_count = 1;
  d->items = gco_new_array<dimension2_item*>(1);
  // The empty item with its flag defaults; its entries array is attached just below.
  dimension2_item* item = create_dimension2_item(0);
  item->entry_count = 1;
  item->entries = gco_new_array<dimension2_entry*>(1);
  dimension2_entry* entry = create_dimension2_entry(0);
  // create_dimension2_entry(0) leaves an empty list {0, NULL}; filling it gives the list block a
  // count of 2.
  entry->list->count = 2;
  entry->list->values = ints({4, 5});
  std::strcpy(entry->text, "ENTRY");
  // Only tail_b is set, so the entry's tail_a is written as presence 0 and tail_b as presence 1
  // followed by its fields.
  entry->tail_b = static_cast<dimension2_tail_b*>(gco_calloc(1, sizeof(dimension2_tail_b)));
  entry->tail_b->value5 = 55;
  item->entries[0] = entry;
  item->tail_a = static_cast<dimension2_tail_a*>(gco_calloc(1, sizeof(dimension2_tail_a)));
  item->tail_a->count = 1;
  item->tail_a->values = ints({77});
  // One non-zero cell in the matrix that otherwise defaults to all 0.0.
  item->matrix[4] = 1;
  d->items[0] = item;
  d->segment_count = 4;
  d->segments = gco_new_array<segment_item*>(4);
  // Kinds 0 and 1 use reals, 3 uses `ref`, and 7 has no kind-specific field, so the writer puts
  // nothing between the kind and the flag.
  const int32_t kinds[4] = {0, 1, 3, 7};
  for (int32_t k = 0; k < 4; ++k) {
    segment_item* s = static_cast<segment_item*>(gco_calloc(1, sizeof(segment_item)));
    s->kind = kinds[k];
    if (k < 2) {
      // k 0 gives reals 0, 1, 2, 3 (four values) and k 1 gives 10 to 14 (five values); the writer
      // puts kind 0's values in the order 0, 1, 3, 2.
      for (int32_t j = 0; j < (k == 0 ? 4 : 5); ++j) s->reals[j] = k * 10 + j;
    }
    if (k == 2) s->ref = 12;
    s->flag = 'y';
    if (k == 3) {
      s->count = 2;
      s->values = ints({1, 2});
    }
    d->segments[k] = s;
  }
  d->ref_count = 1;
  d->refs = gco_new_array<dimension2_ref_item*>(1);
  d->refs[0] = static_cast<dimension2_ref_item*>(gco_calloc(1, sizeof(dimension2_ref_item)));
  d->refs[0]->value9 = 9;
  d->int4_count = 1;
  d->int4_list = gco_new_array<int4_item*>(1);
  d->int4_list[0] = static_cast<int4_item*>(gco_calloc(1, sizeof(int4_item)));
  return d;
}

xhatch* sample_xhatch() {
  // Code -1 gives the starting record; the lists and items below are then attached by hand.
  xhatch* x = create_xhatch(-1);
  x->count1 = 2;
  x->list1 = ints({1, 2});
  x->segment_count = 1;
  x->segments = gco_new_array<segment_item*>(1);
  x->segments[0] = static_cast<segment_item*>(gco_calloc(1, sizeof(segment_item)));
  // Kind 2 carries only `ref`, here 5.
  x->segments[0]->kind = 2;
  x->segments[0]->ref = 5;
  x->reals[2] = 3.5;
  x->vec4_count = 1;
  x->vec4_list = gco_new_array<real4_item*>(1);
  x->vec4_list[0] = static_cast<real4_item*>(gco_calloc(1, sizeof(real4_item)));
  x->vec4_list[0]->reals[3] = 4;
  return x;
}

cst* sample_cst() {
  // Built by hand from a zeroed block, so every field that is not set stays 0 or NULL.
  cst* c = static_cast<cst*>(gco_calloc(1, sizeof(cst)));
  c->type = 39;
  c->count = 3;
  c->value = -2;
  c->entries = gco_new_array<cst_entry>(3);
  const int16_t codes[3] = {0, 111, 25};
  for (int32_t k = 0; k < 3; ++k) {
    cst_entry& e = c->entries[k];
    e.code = codes[k];
    e.value = static_cast<int16_t>(k);
    e.point[0] = k;
    // cst_code_extras decides how many extra points and whether an extra real follow each code;
    // only those are allocated, because the writer rejects an entry whose extras are missing.
    const cst_extras extras = cst_code_extras(e.code);
    if (extras.points > 0) {
      e.extra_points = gco_new_array<double[3]>(static_cast<std::size_t>(extras.points));
      e.extra_points[0][1] = 1.5;
    }
    if (extras.real) {
      e.extra_real = gco_new_array<double>(1);
      *e.extra_real = 2.5;
    }
  }
  return c;
}

material* sample_material() {
  const char chars[2] = {'a', 'b'};
  const int16_t shorts[1] = {-3};
  const int32_t longs[1] = {7};  // one character last: a text file cut anywhere fails
  const float floats[1] = {0.5F};
  const double doubles[2] = {1e-3, 2};
  const char* texts[2] = {"steel", ""};
  // Formats d, t, c and x; the x parameter has no items and no values.
  material_parameter* analysis[4] = {
      create_material_parameter(material_parameter_fill, 'u', 1, "density", 'd', 2, doubles),
      create_material_parameter(material_parameter_fill, 'k', 2, "grade", 't', 2, texts),
      create_material_parameter(material_parameter_fill, 'u', 3, "flags", 'c', 2, chars),
      create_material_parameter(material_parameter_fill, 'u', 4, "other", 'x', 0, nullptr),
  };
  material_parameter* render[3] = {
      create_material_parameter(material_parameter_fill, 'u', 5, "shine", 'f', 1, floats),
      create_material_parameter(material_parameter_fill, 'u', 6, "level", 's', 1, shorts),
      create_material_parameter(material_parameter_fill, 'u', 7, "count", 'i', 1, longs),
  };
  // Two names, type 2, then four analysis and three render parameters.
  return create_material(material_take, "STEEL", "METAL", 2, 4, analysis, 3, render);
}

}  // namespace

// Appends 15 entities of types 13, 4, 11, 14, 15, 16, 37, 38, 39, 40, 41, 42, 44, 46 and 48,
// matching annotation_sample_count.
void append_annotation_samples(gco_model* m) {
  const double reals6[6] = {1, 0, 0, 118.9, 84.1, 1};
  const int32_t view_ids[2] = {3, 4};
  const unsigned char mask[4] = {0xAB, 0xCD, 0x00, 0x01};
  const double point[3] = {1, 2, 3}, one[3] = {1, 1, 1};
  const double matrix[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};

  add(m, 13, create_design(design_fill, "MY DESIGN", 'y', 1000, 2000, 1.0));
  // The design is the entity just appended, at `count - 1`, so its attributes go on that slot.
  design_attributes(&m->table[m->count - 1]);
  add(m, 4, sample_text("A TEXT"));
  add(m, 11, sample_dimension());
  // A layer mask of 20 bits from `mask`, then an entity mask of 0 bits with no bytes.
  add(m, 14, create_drawing(drawing_fill, "SHEET 1", 3, reals6, 2, view_ids, 20, mask, 0, nullptr, 7, 8));
  double view_reals[10] = {0, 0, 84.1, 118.9, -10000, 10000, 1, 1, 0, 0};
  view_version3_block block{{{1, 2, 3, 4}, 0.5, {5, 6, 7, 8}, 1.5, {9, 10, 11}}, {12, 13, 14}};
  // The layer bit count -20 is written as is, but the writer sizes the mask from its absolute
  // value, 20; the entity mask has 16 bits.
  add(m, 15, create_view(view_fill_version3, "FRONT", 1, 2, view_reals, matrix, -20, mask, 16, mask, 3, point,
                         &block));
  add(m, 16, create_espace(espace_fill, "SPACE", point, one, matrix));
  add(m, 37, sample_dimension2());
  add(m, 38, sample_xhatch());
  add(m, 39, sample_cst());
  constraint_geometry* geometry = create_constraint_geometry(constraint_fill, 1, 2, 3, 4, point, 0.5);
  add(m, 40, create_gco_constraint(constraint_fill, 9, 1, &geometry));
  // The local geometry is released right after the constraint is made from it.
  free_constraint_geometry(&geometry);
  // One two-value list serves for every list argument of the sketch and the composite curve.
  int32_t list[2] = {1, 2};
  add(m, 41, create_sketch(sketch_fill, matrix, 2, list, 0, nullptr, 2, list, list, 1, list));
  add(m, 42, create_expression(expression_fill, 4, "d1=10", 10, 0, -1));
  add(m, 44, create_comp_crv(comp_crv_fill, 2, list, list, list, 6, 0.25));
  view_3d_settings settings;
  // The limits are written only when the record version is above 3; the writer uses 4.
  settings.limits[1] = 500;
  add(m, 46, create_view_3d(view_3d_fill, "ISO", point, one, matrix, settings));
  add(m, 48, sample_material());
}
