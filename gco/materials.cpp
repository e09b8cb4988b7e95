// 3D views and materials.
#include "gco/materials.h"

#include <cstring>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

// The default view points are the origin and the unit points on the x and y axes. They are used by
// codes 0 and -1 and for any NULL point argument.
constexpr double kPoint1[3] = {0, 0, 0};
constexpr double kPoint2[3] = {1, 0, 0};
constexpr double kPoint3[3] = {0, 1, 0};

/// The view defaults after the points.
void apply_settings(view_3d* v, const view_3d_settings& s) {
  // Copies the seven scalar settings and the four limits; the callers set the three points before
  // this.
  v->value1 = s.value1;
  v->real1 = s.real1;
  v->value2 = s.value2;
  v->real2 = s.real2;
  v->real3 = s.real3;
  v->value3 = s.value3;
  v->real4 = s.real4;
  std::memcpy(v->limits, s.limits, sizeof v->limits);
}

/// A new empty material parameter of format 'c' with no items (code 0); NULL when memory
/// cannot be had (error 6 reported).
material_parameter* new_parameter() {
  auto* p = static_cast<material_parameter*>(gco_calloc(1, sizeof(material_parameter)));
  if (p == nullptr) {
    report_gco_error(gco_error_allocation, "create_material_parameter");
    return nullptr;
  }
  // ctype starts as an owned empty string, because the fill, copy and read paths each free it
  // before storing their own.
  p->ctype = gco_copy_text("");
  if (p->ctype == nullptr) {
    report_gco_error(gco_error_allocation, "create_material_parameter");
    gco_free(p);
    return nullptr;
  }
  p->unknown = 'u';
  p->format = 'c';
  return p;
}

/// Copies `count` items of `format` from `values` (an array at the format's own width, or
/// an item array when `items` is set) into `p->item`; false when memory cannot be had. A
/// format without items in the file keeps the count and stores nothing.
bool copy_items(material_parameter* p, int16_t count, const void* values, bool items) {
  // A count of 0 or below stores nothing and leaves numitems as it was.
  if (count <= 0) return true;
  // A format outside the six keeps only the count. material_item_at and the listing then see no
  // items, and free_material_parameter frees no item array.
  if (!material_format_has_items(p->format)) {
    p->numitems = count;
    return true;
  }
  p->item = gco_new_array<material_item>(static_cast<std::size_t>(count));
  if (p->item == nullptr) return false;
  p->numitems = count;
  // The reader passes NULL values: the array is sized here and read_items fills it.
  if (values == nullptr) return true;
  // With items set, values is a material_item array (the copy path passes source->item). Otherwise
  // it is a plain array of the format's own type; for example, format 's' with count 3 reads three
  // int16_t.
  const auto* same = static_cast<const material_item*>(values);
  for (int16_t k = 0; k < count; ++k) {
    material_item& to = p->item[k];
    switch (p->format) {
      case 'c': to.char_value = items ? same[k].char_value : static_cast<const char*>(values)[k]; break;
      case 's': to.short_value = items ? same[k].short_value : static_cast<const int16_t*>(values)[k]; break;
      case 'i': to.int_value = items ? same[k].int_value : static_cast<const int32_t*>(values)[k]; break;
      case 'f': to.float_value = items ? same[k].float_value : static_cast<const float*>(values)[k]; break;
      case 'd': to.double_value = items ? same[k].double_value : static_cast<const double*>(values)[k]; break;
      default:  // 't'
        // Text items are copied, so the parameter owns each string. A failed copy returns false
        // after numitems is set, and the callers then free the whole parameter.
        to.text_value = gco_copy_text(items ? same[k].text_value : static_cast<const char* const*>(values)[k]);
        if (to.text_value == nullptr) return false;
        break;
    }
  }
  return true;
}

/// Reads the items of a parameter whose format and count are set (a format without items
/// in the file reads nothing).
int32_t read_items(gco_reader* r, material_parameter* p) {
  // A NULL item array covers both a count of 0 and a format without items in the file, so nothing
  // is read for either.
  if (p->item == nullptr) return 0;
  for (int16_t k = 0; k < p->numitems; ++k) {
    material_item& item = p->item[k];
    int32_t i = 0;
    double d = 0;
    int32_t st = 0;
    switch (p->format) {
      case 'c':
        // Format 'c' is a small integer (one byte in binary) kept as its low 8 bits. Format 's' is
        // a full integer cut to 16 bits, so 70000 becomes 4464. Format 'f' is read as a double and
        // narrowed to float.
        st = gco_read_byte(r, &i);
        item.char_value = static_cast<char>(i);
        break;
      case 's':
        st = gco_read_int(r, &i);
        item.short_value = static_cast<int16_t>(i);
        break;
      case 'i':
        st = gco_read_int(r, &item.int_value);
        break;
      case 'f':
        st = gco_read_double(r, &d);
        item.float_value = static_cast<float>(d);
        break;
      case 'd':
        st = gco_read_double(r, &item.double_value);
        break;
      default:  // 't'
        // Each text item is a new string owned by the item.
        st = gco_read_string(r, &item.text_value);
        break;
    }
    // The first failing read stops the list; items already read stay in the parameter and are
    // released with it.
    if (st != 0) return -1;
  }
  return 0;
}

/// Reads a parameter list of `count` into `list` (NULL for 0 or below).
int32_t read_parameters(gco_reader* r, int32_t count, material_parameter*** list) {
  *list = nullptr;
  // A count of 0 or below gives no list and succeeds, so the material keeps a NULL list.
  if (count <= 0) return 0;
  // A parameter takes at least 2 int32, a string length and 2 bytes.
  if (!gco_payload_count_ok(r, count, gco_int32_max, 3, 0)) return -1;
  *list = gco_new_array<material_parameter*>(static_cast<std::size_t>(count));
  if (*list == nullptr) return -1;
  for (int32_t k = 0; k < count; ++k) {
    // get_material_parameter stores its record in the slot even when it then fails. A list cut
    // short therefore still holds the parameters read so far, for the caller to free.
    if (get_material_parameter(r, &(*list)[k]) != 0) return -1;
  }
  return 0;
}

void free_parameters(material_parameter*** list, int32_t count) {
  // Entries may be NULL; free_material_parameter passes over a NULL record.
  if (*list == nullptr) return;
  for (int32_t k = 0; k < count; ++k) free_material_parameter(&(*list)[k]);
  gco_free(*list);
  *list = nullptr;
}

/// A new array for `count` parameters filled from `source` (copies, or the records
/// themselves when `take`); false when memory cannot be had (nothing taken over then).
bool fill_parameters(material_parameter*** target, int32_t count, material_parameter* const* source, bool take) {
  // With no count or no source, the target is left untouched. A NULL entry in the source leaves
  // its slot empty.
  if (count <= 0 || source == nullptr) return true;
  *target = gco_new_array<material_parameter*>(static_cast<std::size_t>(count));
  if (*target == nullptr) return false;
  for (int32_t k = 0; k < count; ++k) {
    if (source[k] == nullptr) continue;
    (*target)[k] = take ? source[k] : create_material_parameter(material_parameter_copy, source[k]);
    if ((*target)[k] == nullptr) return false;
  }
  return true;
}

/// The listing of one parameter list.
void dump_parameters(const char* list, int32_t count, material_parameter* const* parameters) {
  // Prints each field of every non-NULL parameter, then each item by its format. A format without
  // items has no item array, so only its count is listed.
  for (int32_t i = 0; parameters != nullptr && i < count; ++i) {
    const material_parameter* p = parameters[i];
    if (p == nullptr) continue;
    msg_info("<char>         rd->%s[%d]->unknown = %c\n", list, i, p->unknown);
    msg_info("<int>          rd->%s[%d]->type = %d\n", list, i, p->type);
    msg_info("<char*>        rd->%s[%d]->ctype = %s\n", list, i, p->ctype != nullptr ? p->ctype : "");
    msg_info("<char>         rd->%s[%d]->format = %c\n", list, i, p->format);
    msg_info("<short>        rd->%s[%d]->numitems = %d\n", list, i, p->numitems);
    for (int32_t j = 0; p->item != nullptr && j < p->numitems; ++j) {
      const material_item& item = p->item[j];
      switch (p->format) {
        case 'c':
          msg_info("<char>         rd->%s[%d]->item[%d].char_value = %c\n", list, i, j, item.char_value);
          break;
        case 's':
          msg_info("<short>        rd->%s[%d]->item[%d].short_value = %d\n", list, i, j, item.short_value);
          break;
        case 'i':
          msg_info("<int>          rd->%s[%d]->item[%d].int_value = %d\n", list, i, j, item.int_value);
          break;
        case 'f':
          msg_info("<float>        rd->%s[%d]->item[%d].float_value = %g\n", list, i, j,
                   static_cast<double>(item.float_value));
          break;
        case 'd':
          msg_info("<double>       rd->%s[%d]->item[%d].double_value = %g\n", list, i, j, item.double_value);
          break;
        case 't':
          msg_info("<char*>        rd->%s[%d]->item[%d].text_value = %s\n", list, i, j,
                   item.text_value != nullptr ? item.text_value : "");
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// 3d view

view_3d* create_view_3d(int32_t code) {
  // The record is made before the code is checked. An unknown code is therefore reported but still
  // returns the record, without the name, points or settings set below.
  view_3d* v = new_gco_record<view_3d>(46, "create_view_3d");
  if (v == nullptr) return nullptr;
  const int16_t c = static_cast<int16_t>(code);
  if (c != 0 && c != -1) {
    report_gco_error(gco_error_create, "create_view_3d");
    return v;
  }
  v->name = gco_copy_text("");
  if (v->name == nullptr) {
    report_gco_error(gco_error_allocation, "create_view_3d");
    gco_free(v);
    return nullptr;
  }
  std::memcpy(v->point1, kPoint1, sizeof v->point1);
  std::memcpy(v->point2, kPoint2, sizeof v->point2);
  std::memcpy(v->point3, kPoint3, sizeof v->point3);
  apply_settings(v, view_3d_settings{});
  return v;
}

view_3d* create_view_3d(int32_t code, const char* name, const double point1[3], const double point2[3],
                        const double point3[3], const view_3d_settings& settings) {
  // Only the low 16 bits of the code are compared; any other code goes to the one-argument form.
  const int16_t c = static_cast<int16_t>(code);
  if (c != view_3d_defaults && c != view_3d_compact && c != view_3d_fill) return create_view_3d(code);
  view_3d* v = new_gco_record<view_3d>(46, "create_view_3d");
  if (v == nullptr) return nullptr;
  v->name = gco_copy_text(name);
  if (v->name == nullptr) {
    report_gco_error(gco_error_allocation, "create_view_3d");
    gco_free(v);
    return nullptr;
  }
  // A NULL point takes the matching default: the origin or a unit-axis point.
  std::memcpy(v->point1, point1 != nullptr ? point1 : kPoint1, sizeof v->point1);
  std::memcpy(v->point2, point2 != nullptr ? point2 : kPoint2, sizeof v->point2);
  std::memcpy(v->point3, point3 != nullptr ? point3 : kPoint3, sizeof v->point3);
  // view_3d_defaults ignores the passed settings. compact and fill take the settings as given, and
  // compact then zeroes some values below.
  if (c == view_3d_defaults) {
    apply_settings(v, view_3d_settings{});
  } else {
    apply_settings(v, settings);
  }
  // Compact keeps a real only while its flag has the value that uses it: real1 when value1 is 0,
  // real2 and real3 when value2 is 1, and real4 when value3 is 1. For example, value2 = 0 with
  // real2 = 5 stores real2 as 0.0.
  if (c == view_3d_compact) {
    v->real1 = settings.value1 == 0 ? settings.real1 : 0.0;
    v->real2 = settings.value2 == 1 ? settings.real2 : 0.0;
    v->real3 = settings.value2 == 1 ? settings.real3 : 0.0;
    v->real4 = settings.value3 == 1 ? settings.real4 : 0.0;
  }
  return v;
}

void free_expression(view_3d** record) {
  // Frees the view's name and the view, then clears the caller's pointer. A NULL at either level
  // does nothing.
  if (record == nullptr || *record == nullptr) return;
  gco_free((*record)->name);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_view_3d(gco_reader* r, view_3d** object) {
  *object = nullptr;
  view_3d_settings s;
  // Limits 0 and 2 default to -1000 and limits 1 and 3 to 1000. They are read only when the
  // version is above 3, so a version 3 view keeps these defaults.
  s.limits[0] = s.limits[2] = -1000.0;
  s.limits[1] = s.limits[3] = 1000.0;
  int32_t version = 0;
  double p1[3] = {}, p2[3] = {}, p3[3] = {};
  char* name = nullptr;
  // Payload order: version, name, three points of three doubles each, then value1, real1, value2,
  // real2, real3, value3, real4, and the four limits for versions above 3. The first failing read
  // stops the chain.
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_string(r, &name);
  if (st == 0) st = gco_read_doubles(r, p1, 3, sizeof(double));
  if (st == 0) st = gco_read_doubles(r, p2, 3, sizeof(double));
  if (st == 0) st = gco_read_doubles(r, p3, 3, sizeof(double));
  if (st == 0) st = gco_read_int(r, &s.value1);
  if (st == 0) st = gco_read_double(r, &s.real1);
  if (st == 0) st = gco_read_int(r, &s.value2);
  if (st == 0) st = gco_read_double(r, &s.real2);
  if (st == 0) st = gco_read_double(r, &s.real3);
  if (st == 0) st = gco_read_int(r, &s.value3);
  if (st == 0) st = gco_read_double(r, &s.real4);
  if (st == 0 && version > 3) st = gco_read_doubles(r, s.limits, 4, sizeof(double));
  if (st != 0) {
    gco_free(name);
    return -1;
  }
  *object = create_view_3d(view_3d_fill, name, p1, p2, p3, s);
  // The view holds its own copy of the name, so the read string is freed in both outcomes.
  gco_free(name);
  if (*object == nullptr) {
    msg_error("Error in creation of view_3d object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Material parameter

bool material_format_has_items(char format) {
  // These are the six formats whose items the file carries. Any other format byte keeps a count
  // but has no items.
  switch (format) {
    case 'c': case 's': case 'i': case 'f': case 'd': case 't': return true;
    default: return false;
  }
}

material_item material_item_at(const material_parameter& p, int32_t k) {
  // A NULL item array or an index outside 0 to numitems - 1 gives an all-zero item. For example, k
  // = numitems returns zero, and a parameter whose format has no items always returns zero.
  material_item zero;
  std::memset(&zero, 0, sizeof zero);
  if (p.item == nullptr || k < 0 || k >= p.numitems) return zero;
  return p.item[k];
}

material_parameter* create_material_parameter(int32_t code) {
  // A bad code is reported but the new empty parameter is still returned. Only a failed allocation
  // gives NULL.
  material_parameter* p = new_parameter();
  const int16_t c = static_cast<int16_t>(code);
  if (p != nullptr && c != 0 && c != -1) report_gco_error(gco_error_create, "create_material_parameter");
  return p;
}

material_parameter* create_material_parameter(int32_t code, char unknown, int32_t type, const char* ctype,
                                              char format, int16_t numitems, const void* values) {
  if (static_cast<int16_t>(code) != material_parameter_fill) return create_material_parameter(code);
  material_parameter* p = new_parameter();
  if (p == nullptr) return nullptr;
  // The default empty ctype is freed before the given one is copied in.
  gco_free(p->ctype);
  p->unknown = unknown;
  p->type = type;
  p->format = format;
  p->ctype = gco_copy_text(ctype);
  // If copying ctype or the items fails, the partial parameter is freed through
  // free_material_parameter, which releases whatever items were stored.
  if (p->ctype == nullptr || !copy_items(p, numitems, values, false)) {
    report_gco_error(gco_error_allocation, "create_material_parameter");
    free_material_parameter(&p);
    return nullptr;
  }
  return p;
}

material_parameter* create_material_parameter(int32_t code, const material_parameter* source) {
  if (static_cast<int16_t>(code) != material_parameter_copy) return create_material_parameter(code);
  if (source == nullptr) {
    report_gco_error(gco_error_null, "create_material_parameter");
    return nullptr;
  }
  material_parameter* p = new_parameter();
  if (p == nullptr) return nullptr;
  gco_free(p->ctype);
  p->unknown = source->unknown;
  p->type = source->type;
  p->format = source->format;
  p->ctype = gco_copy_text(source->ctype);
  // The source's item array is passed with items set, so copy_items reads it as material_item
  // records, not as a plain array.
  if (p->ctype == nullptr || !copy_items(p, source->numitems, source->item, true)) {
    report_gco_error(gco_error_allocation, "create_material_parameter");
    free_material_parameter(&p);
    return nullptr;
  }
  return p;
}

void free_material_parameter(material_parameter** record) {
  if (record == nullptr || *record == nullptr) return;
  material_parameter* p = *record;
  // Only format 't' items own memory; the values of the other formats live in the item array
  // itself.
  if (p->format == 't' && p->item != nullptr) {
    for (int16_t k = 0; k < p->numitems; ++k) gco_free(p->item[k].text_value);
  }
  gco_free(p->item);
  gco_free(p->ctype);
  gco_free(p);
  *record = nullptr;
}

int32_t get_material_parameter(gco_reader* r, material_parameter** object) {
  // The record is handed to the caller before any read. On every failure below, the caller holds a
  // partial parameter and must free it.
  material_parameter* p = create_material_parameter(0);
  if (p == nullptr) {
    msg_error("Error in creation of material_parameter object\n");
    return -1;
  }
  *object = p;
  int32_t unknown = 0, format = 0, numitems = 0;
  char* ctype = nullptr;
  // Payload order: the unknown byte, type, ctype string, format byte, item count, then the items.
  int32_t st = gco_read_byte(r, &unknown);
  if (st == 0) st = gco_read_int(r, &p->type);
  if (st == 0) st = gco_read_string(r, &ctype);
  // The read ctype replaces the default only after all three reads succeed.
  if (st != 0) return -1;
  gco_free(p->ctype);
  p->ctype = ctype;
  p->unknown = static_cast<char>(unknown);
  st = gco_read_byte(r, &format);
  if (st == 0) st = gco_read_int(r, &numitems);
  if (st != 0) return -1;
  p->format = static_cast<char>(format);
  // The item count is a 16-bit field: outside 0 to 32767 fails. Items of a format that
  // the file does not carry take no memory (`copy_items` keeps only the count).
  if (numitems < 0 || numitems > gco_int16_max) return -1;
  const bool in_file = material_format_has_items(p->format);
  // The count is checked against the bytes left before it sizes the item array. Each item needs at
  // least 1 byte in text; in binary it needs 1 byte for 'c' and gco_int_bytes otherwise. For
  // example, 30000 items of 'd' in binary fail when fewer than 30000 * gco_int_bytes bytes remain.
  if (in_file && !gco_count_fits(r, numitems, 1, p->format == 'c' ? 1 : gco_int_bytes)) return -1;
  if (!copy_items(p, static_cast<int16_t>(numitems), nullptr, false)) return -1;
  // copy_items only sizes the array, with no values, and read_items then fills each slot from the
  // file.
  return read_items(r, p);
}

// ---------------------------------------------------------------------------------------
// Material

material* create_material(int32_t code) {
  // The record is made with code 0 and then given object type 48. An unknown code is reported but
  // still returns the record, without a name or family.
  material* m = new_gco_record<material>(0, "create_material");
  if (m == nullptr) return nullptr;
  m->object_type = 48;
  const int16_t c = static_cast<int16_t>(code);
  if (c != 0 && c != -1) {
    report_gco_error(gco_error_create, "create_material");
    return m;
  }
  m->name = gco_copy_text("");
  m->family = gco_copy_text("");
  if (m->name == nullptr || m->family == nullptr) {
    report_gco_error(gco_error_allocation, "create_material");
    free_material(&m);
    return nullptr;
  }
  return m;
}

material* create_material(int32_t code, const char* name, const char* family, int32_t type,
                          int32_t num_analysis_parameters, material_parameter* const* analysis,
                          int32_t num_render_parameters, material_parameter* const* render) {
  const int16_t c = static_cast<int16_t>(code);
  // material_copy stores copies of the parameters, while material_take stores the caller's records
  // themselves. Any other code goes to the one-argument form.
  if (c != material_copy && c != material_take) return create_material(code);
  material* m = new_gco_record<material>(0, "create_material");
  if (m == nullptr) return nullptr;
  m->object_type = 48;
  m->name = gco_copy_text(name);
  m->family = gco_copy_text(family);
  const bool take = c == material_take;
  bool ok = m->name != nullptr && m->family != nullptr;
  // Each count is set only once its list has been filled.
  ok = ok && fill_parameters(&m->analysis, num_analysis_parameters, analysis, take);
  if (ok) m->num_analysis_parameters = num_analysis_parameters;
  ok = ok && fill_parameters(&m->render, num_render_parameters, render, take);
  if (ok) m->num_render_parameters = num_render_parameters;
  if (!ok) {
    // Records taken over stay the caller's when the material cannot be made.
    if (take) {
      // The arrays are freed and cleared here so that free_material below frees none of their
      // entries.
      gco_free(m->analysis);
      m->analysis = nullptr;
      gco_free(m->render);
      m->render = nullptr;
    }
    report_gco_error(gco_error_allocation, "create_material");
    free_material(&m);
    return nullptr;
  }
  // The type is stored in 16 bits, so the higher bits of the passed value are dropped.
  m->type = static_cast<int16_t>(type);
  return m;
}

void free_material(material** record) {
  if (record == nullptr || *record == nullptr) return;
  material* m = *record;
  gco_free(m->name);
  gco_free(m->family);
  // The stored counts bound the walk over each list.
  free_parameters(&m->analysis, m->num_analysis_parameters);
  free_parameters(&m->render, m->num_render_parameters);
  gco_free(m);
  *record = nullptr;
}

int32_t get_material(gco_reader* r, material** object) {
  int32_t version = 0, type = 0, analysis_count = 0, render_count = 0;
  char* name = nullptr;
  char* family = nullptr;
  material_parameter** analysis = nullptr;
  material_parameter** render = nullptr;
  auto release = [&] {
    gco_free(name);
    gco_free(family);
    gco_free(analysis);
    gco_free(render);
  };
  // The version is read but does not change the layout that follows.
  int32_t st = gco_read_int(r, &version);
  if (st == 0) st = gco_read_string(r, &name);
  if (st == 0) st = gco_read_string(r, &family);
  if (st == 0) st = gco_read_int(r, &type);
  if (st == 0) st = gco_read_int(r, &analysis_count);
  if (st == 0) st = read_parameters(r, analysis_count, &analysis);
  if (st == 0) st = gco_read_int(r, &render_count);
  if (st == 0) st = read_parameters(r, render_count, &render);
  // With material_take the material owns the parameter records. fill_parameters puts them into new
  // arrays, so release frees only the arrays read here.
  if (st == 0) {
    *object = create_material(material_take, name, family, type, analysis_count, analysis,
                              render_count, render);
    if (*object == nullptr) {
      msg_error("Error in creation of material object\n");
      st = -1;
    }
  }
  // *object is read here even when create_material did not run, so the caller must pass it in as
  // NULL. Without a material the parameters still belong to this function; they are freed with
  // their lists, which also clears the pointers that release frees.
  if (*object == nullptr) {
    free_parameters(&analysis, analysis_count);
    free_parameters(&render, render_count);
  }
  release();
  return st == 0 ? 0 : -1;
}

// ---------------------------------------------------------------------------------------
// Listing

int32_t dump_material(const material* m) {
  // A NULL material prints nothing, and the result is always 0.
  if (m == nullptr) return 0;
  msg_info("----------- GCO MATERIAL OBJECT STRUCTURE ------------\n");
  msg_info("<char*>        rd->name = %s\n", m->name != nullptr ? m->name : "");
  msg_info("<char*>        rd->family = %s\n", m->family != nullptr ? m->family : "");
  msg_info("<short>        rd->type = %d\n", m->type);
  msg_info("<int>          rd->num_analysis_parameters = %d\n", m->num_analysis_parameters);
  dump_parameters("analysis", m->num_analysis_parameters, m->analysis);
  msg_info("<int>          rd->num_render_parameters = %d\n", m->num_render_parameters);
  dump_parameters("render", m->num_render_parameters, m->render);
  msg_info("---------------------- END ---------------------------\n");
  return 0;
}
