// Points and curves: point, conic, string and pcurve.
#include "gco/curves.h"

#include <cmath>
#include <cstring>

#include "gco/frame_math.h"
#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

// 2π, the d5 of the default arc made by code -1.
constexpr double kTwoPi = 6.283185307179586;

/// The four poles of the default pcurve (x, y, z, w).
constexpr double kDefaultPoles[16] = {0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, -1, 0, 1};

}  // namespace

// ---------------------------------------------------------------------------------------
// Point

point* create_point(int32_t code) {
  // The record is made before the code check, so an unknown code gives a zeroed point together
  // with error 2.
  point* p = new_gco_record<point>(1, "create_point");
  if (p == nullptr) return nullptr;
  const int16_t c = static_cast<int16_t>(code);
  if (c != 0 && c != -1) report_gco_error(gco_error_create, "create_point");
  return p;
}

point* create_point(int32_t code, double x, double y, double z) {
  // Only the low 16 bits of the code are compared with the fill code.
  if (static_cast<int16_t>(code) != point_from_values) return create_point(code);
  point* p = new_gco_record<point>(1, "create_point");
  if (p == nullptr) return nullptr;
  p->x = x;
  p->y = y;
  p->z = z;
  return p;
}

point* create_point(int32_t code, const double xyz[3]) {
  if (static_cast<int16_t>(code) != point_from_array) return create_point(code);
  if (xyz == nullptr) {
    report_gco_error(gco_error_null, "create_point");
    return nullptr;
  }
  // The array form delegates to the values form, so a single path fills the record.
  return create_point(point_from_values, xyz[0], xyz[1], xyz[2]);
}

point* ql_copy_point(point* const* record) {
  if (check_object_type(1, record) != 0) {
    report_gco_error(gco_error_object_type, "ql_copy_point");
    return nullptr;
  }
  const point* p = *record;
  point* copy = create_point(point_from_values, p->x, p->y, p->z);
  // A failed copy is reported with the object-type error, not the allocation error.
  if (copy == nullptr) report_gco_error(gco_error_object_type, "ql_copy_point");
  return copy;
}

void free_point(point** record) {
  if (check_object_type(1, record) != 0) {
    report_gco_error(gco_error_object_type, "free_point");
    return;
  }
  gco_free(*record);
  *record = nullptr;
}

int32_t get_point(gco_reader* r, point** object) {
  int32_t version = 0;
  double xyz[3] = {0, 0, 0};
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_point3(r, &xyz[0], &xyz[1], &xyz[2]);
  if (s == 0) *object = create_point(point_from_array, xyz);
  // `s` is tested first, so `*object` is not inspected after a failed read; both failure kinds
  // give the same line and -1.
  if (s != 0 || *object == nullptr) {
    msg_error("Error in creation of point object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Conic

namespace {

/// A new conic with form 0, values 0 and the identity matrix.
conic* new_conic() {
  conic* c = new_gco_record<conic>(2, "create_conic");
  // The diagonal entries 0, 4 and 8 of the row-major 3 x 3 matrix make the identity.
  if (c != nullptr) c->matrix[0] = c->matrix[4] = c->matrix[8] = 1.0;
  return c;
}

}  // namespace

conic* create_conic(int32_t code) {
  conic* c = new_conic();
  if (c == nullptr) return nullptr;
  // Code 0 gives form 0 with all values 0; code -1 gives an arc ('a') with d2 1 and d5 2π; any
  // other code gives NULL after error 2.
  switch (static_cast<int16_t>(code)) {
    case 0:
      return c;
    case -1:
      c->form = 'a';
      c->d2 = 1.0;
      c->d5 = kTwoPi;
      return c;
    default:
      // The matrix of an unknown code stays unfilled: the conic cannot be made.
      report_gco_error(gco_error_create, "create_conic");
      gco_free(c);
      return nullptr;
  }
}

conic* create_conic(int32_t code, const double centre[3], const conic_shape& shape,
                    const double matrix[9]) {
  const int16_t c16 = static_cast<int16_t>(code);
  char form = 0;
  // The code picks the form letter; any other code goes to the one-argument overload, which gives
  // NULL for codes other than 0 and -1.
  switch (c16) {
    case conic_arc: form = 'a'; break;
    case conic_ellipse: form = 'e'; break;
    case conic_hyperbola: form = 'h'; break;
    case conic_parabola: form = 'p'; break;
    default: return create_conic(code);
  }
  if (centre == nullptr || matrix == nullptr) {
    report_gco_error(gco_error_null, "create_conic");
    return nullptr;
  }
  conic* c = new_conic();
  if (c == nullptr) return nullptr;
  c->form = form;
  std::memcpy(c->centre, centre, sizeof c->centre);
  c->d2 = shape.d2;
  c->d4 = shape.d4;
  c->d5 = shape.d5;
  // An arc takes no d1, and only the ellipse and hyperbola take d3; the values not taken stay 0.
  if (form != 'a') c->d1 = shape.d1;
  if (form == 'e' || form == 'h') c->d3 = shape.d3;
  // Entries of magnitude 1e-15 or less become exactly 0 before the frame is orthonormalised: 1e-17
  // becomes 0, 2e-15 is kept.
  for (int k = 0; k < 9; ++k) c->matrix[k] = std::fabs(matrix[k]) > 1e-15 ? matrix[k] : 0.0;
  // A frame that orthonormalise_frame rejects gives NULL with no error reported here.
  if (!orthonormalise_frame(c->matrix)) {
    gco_free(c);
    return nullptr;
  }
  return c;
}

conic* copy_conic(conic* const* record) {
  if (check_object_type(2, record) != 0) {
    report_gco_error(gco_error_object_type, "copy_conic");
    return nullptr;
  }
  conic* copy = nullptr;
  // A record that check_null_structure reports as empty is copied as a plain code-0 conic.
  if (check_null_structure(2, record) == 0) {
    copy = create_conic(0);
  } else {
    const conic* c = *record;
    const conic_shape shape{c->d1, c->d2, c->d3, c->d4, c->d5};
    // The form letter picks the fill code, so the copy passes through the same zeroing and
    // orthonormalising as a new conic.
    switch (c->form) {
      case 'a': copy = create_conic(conic_arc, c->centre, shape, c->matrix); break;
      case 'e': copy = create_conic(conic_ellipse, c->centre, shape, c->matrix); break;
      case 'h': copy = create_conic(conic_hyperbola, c->centre, shape, c->matrix); break;
      case 'p': copy = create_conic(conic_parabola, c->centre, shape, c->matrix); break;
      default:
        report_gco_error(gco_error_copy, "copy_conic");
        return nullptr;
    }
  }
  if (copy == nullptr) report_gco_error(gco_error_object_type, "copy_conic");
  return copy;
}

void free_conic(conic** record) {
  if (check_object_type(2, record) != 0) {
    report_gco_error(gco_error_object_type, "free_conic");
    return;
  }
  gco_free(*record);
  *record = nullptr;
}

int32_t get_conic(gco_reader* r, conic** object) {
  int32_t version = 0, form = 0;
  double centre[3] = {0, 0, 0};
  conic_shape shape;
  double matrix[9] = {};
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_int(r, &form);
  if (s == 0) s = gco_read_point3(r, &centre[0], &centre[1], &centre[2]);
  if (s == 0) s = gco_read_double(r, &shape.d1);
  if (s == 0) s = gco_read_double(r, &shape.d2);
  if (s == 0) s = gco_read_double(r, &shape.d3);
  if (s == 0) s = gco_read_double(r, &shape.d4);
  if (s == 0) s = gco_read_double(r, &shape.d5);
  if (s == 0) s = gco_read_matrix(r, matrix);
  // A failed read returns the reader's status without the error line and makes no record.
  if (s != 0) return s;
  int32_t code = 0;
  // The form is read as an int and compared with the character codes.
  switch (form) {
    case 'a': code = conic_arc; break;
    case 'e': code = conic_ellipse; break;
    case 'h': code = conic_hyperbola; break;
    case 'p': code = conic_parabola; break;
    default: break;
  }
  // An unknown form leaves `*object` as it was on entry, so the failure line appears only when the
  // caller passed it NULL.
  if (code != 0) *object = create_conic(code, centre, shape, matrix);
  if (*object == nullptr) {
    msg_error("Error in creation of conic object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// String

namespace {

void free_segments(gco_string* s) {
  // Each segment's points are freed before the array; the count is reset to 0, so a second call
  // frees nothing.
  for (int32_t k = 0; k < s->segment_count; ++k) gco_free(s->segments[k].points);
  gco_free(s->segments);
  s->segments = nullptr;
  s->segment_count = 0;
}

/// Appends a segment of `n` points (n in 0 to 32767, `points` set when n > 0): false
/// when memory cannot be had or the string is full (nothing changes then).
bool append_segment(gco_string* s, int32_t n, const double* points) {
  // The count is stored as int16, so a string holds at most 32767 segments.
  if (s->segment_count < 0 || s->segment_count >= gco_int16_max) return false;
  const std::size_t count = static_cast<std::size_t>(s->segment_count) + 1;
  // The points are copied before the array grows, so a failed grow can free them and leave the
  // string as it was; n = 0 needs no copy.
  double* copy = gco_copy_array(points, 3 * static_cast<std::size_t>(n));
  if (n > 0 && copy == nullptr) return false;
  // The whole array is reallocated for every added segment; on failure the old array stays in
  // place.
  auto* grown = static_cast<string_segment*>(gco_realloc(s->segments, count * sizeof(string_segment)));
  if (grown == nullptr) {
    gco_free(copy);
    return false;
  }
  grown[count - 1].point_count = static_cast<int16_t>(n);
  grown[count - 1].points = copy;
  s->segments = grown;
  s->segment_count = static_cast<int16_t>(count);
  return true;
}

}  // namespace

gco_string* create_string(const string_item* items, std::size_t count) {
  gco_string* s = new_gco_record<gco_string>(3, "create_string");
  if (s == nullptr) return nullptr;
  // Items are taken in order: string_end stops early, code 0 clears the segments made so far, and
  // -1 replaces them with one default two-point segment.
  for (std::size_t k = 0; k < count; ++k) {
    const string_item& item = items[k];
    int32_t n = 0;
    switch (static_cast<int16_t>(item.code)) {
      case string_points:
      case string_point_array:
        n = item.n;
        break;
      case string_line:
      case string_line_array:
        // Line codes always take two points, whatever `item.n` says.
        n = 2;
        break;
      case string_end:
        return s;
      case 0:
        free_segments(s);
        return s;
      case -1: {
        static const double kDefault[6] = {0, 0, 0, 1, 1, 1};
        free_segments(s);
        if (!append_segment(s, 2, kDefault)) {
          report_gco_error(gco_error_allocation, "create_string");
          // free_string sets `s` to NULL, so the caller receives NULL.
          free_string(&s);
        }
        return s;
      }
      default:
        // An unknown code is reported and skipped; the items after it are still processed.
        report_gco_error(gco_error_create, "create_string");
        continue;
    }
    if (n < 0 || n > gco_int16_max) {
      report_gco_error(gco_error_create, "create_string");
      continue;
    }
    if (n > 0 && item.points == nullptr) {
      report_gco_error(gco_error_null, "create_string");
      continue;
    }
    // A full string is reported and this item skipped; earlier segments stay.
    if (s->segment_count >= gco_int16_max) {
      report_gco_error(gco_error_create, "create_string");
      continue;
    }
    if (!append_segment(s, n, item.points)) {
      report_gco_error(gco_error_allocation, "create_string");
      // An allocation failure discards the whole string, not just the item.
      free_string(&s);
      return nullptr;
    }
  }
  return s;
}

gco_string* create_string(std::initializer_list<string_item> items) {
  return create_string(items.begin(), items.size());
}

gco_string* copy_string(gco_string* const* record) {
  if (check_object_type(3, record) != 0) {
    report_gco_error(gco_error_object_type, "copy_string");
    return nullptr;
  }
  const gco_string* s = *record;
  // A negative segment count gives NULL without a report.
  if (s->segment_count < 0) return nullptr;
  if (check_null_structure(3, record) == 0) {
    // A single item of code 0 gives an empty string.
    gco_string* empty = create_string({{0}});
    if (empty == nullptr) report_gco_error(gco_error_object_type, "copy_string");
    return empty;
  }
  const string_segment& first = s->segments[0];
  // The first segment goes through create_string, the rest are appended one by one; the count
  // check confirms each step took effect.
  gco_string* copy = create_string({{string_point_array, first.point_count, first.points}, {string_end}});
  if (copy == nullptr || copy->segment_count != 1) {
    report_gco_error(gco_error_object_type, "copy_string");
    if (copy != nullptr) free_string(&copy);
    return nullptr;
  }
  for (int32_t k = 1; k < s->segment_count; ++k) {
    const string_segment& segment = s->segments[k];
    // modify_string reports its own failures and returns the string unchanged, so the segment
    // count is the only sign of a failed append.
    modify_string(&copy, string_append_segment, segment.point_count, segment.points);
    if (copy == nullptr || copy->segment_count != k + 1) {
      report_gco_error(gco_error_object_type, "copy_string");
      if (copy != nullptr) free_string(&copy);
      return nullptr;
    }
  }
  return copy;
}

gco_string* modify_string(gco_string** record, int32_t mode, int32_t n, const double* points) {
  // Only the append mode is taken by this overload.
  if (mode != string_append_segment) {
    report_gco_error(gco_error_modify, "modify_string");
    return record != nullptr ? *record : nullptr;
  }
  // A NULL string gives NULL with no report.
  if (record == nullptr || *record == nullptr) return nullptr;
  if (n < 0 || n > gco_int16_max || (*record)->segment_count >= gco_int16_max) {
    report_gco_error(gco_error_modify, "modify_string");
    return *record;
  }
  if (n > 0 && points == nullptr) {
    report_gco_error(gco_error_null, "modify_string");
    return *record;
  }
  // A failed append leaves the string as it was.
  if (!append_segment(*record, n, points)) report_gco_error(gco_error_allocation, "modify_string");
  return *record;
}

gco_string* modify_string(gco_string** record, int32_t mode, gco_string* const* source) {
  // Only '=' (replace by a copy) is taken by this overload.
  if (mode != '=') {
    report_gco_error(gco_error_modify, "modify_string");
    return record != nullptr ? *record : nullptr;
  }
  if (record == nullptr) {
    report_gco_error(gco_error_null, "modify_string");
    return nullptr;
  }
  if (check_object_type(3, source) != 0) {
    report_gco_error(gco_error_object_type, "modify_string");
    return *record;
  }
  // Copy first: the source may be the string itself.
  gco_string* copy = copy_string(source);
  if (copy == nullptr) {
    report_gco_error(gco_error_object_type, "modify_string");
    return *record;
  }
  // The old string is freed only after the copy succeeded; on any failure `*record` is kept as it
  // was.
  if (*record != nullptr) free_string(record);
  *record = copy;
  return copy;
}

void free_string(gco_string** record) {
  if (check_object_type(3, record) != 0) {
    report_gco_error(gco_error_object_type, "free_string");
    return;
  }
  free_segments(*record);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_string(gco_reader* r, gco_string** object) {
  auto fail = [] {
    msg_error("Error in creation of string object\n");
    return -1;
  };
  int32_t version = 0, segments = 0;
  if (gco_read_int(r, &version) != 0 || gco_read_int(r, &segments) != 0) return fail();
  // Only a single segment is accepted; any other count is reported together with its value.
  if (segments != 1) {
    msg_error("Error in string read for nsegs %d\n", segments);
    return fail();
  }
  int32_t n = 0;
  // Three doubles per point; the count is checked against its limit before any array is sized from
  // it.
  if (gco_read_int(r, &n) != 0 || !gco_payload_count_ok(r, n, gco_int16_max, 0, 3)) return fail();
  gco_array<double> points(3 * static_cast<std::size_t>(n));
  if (points.get() == nullptr) return fail();
  if (gco_read_doubles(r, points.get(), 3 * static_cast<std::size_t>(n), sizeof(double)) != 0) {
    return fail();
  }
  *object = create_string({{string_point_array, n, points.get()}, {string_end}});
  return *object != nullptr ? 0 : fail();
}

// ---------------------------------------------------------------------------------------
// Pcurve

namespace {

// The pointers are cleared, so a second release frees nothing.
void release_pcurve_arrays(pcurve* c) {
  gco_free(c->poles);
  gco_free(c->knots);
  c->poles = nullptr;
  c->knots = nullptr;
}

/// Codes 0 and -1 of every overload; NULL when memory cannot be had.
pcurve* basic_pcurve(int16_t code) {
  pcurve* c = new_gco_record<pcurve>(6, "create_pcurve");
  // Code 0 gives the zeroed record; only -1 adds the default poles.
  if (c == nullptr || code != -1) return c;
  // Four poles of four doubles each (x, y, z, w), 16 in all.
  c->poles = gco_copy_array(kDefaultPoles, 16);
  if (c->poles == nullptr) {
    report_gco_error(gco_error_allocation, "create_pcurve");
    gco_free(c);
    return nullptr;
  }
  c->form = 'z';
  c->degree = 2;
  c->pole_count = 4;
  return c;
}

/// A pcurve of the given form with its poles (the shared part of the fill codes), or
/// NULL after the error report.
pcurve* pcurve_with_poles(char form, int32_t degree, int32_t n, const double* poles,
                          int64_t knot_count, const double* knots) {
  // Degree 0 to 32767 and 1 to 32767 poles, since both are stored as int16.
  if (degree < 0 || degree > gco_int16_max || n < 1 || n > gco_int16_max) {
    report_gco_error(gco_error_create, "create_pcurve");
    return nullptr;
  }
  // Knots are needed only for the 'n' form with a positive knot count.
  if (poles == nullptr || (form == 'n' && knot_count > 0 && knots == nullptr)) {
    report_gco_error(gco_error_null, "create_pcurve");
    return nullptr;
  }
  pcurve* c = new_gco_record<pcurve>(6, "create_pcurve");
  if (c == nullptr) return nullptr;
  c->form = form;
  c->degree = static_cast<int16_t>(degree);
  c->pole_count = static_cast<int16_t>(n);
  c->poles = gco_copy_array(poles, 4 * static_cast<std::size_t>(n));
  // For 's' and 'z' no source knots are passed; the uniform overload fills `knots` afterwards.
  c->knots = gco_copy_array(form == 'n' ? knots : nullptr, static_cast<std::size_t>(knot_count));
  if (c->poles == nullptr || (knot_count > 0 && c->knots == nullptr)) {
    report_gco_error(gco_error_allocation, "create_pcurve");
    release_pcurve_arrays(c);
    gco_free(c);
    return nullptr;
  }
  return c;
}

/// Codes that an overload does not take: error 2 and the record as far as it is filled.
pcurve* unknown_pcurve_code() {
  pcurve* c = new_gco_record<pcurve>(6, "create_pcurve");
  if (c != nullptr) report_gco_error(gco_error_create, "create_pcurve");
  return c;
}

}  // namespace

pcurve* create_pcurve(int32_t code) {
  const int16_t c = static_cast<int16_t>(code);
  return c == 0 || c == -1 ? basic_pcurve(c) : unknown_pcurve_code();
}

pcurve* create_pcurve(int32_t code, int32_t degree, int32_t n, const double* poles) {
  const int16_t c16 = static_cast<int16_t>(code);
  if (c16 != pcurve_uniform_s && c16 != pcurve_uniform_z) return create_pcurve(code);
  // n + degree - 1 knots: degree 3 with 5 poles gives 7 knots and a range from 0 to 5 - 3 = 2.
  const int64_t knot_count = static_cast<int64_t>(n) + degree - 1;
  pcurve* c = pcurve_with_poles(c16 == pcurve_uniform_s ? 's' : 'z', degree, n, poles,
                                knot_count, nullptr);
  if (c == nullptr) return nullptr;
  make_uniform_knots(degree, n, c->knots);
  c->range_start = 0.0;
  c->range_end = static_cast<double>(n - degree);
  return c;
}

pcurve* create_pcurve(int32_t code, int32_t degree, int32_t n, const double* poles,
                      const double* knots, const double extra[3], int32_t range_given,
                      const double range[2], const int16_t flags[5]) {
  if (static_cast<int16_t>(code) != pcurve_nurbs) return create_pcurve(code);
  // `extra` and `flags` are always required, the range only when `range_given` is 1.
  if (extra == nullptr || flags == nullptr || (range_given == 1 && range == nullptr)) {
    report_gco_error(gco_error_null, "create_pcurve");
    return nullptr;
  }
  const int64_t knot_count = static_cast<int64_t>(n) + degree - 1;
  pcurve* c = pcurve_with_poles('n', degree, n, poles, knot_count, knots);
  if (c == nullptr) return nullptr;
  std::memcpy(c->extra, extra, sizeof c->extra);
  std::memcpy(c->flags, flags, sizeof c->flags);
  c->range_given = static_cast<int16_t>(range_given);
  if (range_given == 1) {
    c->range_start = range[0];
    c->range_end = range[1];
  } else if (knot_count > 0) {
    c->range_start = c->knots[0];
    c->range_end = c->knots[knot_count - 1];
  }
  return c;
}

pcurve* copy_pcurve(pcurve* const* record) {
  if (check_object_type(6, record) != 0) {
    report_gco_error(gco_error_object_type, "copy_pcurve");
    return nullptr;
  }
  pcurve* copy = nullptr;
  if (check_null_structure(6, record) == 0) {
    copy = create_pcurve(0);
  } else {
    const pcurve* c = *record;
    switch (c->form) {
      case 's':
        // Uniform copies rebuild their knots from degree and pole count instead of copying them.
        copy = create_pcurve(pcurve_uniform_s, c->degree, c->pole_count, c->poles);
        break;
      case 'z':
        copy = create_pcurve(pcurve_uniform_z, c->degree, c->pole_count, c->poles);
        break;
      case 'n': {
        const double range[2] = {c->range_start, c->range_end};
        copy = create_pcurve(pcurve_nurbs, c->degree, c->pole_count, c->poles, c->knots, c->extra,
                             c->range_given, range, c->flags);
        break;
      }
      default:
        report_gco_error(gco_error_copy, "copy_pcurve");
        return nullptr;
    }
  }
  if (copy == nullptr) report_gco_error(gco_error_object_type, "copy_pcurve");
  return copy;
}

void free_pcurve(pcurve** record) {
  if (check_object_type(6, record) != 0) {
    report_gco_error(gco_error_object_type, "free_pcurve");
    return;
  }
  release_pcurve_arrays(*record);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_pcurve(gco_reader* r, pcurve** object) {
  auto fail = [] {
    msg_error("Error in creation of pcurve object\n");
    return -1;
  };
  int32_t version = 0, form = 0, degree = 0, n = 0;
  if (gco_read_int(r, &version) != 0 || gco_read_int(r, &form) != 0 ||
      gco_read_int(r, &degree) != 0 || gco_read_int(r, &n) != 0) {
    return fail();
  }
  // The same limits as in pcurve_with_poles are checked before the pole array is sized from the
  // file's count.
  if (degree < 0 || degree > gco_int16_max || n < 1 ||
      !gco_payload_count_ok(r, n, gco_int16_max, 0, 4)) {
    return fail();
  }
  gco_array<double> poles(4 * static_cast<std::size_t>(n));
  if (poles.get() == nullptr ||
      gco_read_doubles(r, poles.get(), 4 * static_cast<std::size_t>(n), sizeof(double)) != 0) {
    return fail();
  }
  // The uniform forms read no knots or any further values.
  if (form == 's' || form == 'z') {
    *object = create_pcurve(form == 's' ? pcurve_uniform_s : pcurve_uniform_z, degree, n, poles.get());
    return *object != nullptr ? 0 : fail();
  }
  // Any other form letter fails only after its poles have been read.
  if (form != 'n') return fail();
  const int64_t knot_count = static_cast<int64_t>(n) + degree - 1;
  if (!gco_payload_count_ok(r, knot_count, gco_int32_max, 0, 1)) return fail();
  gco_array<double> knots(static_cast<std::size_t>(knot_count));
  if (knots.get() == nullptr ||
      gco_read_doubles(r, knots.get(), static_cast<std::size_t>(knot_count), sizeof(double)) != 0) {
    return fail();
  }
  double extra[3] = {0, 0, 0};
  double range[2] = {0, 0};
  int32_t range_given = 0;
  int32_t flags[5] = {};
  if (gco_read_point3(r, &extra[0], &extra[1], &extra[2]) != 0 ||
      gco_read_int(r, &range_given) != 0 || gco_read_double(r, &range[0]) != 0 ||
      gco_read_double(r, &range[1]) != 0 || gco_read_ints(r, flags, 5, sizeof(int32_t)) != 0) {
    return fail();
  }
  int16_t kept[5];
  // The flags are read as int32 and narrowed to int16, which keeps the low 16 bits: 70000 becomes
  // 4464.
  for (int k = 0; k < 5; ++k) kept[k] = static_cast<int16_t>(flags[k]);
  *object = create_pcurve(pcurve_nurbs, degree, n, poles.get(), knots.get(), extra, range_given,
                          range, kept);
  return *object != nullptr ? 0 : fail();
}
