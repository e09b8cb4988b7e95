// The free-form surface (psurface).
#include "gco/psurface.h"

#include <cstring>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

/// The poles of the default psurface: the default pcurve's poles, then the same at z = 1.
constexpr double kDefaultPoles[32] = {0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, -1, 0, 1,
                                      0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, -1, 1, 1};

// Row 0 points at the start of the one pole block, so freeing it frees every pole before the row
// array goes; the pointers are then cleared so the record keeps no freed arrays.
void release_psurface_arrays(psurface* s) {
  if (s->pole_rows != nullptr) gco_free(s->pole_rows[0]);
  gco_free(s->pole_rows);
  gco_free(s->u_knots);
  gco_free(s->v_knots);
  s->pole_rows = nullptr;
  s->u_knots = s->v_knots = nullptr;
}

/// Sets the counts and copies the poles into a new block with its row pointers: false
/// when memory cannot be had.
bool take_poles(psurface* s, int32_t u_count, int32_t v_count, const double* poles) {
  // Each pole is four doubles (x, y, z, w); for the default 4 by 2 surface a row is 16 values and
  // the block 32, the length of kDefaultPoles.
  const std::size_t per_row = 4 * static_cast<std::size_t>(u_count);
  double* block = gco_copy_array(poles, per_row * static_cast<std::size_t>(v_count));
  // The row array is only tried once the block exists, and a failure of either frees the block and
  // leaves every field of the record untouched.
  auto** rows = block != nullptr ? gco_new_array<double*>(static_cast<std::size_t>(v_count)) : nullptr;
  if (rows == nullptr) {
    gco_free(block);
    return false;
  }
  // Row k starts k rows of values into the block; in the default surface row 1 starts at value 16,
  // the poles at z = 1.
  for (int32_t k = 0; k < v_count; ++k) rows[k] = block + per_row * static_cast<std::size_t>(k);
  // The narrowing keeps the value because callers pass counts already held to 1 to 32767 by
  // in_range, or the constants 4 and 2.
  s->u_count = static_cast<int16_t>(u_count);
  s->v_count = static_cast<int16_t>(v_count);
  s->pole_rows = rows;
  return true;
}

// Code 0 returns the record as new_gco_record made it, with form 0 and no arrays; only code -1
// fills in the default surface.
psurface* basic_psurface(int16_t code) {
  psurface* s = new_gco_record<psurface>(7, "create_psurface");
  if (s == nullptr || code != -1) return s;
  if (!take_poles(s, 4, 2, kDefaultPoles)) {
    report_gco_error(gco_error_allocation, "create_psurface");
    gco_free(s);
    return nullptr;
  }
  s->form = 'z';
  s->u_degree = 3;
  s->v_degree = 1;
  return s;
}

// Counts must be at least 1, so a surface always has a pole and a row; the upper bound keeps the
// later int16 casts lossless.
bool in_range(int32_t degree, int32_t count) {
  return degree >= 0 && degree <= gco_int16_max && count >= 1 && count <= gco_int16_max;
}

/// The shared part of the fill codes, or NULL after the error report.
psurface* psurface_with_poles(char form, int32_t u_degree, int32_t v_degree, int32_t u_count,
                              int32_t v_count, const double* poles, double value) {
  // Checked before anything is allocated, so a rejected degree or count leaves nothing to free.
  if (!in_range(u_degree, u_count) || !in_range(v_degree, v_count)) {
    report_gco_error(gco_error_create, "create_psurface");
    return nullptr;
  }
  if (poles == nullptr) {
    report_gco_error(gco_error_null, "create_psurface");
    return nullptr;
  }
  psurface* s = new_gco_record<psurface>(7, "create_psurface");
  if (s == nullptr) return nullptr;
  if (!take_poles(s, u_count, v_count, poles)) {
    report_gco_error(gco_error_allocation, "create_psurface");
    gco_free(s);
    return nullptr;
  }
  s->form = form;
  s->u_degree = static_cast<int16_t>(u_degree);
  s->v_degree = static_cast<int16_t>(v_degree);
  s->value = value;
  return s;
}

}  // namespace

// The code is cut to int16 first, so 65536 acts as 0 and gives an empty record; any other code
// still returns a new empty record, after reporting the create error.
psurface* create_psurface(int32_t code) {
  const int16_t c = static_cast<int16_t>(code);
  if (c == 0 || c == -1) return basic_psurface(c);
  psurface* s = new_gco_record<psurface>(7, "create_psurface");
  if (s != nullptr) report_gco_error(gco_error_create, "create_psurface");
  return s;
}

psurface* create_psurface(int32_t code, int32_t u_degree, int32_t v_degree, int32_t u_count,
                          int32_t v_count, const double* poles, double value) {
  const int16_t c = static_cast<int16_t>(code);
  // Codes other than 800 and 801 go to the one-argument form, which handles 0 and -1 and reports
  // the rest.
  if (c != psurface_uniform_s && c != psurface_uniform_z) return create_psurface(code);
  return psurface_with_poles(c == psurface_uniform_s ? 's' : 'z', u_degree, v_degree, u_count,
                             v_count, poles, value);
}

psurface* create_psurface(int32_t code, int32_t u_degree, int32_t v_degree, int32_t u_count,
                          int32_t v_count, const double* poles, double value,
                          const double* u_knots, const double* v_knots, const double extra[3],
                          const int16_t flags[7]) {
  if (static_cast<int16_t>(code) != psurface_nurbs) return create_psurface(code);
  // Knot counts are formed in 64 bits so extreme int32 inputs cannot overflow; 4 poles of degree 3
  // need 6 knots, while 1 pole of degree 0 needs none and may come with NULL knots.
  const int64_t u_knot_count = static_cast<int64_t>(u_count) + u_degree - 1;
  const int64_t v_knot_count = static_cast<int64_t>(v_count) + v_degree - 1;
  // Every pointer is checked before the poles are copied, so these failures have nothing to undo.
  if (extra == nullptr || flags == nullptr || (u_knot_count > 0 && u_knots == nullptr) ||
      (v_knot_count > 0 && v_knots == nullptr)) {
    report_gco_error(gco_error_null, "create_psurface");
    return nullptr;
  }
  psurface* s = psurface_with_poles('n', u_degree, v_degree, u_count, v_count, poles, value);
  if (s == nullptr) return nullptr;
  s->u_knots = gco_copy_array(u_knots, static_cast<std::size_t>(u_knot_count));
  s->v_knots = gco_copy_array(v_knots, static_cast<std::size_t>(v_knot_count));
  // A NULL copy only counts as a failure when knots were expected.
  if ((u_knot_count > 0 && s->u_knots == nullptr) || (v_knot_count > 0 && s->v_knots == nullptr)) {
    report_gco_error(gco_error_allocation, "create_psurface");
    // Frees the poles and whichever knot vector was copied before the record itself.
    release_psurface_arrays(s);
    gco_free(s);
    return nullptr;
  }
  std::memcpy(s->extra, extra, sizeof s->extra);
  std::memcpy(s->flags, flags, sizeof s->flags);
  return s;
}

// The copy is made through the create routines, so it gets new arrays and passes the same range
// checks as a new surface.
psurface* copy_psurface(psurface* const* record) {
  if (check_object_type(7, record) != 0) {
    report_gco_error(gco_error_object_type, "copy_psurface");
    return nullptr;
  }
  psurface* copy = nullptr;
  if (check_null_structure(7, record) == 0) {
    copy = create_psurface(0);
  } else {
    const psurface* s = *record;
    if (s->form != 's' && s->form != 'z' && s->form != 'n') {
      report_gco_error(gco_error_copy, "copy_psurface");
      return nullptr;
    }
    // Negative counts are clamped to 0, so no row is read.
    const std::size_t per_row = 4 * static_cast<std::size_t>(s->u_count > 0 ? s->u_count : 0);
    const std::size_t rows = static_cast<std::size_t>(s->v_count > 0 ? s->v_count : 0);
    // Rows may lie anywhere in memory, while the create routines take all poles as one run, row by
    // row, so the rows are gathered here.
    gco_array<double> poles(per_row * rows);
    if (poles.get() == nullptr) {
      report_gco_error(gco_error_allocation, "copy_psurface");
      return nullptr;
    }
    for (std::size_t k = 0; k < rows; ++k) {
      std::memcpy(poles.get() + k * per_row, s->pole_rows[k], per_row * sizeof(double));
    }
    if (s->form == 'n') {
      copy = create_psurface(psurface_nurbs, s->u_degree, s->v_degree, s->u_count, s->v_count,
                             poles.get(), s->value, s->u_knots, s->v_knots, s->extra, s->flags);
    } else {
      copy = create_psurface(s->form == 's' ? psurface_uniform_s : psurface_uniform_z,
                             s->u_degree, s->v_degree, s->u_count, s->v_count, poles.get(),
                             s->value);
    }
  }
  // A create failure is reported again here, after the create routine's own report.
  if (copy == nullptr) report_gco_error(gco_error_object_type, "copy_psurface");
  return copy;
}

void free_psurface(psurface** record) {
  if (check_object_type(7, record) != 0) {
    report_gco_error(gco_error_object_type, "free_psurface");
    return;
  }
  // Releasing the arrays first is needed because they are reached only through the record.
  release_psurface_arrays(*record);
  gco_free(*record);
  *record = nullptr;
}

// *object is written only by a create call, so an early failure leaves it as the caller had it.
int32_t get_psurface(gco_reader* r, psurface** object) {
  auto fail = [] {
    msg_error("Error in creation of psurface object\n");
    return -1;
  };
  int32_t version = 0, form = 0, u_degree = 0, v_degree = 0, u_count = 0, v_count = 0;
  double value = 0;
  if (gco_read_int(r, &version) != 0 || gco_read_int(r, &form) != 0 ||
      gco_read_int(r, &u_degree) != 0 || gco_read_int(r, &v_degree) != 0 ||
      gco_read_int(r, &u_count) != 0 || gco_read_int(r, &v_count) != 0 ||
      gco_read_double(r, &value) != 0) {
    return fail();
  }
  // With both counts at most 32767 the pole count is at most 1,073,676,289, which fits in int32.
  if (!in_range(u_degree, u_count) || !in_range(v_degree, v_count)) return fail();
  const int64_t pole_count = static_cast<int64_t>(u_count) * v_count;
  // The count is checked against the reader before the buffer is allocated.
  if (!gco_payload_count_ok(r, pole_count, gco_int32_max, 0, 4)) return fail();
  const std::size_t pole_values = 4 * static_cast<std::size_t>(pole_count);
  gco_array<double> poles(pole_values);
  if (poles.get() == nullptr || gco_read_doubles(r, poles.get(), pole_values, sizeof(double)) != 0) {
    return fail();
  }
  // The form is read as an int and compared with the letter codes.
  if (form == 's' || form == 'z') {
    *object = create_psurface(form == 's' ? psurface_uniform_s : psurface_uniform_z, u_degree,
                              v_degree, u_count, v_count, poles.get(), value);
    return *object != nullptr ? 0 : fail();
  }
  // A form other than 's', 'z' or 'n' fails only after its poles have been read.
  if (form != 'n') return fail();
  const int64_t u_knot_count = static_cast<int64_t>(u_count) + u_degree - 1;
  const int64_t v_knot_count = static_cast<int64_t>(v_count) + v_degree - 1;
  if (!gco_payload_count_ok(r, u_knot_count + v_knot_count, gco_int32_max, 0, 1)) return fail();
  gco_array<double> u_knots(static_cast<std::size_t>(u_knot_count));
  gco_array<double> v_knots(static_cast<std::size_t>(v_knot_count));
  double extra[3] = {0, 0, 0};
  int32_t flags[7] = {};
  if (u_knots.get() == nullptr || v_knots.get() == nullptr ||
      gco_read_doubles(r, u_knots.get(), static_cast<std::size_t>(u_knot_count), sizeof(double)) != 0 ||
      gco_read_doubles(r, v_knots.get(), static_cast<std::size_t>(v_knot_count), sizeof(double)) != 0 ||
      gco_read_point3(r, &extra[0], &extra[1], &extra[2]) != 0 ||
      gco_read_ints(r, flags, 7, sizeof(int32_t)) != 0) {
    return fail();
  }
  // Flags are read as int32 and cut to int16, so 65537 is kept as 1.
  int16_t kept[7];
  for (int k = 0; k < 7; ++k) kept[k] = static_cast<int16_t>(flags[k]);
  *object = create_psurface(psurface_nurbs, u_degree, v_degree, u_count, v_count, poles.get(),
                            value, u_knots.get(), v_knots.get(), extra, kept);
  return *object != nullptr ? 0 : fail();
}
