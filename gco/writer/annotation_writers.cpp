// Payload writers of the annotation, sheet, sketch and material records.
#include "gco/writer/annotation_writers.h"

#include <cstring>

#include "gco/materials.h"
#include "gco/record_schema.h"
#include "gco/sheets.h"
#include "gco/sketches.h"
#include "gco/text_dimensions.h"
#include "gco/writer/record_schema_writer.h"
#include "gco/writer/record_writers.h"

namespace {

// Exactly `n` bytes with no terminator, so fixed fields such as codes with an inner NUL keep their
// full width.
void put_chars(gco_value_writer& w, const char* c, int n) {
  for (int k = 0; k < n; ++k) w.put_byte(static_cast<unsigned char>(c[k]));
}

// A NULL text is written as the empty string.
void put_text(gco_value_writer& w, const char* text) { w.put_string(text != nullptr ? text : ""); }

/// A count and its list (nothing after a count of 0 or below); false when a positive
/// count has no list.
bool put_counted(gco_value_writer& w, int32_t count, const int32_t* values) {
  // The count is always written, so a reader learns from it alone whether values follow; {0, NULL}
  // writes just 0.
  w.put_int(count);
  if (count <= 0) return true;
  if (values == nullptr) return false;
  put_ints(w, values, count);
  return true;
}

/// A flag-1 block: 1 and the record, or 0.
template <class T, class Write>
bool put_block(gco_value_writer& w, const T* record, Write write) {
  // The presence value comes first; on a failed record write the 1 is already in the output.
  w.put_int(record != nullptr ? 1 : 0);
  return record == nullptr || write(w, *record);
}

/// A counted list of records.
template <class T, class Write>
bool put_records(gco_value_writer& w, int32_t count, T* const* list, Write write) {
  // The count goes first; a count of 0 or below writes no records, and a NULL list or slot under a
  // positive count fails.
  w.put_int(count);
  for (int32_t k = 0; k < count; ++k) {
    if (list == nullptr || list[k] == nullptr || !write(w, *list[k])) return false;
  }
  return true;
}

/// A writer of the records of `Schema`.
template <const gco_schema& Schema, class T>
bool by_schema(gco_value_writer& w, const T& record) {
  return gco_schema_write(w, Schema, &record, 0);
}

// Named instances so that they can be passed as plain writers to put_block.
constexpr auto put_style2 = by_schema<dimension2_style_schema, dimension2_style>;
constexpr auto put_tail_a = by_schema<dimension2_tail_a_schema, dimension2_tail_a>;
constexpr auto put_tail_b = by_schema<dimension2_tail_b_schema, dimension2_tail_b>;

// ---------------------------------------------------------------------------------------
// Text and dimensions

bool put_text_record(gco_value_writer& w, const text& t) {
  // Embedded texts have no version of their own: the list count, each list as a count with its
  // values, then the fixed fields in declaration order.
  w.put_int(t.list_count);
  for (int32_t k = 0; k < t.list_count; ++k) {
    if (t.lists == nullptr || !put_counted(w, t.lists[k].count, t.lists[k].values)) return false;
  }
  put3(w, t.point);
  put_chars(w, t.codes, 4);
  put_doubles(w, t.params, 7);
  put_doubles(w, t.matrix, 9);
  w.put_int(t.value);
  put_text(w, t.name);
  return true;
}

bool write_text(gco_value_writer& w, const text* t) {
  if (t == nullptr) return false;
  // The leading 1 is the record version V that get_text reads first.
  w.put_int(1);
  return put_text_record(w, *t);
}

/// Optional texts: a presence value, then the record when there is one.
bool put_optional_texts(gco_value_writer& w, text* const* slots, int64_t count) {
  for (int64_t k = 0; k < count; ++k) {
    const text* t = slots != nullptr ? slots[k] : nullptr;
    w.put_int(t != nullptr ? 1 : 0);
    if (t != nullptr && !put_text_record(w, *t)) return false;
  }
  return true;
}

bool write_dimension(gco_value_writer& w, const dimension* d) {
  // All checks run before any output, so a rejected dimension writes nothing.
  if (d == nullptr || d->style == nullptr || d->count < 0) return false;
  const int64_t n = d->count;
  if (n > 0 && (d->values1 == nullptr || d->values2 == nullptr || d->values3 == nullptr)) return false;
  w.put_int(1);
  w.put_int(d->value1);
  w.put_int(d->value2);
  if (!by_schema<dimension_style_schema>(w, *d->style)) return false;
  w.put_int(d->value3);
  w.put_int(d->count);
  w.put_double(d->value);
  // The file holds values3 before values2.
  put_doubles(w, d->values1, n);
  put_doubles(w, d->values3, n);
  put_doubles(w, d->values2, n);
  // Each of the five blocks has 4n slots; with n 1 that is 20 presence values, plus 10 for the
  // labels.
  for (text* const* block : {d->texts1, d->texts2, d->texts3, d->texts4, d->texts5}) {
    if (!put_optional_texts(w, block, 4 * n)) return false;
  }
  if (!put_optional_texts(w, d->labels, dimension_label_count)) return false;
  w.put_double(d->real1);
  w.put_double(d->real2);
  put_chars(w, &d->flag, 1);
  return put_records(w, d->vec4_count_a, d->vec4_list_a, by_schema<flag_vec4_item_schema, flag_vec4_item>) &&
         put_records(w, d->vec4_count_b, d->vec4_list_b, by_schema<flag_vec4_item_schema, flag_vec4_item>) &&
         put_records(w, d->vec5_count, d->vec5_list, by_schema<flag_vec5_item_schema, flag_vec5_item>) &&
         put_records(w, d->int4_count, d->int4_list, by_schema<int4_item_schema, int4_item>);
}

bool put_header(gco_value_writer& w, const dimension2_header& h) {
  w.put_int(h.value1);
  w.put_int(h.value2);
  w.put_int(h.value3);
  // Each style is a flag-1 block: 1 and its schema fields, or 0 when the pointer is NULL.
  put_block(w, h.style1, put_style2);
  put_block(w, h.style2, put_style2);
  w.put_int(h.value4);
  w.put_int(h.value5);
  w.put_int(h.value6);
  w.put_double(h.real);
  return true;
}

bool put_entry(gco_value_writer& w, const dimension2_entry& e) {
  w.put_int(e.value1);
  // The list has its own presence value, then its count and values.
  w.put_int(e.list != nullptr ? 1 : 0);
  if (e.list != nullptr && !put_counted(w, e.list->count, e.list->values)) return false;
  w.put_int(e.value2);
  put_doubles(w, e.reals, 8);
  w.put_int(e.value3);
  w.put_int(e.value4);
  put_text(w, e.text);
  w.put_int(e.value5);
  w.put_double(e.real);
  return put_block(w, e.tail_a, put_tail_a) && put_block(w, e.tail_b, put_tail_b);
}

bool put_item(gco_value_writer& w, const dimension2_item& i) {
  w.put_int(i.value1);
  w.put_int(i.value2);
  if (!put_records(w, i.entry_count, i.entries, put_entry)) return false;
  put3(w, i.point);
  put_chars(w, i.flags, 6);
  w.put_double(i.real1);
  put_doubles(w, i.matrix, 9);
  w.put_int(i.value3);
  w.put_int(i.value4);
  w.put_double(i.real2);
  return put_block(w, i.tail_a, put_tail_a) && put_block(w, i.tail_b, put_tail_b);
}

bool put_segment(gco_value_writer& w, const segment_item& s) {
  w.put_int(s.value1);
  w.put_int(s.kind);
  switch (s.kind) {
    case 0:
      // Kind 0 writes four reals in the order 0, 1, 3, 2, so reals {0, 1, 2, 3} come out as 0, 1,
      // 3, 2; the reader must apply the same order.
      for (int k : {0, 1, 3, 2}) w.put_double(s.reals[k]);
      break;
    case 1:
      put_doubles(w, s.reals, 5);
      break;
    case 2: case 3: case 4:
      w.put_int(s.ref);
      break;
    default:
      break;
  }
  put_chars(w, &s.flag, 1);
  w.put_int(s.value2);
  w.put_int(s.value3);
  w.put_int(s.value4);
  w.put_double(s.real);
  return put_counted(w, s.count, s.values);
}

// ---------------------------------------------------------------------------------------
// Sheets

bool put_mask(gco_value_writer& w, int64_t bits, const unsigned char* mask) {
  // Bytes are packed two per int, the first as the high byte: bytes b0 and b1 give b0 × 256 + b1.
  const std::size_t bytes = gco_mask_bytes(bits);
  if (bytes > 0 && mask == nullptr) return false;
  for (std::size_t k = 0; k < bytes; k += 2) w.put_int(mask[k] << 8 | mask[k + 1]);
  return true;
}

bool write_design(gco_value_writer& w, const design* d) {
  if (d == nullptr) return false;
  // Version 1, then the name, the flag byte, the two stamps and the value.
  w.put_int(1);
  put_text(w, d->name);
  put_chars(w, &d->flag, 1);
  w.put_int(d->stamp1);
  w.put_int(d->stamp2);
  w.put_double(d->value);
  return true;
}

bool write_drawing(gco_value_writer& w, const drawing* d) {
  if (d == nullptr) return false;
  w.put_int(1);
  put_text(w, d->name);
  w.put_int(d->value);
  put_doubles(w, d->reals, 6);
  if (!put_counted(w, d->view_count, d->view_ids)) return false;
  // Each mask is preceded by its bit count, from which put_mask derives its byte count.
  w.put_int(d->layer_mask_bits);
  if (!put_mask(w, d->layer_mask_bits, d->layer_mask)) return false;
  w.put_int(d->entity_mask_bits);
  if (!put_mask(w, d->entity_mask_bits, d->entity_mask)) return false;
  w.put_int(d->stamp1);
  w.put_int(d->stamp2);
  return true;
}

bool write_espace(gco_value_writer& w, const espace* e) {
  if (e == nullptr) return false;
  w.put_int(1);
  put_text(w, e->name);
  put3(w, e->point1);
  put3(w, e->point2);
  put_doubles(w, e->matrix, 9);
  return true;
}

// ---------------------------------------------------------------------------------------
// Hatches, sketches, constraints, expressions, composite curves

bool write_xhatch(gco_value_writer& w, const xhatch* x) {
  if (x == nullptr) return false;
  w.put_int(1);
  w.put_int(x->type);
  w.put_int(x->value1);
  // Lists and segments are written in file order; at the first failure the earlier parts are
  // already in the output.
  if (!put_counted(w, x->count1, x->list1) || !put_records(w, x->segment_count, x->segments, put_segment) ||
      !put_counted(w, x->count2, x->list2)) {
    return false;
  }
  put3(w, x->reals);
  return put_records(w, x->vec4_count, x->vec4_list, by_schema<real4_item_schema, real4_item>);
}

bool write_cst(gco_value_writer& w, const cst* c) {
  if (c == nullptr || c->count < 0 || (c->count > 0 && c->entries == nullptr)) return false;
  w.put_int(1);
  w.put_int(c->count);
  w.put_int(c->value);
  for (int32_t k = 0; k < c->count; ++k) {
    const cst_entry& e = c->entries[k];
    put3(w, e.point);
    w.put_int(e.value);
    w.put_int(e.code);
    const cst_extras extras = cst_code_extras(e.code);
    // Checked per entry, after that entry's point, value and code are already written.
    if ((extras.points > 0 && e.extra_points == nullptr) || (extras.real && e.extra_real == nullptr)) return false;
    for (int32_t p = 0; p < extras.points; ++p) put3(w, e.extra_points[p]);
    if (extras.real) w.put_double(*e.extra_real);
  }
  return true;
}

bool write_sketch(gco_value_writer& w, const sketch* s) {
  if (s == nullptr) return false;
  w.put_int(1);
  put_doubles(w, s->frame, 9);
  if (!put_counted(w, s->count1, s->list1) || !put_counted(w, s->count2, s->list2) ||
      !put_counted(w, s->count3, s->list3a) || (s->count3 > 0 && s->list3b == nullptr)) {
    return false;
  }
  // list3b has no count of its own; it shares count3 with list3a.
  put_ints(w, s->list3b, s->count3);
  return put_counted(w, s->count4, s->list4);
}

bool write_constraint(gco_value_writer& w, const constraint* c) {
  if (c == nullptr) return false;
  w.put_int(1);
  w.put_int(c->value);
  return put_records(w, c->geometry_count, c->geometries, by_schema<constraint_geometry_schema, constraint_geometry>);
}

bool write_expression(gco_value_writer& w, const expression* e) {
  if (e == nullptr) return false;
  w.put_int(1);
  w.put_int(e->value);
  put_text(w, e->name);
  put3(w, e->reals);
  return true;
}

bool write_comp_crv(gco_value_writer& w, const comp_crv* c) {
  // The count must be positive; the three lists share it and it is written once.
  if (c == nullptr || c->count <= 0 || c->list1 == nullptr || c->list2 == nullptr || c->list3 == nullptr) {
    return false;
  }
  w.put_int(1);
  w.put_int(c->count);
  put_ints(w, c->list1, c->count);
  put_ints(w, c->list2, c->count);
  put_ints(w, c->list3, c->count);
  w.put_int(c->value);
  w.put_double(c->real);
  return true;
}

// ---------------------------------------------------------------------------------------
// Materials

bool put_parameter(gco_value_writer& w, const material_parameter& p) {
  put_chars(w, &p.unknown, 1);
  w.put_int(p.type);
  put_text(w, p.ctype);
  put_chars(w, &p.format, 1);
  w.put_int(p.numitems);
  // The item count is always written, but items follow only for formats that carry them; the 'x'
  // sample has none.
  if (!material_format_has_items(p.format)) return true;  // no items in the file
  if (p.numitems > 0 && p.item == nullptr) return false;
  for (int16_t k = 0; k < p.numitems; ++k) {
    const material_item& i = p.item[k];
    switch (p.format) {
      case 'c': put_chars(w, &i.char_value, 1); break;
      case 's': w.put_int(i.short_value); break;
      case 'i': w.put_int(i.int_value); break;
      // A float item is widened to double.
      case 'f': w.put_double(static_cast<double>(i.float_value)); break;
      case 'd': w.put_double(i.double_value); break;
      // Every other format with items, 't' among them, is written as text.
      default: put_text(w, i.text_value); break;
    }
  }
  return true;
}

bool write_material(gco_value_writer& w, const material* m) {
  if (m == nullptr) return false;
  w.put_int(1);
  put_text(w, m->name);
  put_text(w, m->family);
  w.put_int(m->type);
  return put_records(w, m->num_analysis_parameters, m->analysis, put_parameter) &&
         put_records(w, m->num_render_parameters, m->render, put_parameter);
}

template <class T, auto Writer>
bool payload_of(gco_value_writer& w, const void* object) {
  // Adapts a typed writer to the untyped payload writer that the lookup returns.
  return Writer(w, static_cast<const T*>(object));
}

/// A payload writer of the latest record version.
template <class T, bool (*Writer)(gco_value_writer&, const T&, int32_t), int32_t Version>
bool versioned_payload(gco_value_writer& w, const void* object) {
  // The version is fixed per type at compile time; a NULL object fails before the writer is
  // called.
  return object != nullptr && Writer(w, *static_cast<const T*>(object), Version);
}

}  // namespace

bool write_dimension2_payload(gco_value_writer& w, const dimension2& d, int32_t version) {
  // Five values per element only when the header has a second style, matching get_dimension2.
  const bool five = d.header != nullptr && d.header->style2 != nullptr;
  if (d.count > 0 && (d.values1 == nullptr || d.values2 == nullptr || d.values3 == nullptr ||
                      (five && (d.values4 == nullptr || d.values5 == nullptr)))) {
    return false;
  }
  w.put_int(version);
  w.put_int(d.value1);
  w.put_int(d.value2);
  put_block(w, d.header, put_header);
  w.put_int(d.value3);
  w.put_int(d.count);
  // With version 8 `value` is always written here.
  if (version >= dimension2_value_version) w.put_double(d.value);
  // The values are interleaved by element: count 2 with five arrays gives v1[0], v2[0], v3[0],
  // v4[0], v5[0], then the same five for element 1, ten doubles in all.
  for (int32_t i = 0; i < d.count; ++i) {
    for (const double* v : {d.values1, d.values2, d.values3}) w.put_double(v[i]);
    if (five) {
      w.put_double(d.values4[i]);
      w.put_double(d.values5[i]);
    }
  }
  if (!put_records(w, d.item_count, d.items, put_item)) return false;
  w.put_double(d.real1);
  w.put_double(d.real2);
  put_chars(w, &d.flag, 1);
  return put_records(w, d.segment_count, d.segments, put_segment) &&
         put_records(w, d.ref_count, d.refs, by_schema<dimension2_ref_item_schema, dimension2_ref_item>) && put_records(w, d.int4_count, d.int4_list, by_schema<int4_item_schema, int4_item>);
}

bool write_view_payload(gco_value_writer& w, const view& v, int32_t version) {
  w.put_int(version);
  put_text(w, v.name);
  w.put_int(v.value1);
  w.put_int(v.value2);
  put_doubles(w, v.reals, 10);
  put_doubles(w, v.matrix, 9);
  w.put_int(v.layer_mask_bits);
  // A negative layer bit count is written as is, but the mask is sized from its absolute value:
  // -20 gives 20 bits.
  const int64_t layer_bits = v.layer_mask_bits < 0 ? -static_cast<int64_t>(v.layer_mask_bits) : v.layer_mask_bits;
  if (!put_mask(w, layer_bits, v.layer_mask)) return false;
  w.put_int(v.entity_mask_bits);
  if (!put_mask(w, v.entity_mask_bits, v.entity_mask)) return false;
  // Version 2 adds value3 and three reals; version 3 adds the extension and tail values and fails
  // when no extension is attached.
  if (version >= 2) {
    w.put_int(v.value3);
    put3(w, v.extra_reals);
  }
  if (version >= 3) {
    if (v.extension == nullptr) return false;
    const view_extension& e = *v.extension;
    put_ints(w, e.ints1, 4);
    w.put_double(e.real1);
    put_ints(w, e.ints2, 4);
    w.put_double(e.real2);
    put_ints(w, e.ints3, 3);
    put_ints(w, v.tail_values, 3);
  }
  return true;
}

bool write_view_3d_payload(gco_value_writer& w, const view_3d& v, int32_t version) {
  w.put_int(version);
  put_text(w, v.name);
  put3(w, v.point1);
  put3(w, v.point2);
  put3(w, v.point3);
  w.put_int(v.value1);
  w.put_double(v.real1);
  w.put_int(v.value2);
  w.put_double(v.real2);
  w.put_double(v.real3);
  w.put_int(v.value3);
  w.put_double(v.real4);
  // The four limits exist only from version 4 on.
  if (version > 3) put_doubles(w, v.limits, 4);
  return true;
}

gco_payload_writer find_annotation_payload_writer(int32_t type) {
  // Types 15, 37 and 46 are written at versions 3, 8 and 4; any unlisted type has no writer here.
  switch (type) {
    case 4: return payload_of<text, write_text>;
    case 11: return payload_of<dimension, write_dimension>;
    case 13: return payload_of<design, write_design>;
    case 14: return payload_of<drawing, write_drawing>;
    case 15: return versioned_payload<view, write_view_payload, 3>;
    case 16: return payload_of<espace, write_espace>;
    case 37: return versioned_payload<dimension2, write_dimension2_payload, 8>;
    case 38: return payload_of<xhatch, write_xhatch>;
    case 39: return payload_of<cst, write_cst>;
    case 40: return payload_of<constraint, write_constraint>;
    case 41: return payload_of<sketch, write_sketch>;
    case 42: return payload_of<expression, write_expression>;
    case 44: return payload_of<comp_crv, write_comp_crv>;
    case 46: return versioned_payload<view_3d, write_view_3d_payload, 4>;
    case 48: return payload_of<material, write_material>;
    default: return nullptr;
  }
}

bool annotation_records_equal(int32_t type, const void* a, const void* b, std::string* why) {
  auto differ = [why](const char* what) {
    if (why != nullptr) *why = what;
    return false;
  };
  // Two absent records are equal; exactly one absent is a difference.
  if (a == nullptr || b == nullptr) return a == b ? true : differ("record present");
  gco_payload_writer write = find_annotation_payload_writer(type);
  if (write == nullptr) return differ("not an annotation type");
  // Records are compared by their binary payloads, so equal bytes mean equal records in every
  // written field.
  gco_value_writer x(gco_encoding::binary), y(gco_encoding::binary);
  if (!write(x, a) || !write(y, b)) return differ("payload cannot be written");
  if (x.bytes() == y.bytes()) return true;
  // NaNs of other bits than a reader makes again: the same in the text encoding.
  gco_value_writer tx(gco_encoding::text), ty(gco_encoding::text);
  // The text encoding is tried only when the binary bytes differ, and counts only when both text
  // writes succeed.
  const bool text = write(tx, a) && write(ty, b) && tx.ok() && ty.ok();
  return text && tx.bytes() == ty.bytes() ? true : differ("payload values");
}
