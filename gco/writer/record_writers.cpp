// Payload writers and comparisons of the geometry records.
#include "gco/writer/record_writers.h"
#include "gco/writer/annotation_writers.h"

#include <cmath>
#include <cstring>

#include "gco/analytic_surfaces.h"
#include "gco/brep.h"
#include "gco/composites.h"
#include "gco/curves.h"
#include "gco/facet_solids.h"
#include "gco/generator.h"
#include "gco/psol.h"
#include "gco/psurface.h"
#include "gco/record_schema.h"
#include "gco/swept_surfaces.h"
#include "gco/writer/record_schema_writer.h"

namespace {

// ---------------------------------------------------------------------------------------
// Writers

bool write_point(gco_value_writer& w, const point* p) {
  // Returns false on a null record before anything is written, so the writer never gets a partial
  // point; the leading 1 is the record version, and every writer below starts its payload the same
  // way.
  if (p == nullptr) return false;
  w.put_int(1);
  w.put_double(p->x);
  w.put_double(p->y);
  w.put_double(p->z);
  return true;
}

// After the version comes the form as an unsigned byte widened to int, so a form above 127 is
// written as a positive number rather than a negative one; the payload then holds the centre, the
// five shape values and the nine matrix values.
bool write_conic(gco_value_writer& w, const conic* c) {
  if (c == nullptr) return false;
  w.put_int(1);
  w.put_int(static_cast<unsigned char>(c->form));
  put3(w, c->centre);
  for (double d : {c->d1, c->d2, c->d3, c->d4, c->d5}) w.put_double(d);
  put_doubles(w, c->matrix, 9);
  return true;
}

// The payload carries exactly one segment, so any other segment count is refused; the second fixed
// 1 stands for that single segment, and the points follow as three doubles each, for example 4
// points giving 12 doubles.
bool write_string(gco_value_writer& w, const gco_string* s) {
  if (s == nullptr || s->segment_count != 1 || s->segments == nullptr) return false;
  const string_segment& segment = s->segments[0];
  w.put_int(1);
  w.put_int(1);
  w.put_int(segment.point_count);
  put_doubles(w, segment.points, 3 * static_cast<int64_t>(segment.point_count));
  return true;
}

// Only forms 'n', 's' and 'z' are accepted; each pole takes four doubles, so 5 poles write 20
// values.
bool write_pcurve(gco_value_writer& w, const pcurve* c) {
  if (c == nullptr || (c->form != 'n' && c->form != 's' && c->form != 'z') || c->poles == nullptr) {
    return false;
  }
  w.put_int(1);
  w.put_int(c->form);
  w.put_int(c->degree);
  w.put_int(c->pole_count);
  put_doubles(w, c->poles, 4 * static_cast<int64_t>(c->pole_count));
  // Forms 's' and 'z' end after the poles; only form 'n' goes on with knots, the extra triple, the
  // range and the flags.
  if (c->form != 'n') return true;
  // The knot count is pole count plus degree minus one, for example 5 poles of degree 3 giving 7
  // knots; a count of 0 or below writes no knots and needs no array.
  const int64_t knots = static_cast<int64_t>(c->pole_count) + c->degree - 1;
  if (knots > 0 && c->knots == nullptr) return false;
  put_doubles(w, c->knots, knots);
  put3(w, c->extra);
  w.put_int(c->range_given);
  w.put_double(c->range_start);
  w.put_double(c->range_end);
  for (int16_t flag : c->flags) w.put_int(flag);
  return true;
}

// Poles are stored as v_count rows, each holding u_count poles of four doubles, written row after
// row, so a 3 by 2 grid writes 2 rows of 12 values.
bool write_psurface(gco_value_writer& w, const psurface* s) {
  if (s == nullptr || (s->form != 'n' && s->form != 's' && s->form != 'z') || s->pole_rows == nullptr) {
    return false;
  }
  w.put_int(1);
  w.put_int(s->form);
  w.put_int(s->u_degree);
  w.put_int(s->v_degree);
  w.put_int(s->u_count);
  w.put_int(s->v_count);
  w.put_double(s->value);
  for (int32_t k = 0; k < s->v_count; ++k) put_doubles(w, s->pole_rows[k], 4 * static_cast<int64_t>(s->u_count));
  // As with pcurves, only form 'n' carries the two knot vectors, the extra triple and the flags.
  if (s->form != 'n') return true;
  // Each direction has count plus degree minus one knots, for example u_count 4 and u_degree 2
  // giving 5 u knots.
  const int64_t u = static_cast<int64_t>(s->u_count) + s->u_degree - 1;
  const int64_t v = static_cast<int64_t>(s->v_count) + s->v_degree - 1;
  if ((u > 0 && s->u_knots == nullptr) || (v > 0 && s->v_knots == nullptr)) return false;
  put_doubles(w, s->u_knots, u);
  put_doubles(w, s->v_knots, v);
  put3(w, s->extra);
  for (int16_t flag : s->flags) w.put_int(flag);
  return true;
}

// The generator writes its own version and kind, and then the nested object writes its own version
// 1 as part of its payload; an unknown kind returns false after the kind is already written.
bool write_generator(gco_value_writer& w, const generator* g) {
  if (g == nullptr || g->object == nullptr) return false;
  w.put_int(1);
  w.put_int(g->kind);
  switch (g->kind) {
    case generator_point: return write_point(w, static_cast<const point*>(g->object));
    case generator_conic: return write_conic(w, static_cast<const conic*>(g->object));
    case generator_string: return write_string(w, static_cast<const gco_string*>(g->object));
    case generator_pcurve: return write_pcurve(w, static_cast<const pcurve*>(g->object));
    case generator_psurface: return write_psurface(w, static_cast<const psurface*>(g->object));
    default: return false;
  }
}

// The two generators are joined with &&, so when the first fails the second is not written and the
// writer is left holding a partial payload.
bool write_tcylinder(gco_value_writer& w, const tcylinder* t) {
  if (t == nullptr) return false;
  w.put_int(1);
  w.put_double(t->start);
  w.put_double(t->end);
  return write_generator(w, t->first) && write_generator(w, t->second);
}

// The axis must be a one-segment string, since write_string refuses any other; it is written
// before the range and the profile generator.
bool write_srevolution(gco_value_writer& w, const srevolution* v) {
  if (v == nullptr) return false;
  w.put_int(1);
  if (!write_string(w, v->axis)) return false;
  w.put_double(v->start);
  w.put_double(v->end);
  return write_generator(w, v->profile);
}

// Exactly two generators are read from the array; the string and both generators are chained with
// &&, so writing stops at the first one that fails.
bool write_rsurface(gco_value_writer& w, const rsurface* u) {
  if (u == nullptr || u->generators == nullptr) return false;
  w.put_int(1);
  w.put_int(u->number1);
  w.put_int(u->number2);
  w.put_double(u->real1);
  w.put_double(u->real2);
  return write_string(w, u->string) && write_generator(w, u->generators[0]) &&
         write_generator(w, u->generators[1]);
}

/// The plane's values (the payload after its record version; a psol of kind 10 holds them
/// alone).
bool write_plane_values(gco_value_writer& w, const plane* p) {
  // Writes the four plane coefficients, then origin, x direction and y direction, which makes 13
  // doubles in all with no version in front.
  if (p == nullptr) return false;
  for (double v : {p->a, p->b, p->c, p->d}) w.put_double(v);
  put3(w, p->origin);
  put3(w, p->x_direction);
  put3(w, p->y_direction);
  return true;
}

// Adds the record version in front of the bare values, which is the only difference from what a
// psol of kind 10 stores.
bool write_plane(gco_value_writer& w, const plane* p) {
  if (p == nullptr) return false;
  w.put_int(1);
  return write_plane_values(w, p);
}

/// The four analytic solids: version, the leading values, then the frame.
template <class T>
bool write_solid(gco_value_writer& w, const T* s, std::initializer_list<double> leading) {
  // Every analytic solid type passed in must have origin, ref_direction and axis members; the
  // leading list holds one value for cylinder and sphere and two for cone and torus.
  if (s == nullptr) return false;
  w.put_int(1);
  for (double v : leading) w.put_double(v);
  put3(w, s->origin);
  put3(w, s->ref_direction);
  put3(w, s->axis);
  return true;
}

// The item array may be null only when the count is 0 or below, because put_ints reads nothing for
// such counts.
bool write_vertex(gco_value_writer& w, const vertex* v) {
  if (v == nullptr || (v->count > 0 && v->items == nullptr)) return false;
  w.put_int(1);
  put3(w, v->position);
  w.put_int(v->value);
  w.put_int(v->count);
  put_ints(w, v->items, v->count);
  return true;
}

// Vertices, links and reserved values are written with fixed lengths of 2, 2 and 4, whatever
// vertex_count holds.
bool write_edge(gco_value_writer& w, const edge* e) {
  if (e == nullptr) return false;
  w.put_int(1);
  w.put_int(e->value);
  w.put_int(e->vertex_count);
  put_ints(w, e->vertices, 2);
  put_ints(w, e->links, 2);
  put_ints(w, e->reserved, 4);
  return true;
}

// A face with no loops still writes a 0 flag for pcurves and the tail, so its payload keeps the
// same shape as a face with loops.
bool write_face(gco_value_writer& w, const face* f) {
  if (f == nullptr) return false;
  w.put_int(1);
  w.put_int(f->value1);
  w.put_int(f->value2);
  w.put_int(f->loop_count);
  if (f->loop_count <= 0) {
    w.put_int(0);
    w.put_int(f->tail);
    // A negative loop count is written as it stands, but the call reports failure; only a count of
    // exactly 0 succeeds.
    return f->loop_count == 0;
  }
  if (f->loop_sizes == nullptr) return false;
  // The number of edge uses is the sum of the loop sizes, for example sizes {3, 4} giving 7 uses,
  // and this sum must not exceed use_count.
  int64_t uses = 0;
  for (int32_t k = 0; k < f->loop_count; ++k) uses += f->loop_sizes[k];
  if (uses > f->use_count) return false;
  int64_t with_pcurve = 0;
  for (int64_t k = 0; k < uses; ++k) with_pcurve += f->pcurves[k] != nullptr;
  // Pcurves are counted over the uses only; the payload stores a single flag for them, so a face
  // where some uses have pcurves and others do not cannot be written.
  if (with_pcurve != 0 && with_pcurve != uses) return false;  // the payload has all or none
  put_ints(w, f->loop_sizes, f->loop_count);
  put_ints(w, f->edges, uses);
  put_ints(w, f->senses, uses);
  w.put_int(with_pcurve != 0 ? 1 : 0);
  // When the flag is 1, one pcurve follows per use, each with its own version, in the same order
  // as the edges.
  for (int64_t k = 0; k < with_pcurve; ++k) {
    if (!write_pcurve(w, f->pcurves[k])) return false;
  }
  w.put_int(f->tail);
  return true;
}

// A null brep writes version, variant 0 and shell count 0 and succeeds; a non-null brep with no
// shells writes the same shape but returns false.
bool write_brep(gco_value_writer& w, const brep* b) {
  w.put_int(1);
  if (b == nullptr || b->shell_count <= 0) {
    w.put_int(b != nullptr ? b->variant : 0);
    w.put_int(0);
    return b == nullptr;
  }
  w.put_int(b->variant);
  w.put_int(b->shell_count);
  int64_t faces = 0;
  // The face index count is the sum of the shell sizes, for example shells {6, 4} giving 10 face
  // indices after the sizes.
  for (int32_t k = 0; k < b->shell_count; ++k) faces += b->shell_sizes[k];
  put_ints(w, b->shell_sizes, b->shell_count);
  put_ints(w, b->faces, faces);
  return true;
}

/// The loops of one facet face (n and n indices each).
bool write_loops(gco_value_writer& w, const int32_t* loops, int32_t loop_count) {
  // Loops are stored flat: each loop's size is followed by that many indices, so {3, 0, 1, 2, 4,
  // 5, 6, 7, 8} holds a triangle and then a quad, and `at` moves 4 places and then 5.
  if (loop_count > 0 && loops == nullptr) return false;
  int64_t at = 0;
  for (int32_t k = 0; k < loop_count; ++k) {
    const int32_t n = loops[at];
    w.put_int(n);
    put_ints(w, loops + at + 1, n);
    at += 1 + static_cast<int64_t>(n);
  }
  return true;
}

bool write_detail(gco_value_writer& w, const detail* d) {
  // A null detail is written as version and the marker -1 in place of a member count, and it still
  // succeeds.
  w.put_int(1);
  if (d == nullptr) {
    w.put_int(-1);
    return true;
  }
  w.put_int(d->member_count);
  put_ints(w, d->members, d->member_count);
  return true;
}

// As with details, a null ditto writes the marker -1 where the reference would be; otherwise the
// reference, one value and 12 matrix doubles follow.
bool write_ditto(gco_value_writer& w, const ditto* d) {
  w.put_int(1);
  if (d == nullptr) {
    w.put_int(-1);
    return true;
  }
  w.put_int(d->reference);
  w.put_double(d->value);
  put_doubles(w, d->matrix, 12);
  return true;
}

/// Adapts a typed writer to the table's signature.
template <class T, auto Writer>
bool payload_of(gco_value_writer& w, const void* object) {
  // The template argument fixes both the pointer type to cast to and the typed writer, so each
  // table entry is a plain function with the shared signature.
  return Writer(w, static_cast<const T*>(object));
}

// Null is refused before the dereference; the version comes from the default argument declared for
// write_fsol_payload.
bool fsol_payload(gco_value_writer& w, const void* object) {
  return object != nullptr && write_fsol_payload(w, *static_cast<const fsol*>(object));
}
bool fsol2_payload(gco_value_writer& w, const void* object) {
  return object != nullptr && write_fsol2_payload(w, *static_cast<const fsol2*>(object));
}
bool psol_payload(gco_value_writer& w, const void* object) {
  return object != nullptr && write_psol_payload(w, *static_cast<const psol*>(object));
}
bool csol_payload(gco_value_writer& w, const void* object) {
  return object != nullptr && write_csol_payload(w, *static_cast<const csol*>(object));
}
// The solid adapters cast first and test for null before reading any field for the leading list.
bool cylinder_payload(gco_value_writer& w, const void* object) {
  const auto* s = static_cast<const cylinder*>(object);
  return s != nullptr && write_solid(w, s, {s->radius});
}
bool cone_payload(gco_value_writer& w, const void* object) {
  const auto* s = static_cast<const cone*>(object);
  return s != nullptr && write_solid(w, s, {s->radius, s->angle});
}
bool sphere_payload(gco_value_writer& w, const void* object) {
  const auto* s = static_cast<const sphere*>(object);
  return s != nullptr && write_solid(w, s, {s->radius});
}
bool torus_payload(gco_value_writer& w, const void* object) {
  const auto* s = static_cast<const torus*>(object);
  return s != nullptr && write_solid(w, s, {s->major_radius, s->minor_radius});
}

// ---------------------------------------------------------------------------------------
// Comparison

/// Collects the first difference between two records.
class comparer {
 public:
  // Holds an optional string for the reason and a flag that stays false once any check has failed.
  explicit comparer(std::string* why) : why_(why) {}
  bool ok() const { return ok_; }

  // Only the first failure is recorded, so later checks cannot overwrite the reason that was found
  // first.
  void fail(const std::string& what) {
    if (ok_ && why_ != nullptr) *why_ = what;
    ok_ = false;
  }
  // Values are widened to int64_t so that int32_t counts, int16_t flags and chars can all go
  // through the same check; the message shows both values, for example "kind 3 vs 5".
  void value(const char* what, int64_t a, int64_t b) {
    if (a != b) fail(std::string(what) + " " + std::to_string(a) + " vs " + std::to_string(b));
  }
  /// Doubles bit for bit (every NaN equals every NaN).
  void exact(const char* what, const double* a, const double* b, int64_t n) {
    // Comparing the bytes treats +0.0 and -0.0 as different; the NaN test before it makes NaNs
    // with different payloads count as equal. The loop stops at the first mismatch and names its
    // index.
    for (int64_t k = 0; ok_ && k < n; ++k) {
      if (std::isnan(a[k]) && std::isnan(b[k])) continue;
      if (std::memcmp(&a[k], &b[k], sizeof(double)) != 0) fail(std::string(what) + " " + std::to_string(k));
    }
  }
  /// Doubles within 1e-12 (directions a reader makes again).
  void near(const char* what, const double* a, const double* b, int64_t n) {
    for (int64_t k = 0; ok_ && k < n; ++k) {
      // Written as a negated <= so that a NaN on either side counts as a difference.
      if (!(std::fabs(a[k] - b[k]) <= 1e-12)) fail(std::string(what) + " " + std::to_string(k));
    }
  }
  void ints(const char* what, const int32_t* a, const int32_t* b, int64_t n) {
    // A count of 0 or below compares nothing, so null arrays are accepted for empty runs; for a
    // positive count a null array matches only another null array.
    if (n <= 0) return;
    if (a == nullptr || b == nullptr) {
      if (a != b) fail(std::string(what) + " present");
      return;
    }
    for (int64_t k = 0; ok_ && k < n; ++k) {
      if (a[k] != b[k]) fail(std::string(what) + " " + std::to_string(k));
    }
  }
  /// Both present or both absent; true when both are present.
  bool both(const char* what, const void* a, const void* b) {
    // Returns false after a mismatch and also when both are null, so callers only go on to read
    // fields when both sides are present.
    if ((a == nullptr) != (b == nullptr)) fail(std::string(what) + " present");
    return ok_ && a != nullptr;
  }

 private:
  // May be null, in which case failures only clear the flag.
  std::string* why_;
  bool ok_ = true;
};

// Declared here because compare_generator and the face and psol cases call it recursively on
// nested records.
void compare_record(int32_t type, const void* a, const void* b, comparer& c);

void compare_string(const gco_string* a, const gco_string* b, comparer& c) {
  // Segments are compared only after both sides are present and their counts agree, so indexing b
  // up to a's count stays within b's segments.
  if (!c.both("string", a, b)) return;
  c.value("segment count", a->segment_count, b->segment_count);
  for (int32_t k = 0; c.ok() && k < a->segment_count; ++k) {
    const string_segment& x = a->segments[k];
    const string_segment& y = b->segments[k];
    c.value("point count", x.point_count, y.point_count);
    // The point count has just been checked to match, so a's count gives the length for both
    // arrays.
    if (c.ok() && c.both("points", x.points, y.points)) c.exact("points", x.points, y.points, 3 * x.point_count);
  }
}

void compare_generator(const generator* a, const generator* b, comparer& c) {
  if (!c.both("generator", a, b)) return;
  c.value("kind", a->kind, b->kind);
  // The kind doubles as the record type for the nested object, for example a generator of kind 6
  // is compared as a pcurve.
  if (c.ok() && c.both("generator object", a->object, b->object)) compare_record(a->kind, a->object, b->object, c);
}

template <class T>
void compare_frame(const T* a, const T* b, comparer& c) {
  // The origin must match exactly, while the two directions only need to be within 1e-12, since a
  // reader scales them to unit length again.
  c.exact("origin", a->origin, b->origin, 3);
  c.near("reference direction", a->ref_direction, b->ref_direction, 3);
  c.near("axis", a->axis, b->axis, 3);
}

template <class T>
void compare_radius_frame(const T* a, const T* b, comparer& c) {
  c.exact("radius", &a->radius, &b->radius, 1);
  compare_frame(a, b, c);
}

// Walks the flat loop layout by a's sizes; each size is checked first, and a mismatch stops the
// loop through c.ok() before the sizes can drift apart.
void compare_loops(const int32_t* a, const int32_t* b, int32_t loop_count, comparer& c) {
  if (!c.both("loops", a, b)) return;
  int64_t at = 0;
  for (int32_t k = 0; c.ok() && k < loop_count; ++k) {
    c.value("loop size", a[at], b[at]);
    c.ints("loop", a + at + 1, b + at + 1, a[at]);
    at += 1 + static_cast<int64_t>(a[at]);
  }
}

// Each case casts both sides to the record type that belongs to its type number and checks the
// fields in payload order; every check returns at once after the first failure.
void compare_record(int32_t type, const void* x, const void* y, comparer& c) {
  switch (type) {
    case 1: {
      const auto *a = static_cast<const point*>(x), *b = static_cast<const point*>(y);
      c.exact("point", &a->x, &b->x, 1);
      c.exact("point", &a->y, &b->y, 1);
      c.exact("point", &a->z, &b->z, 1);
      break;
    }
    case 2: {
      const auto *a = static_cast<const conic*>(x), *b = static_cast<const conic*>(y);
      c.value("form", a->form, b->form);
      c.exact("centre", a->centre, b->centre, 3);
      const double da[5] = {a->d1, a->d2, a->d3, a->d4, a->d5};
      const double db[5] = {b->d1, b->d2, b->d3, b->d4, b->d5};
      c.exact("shape", da, db, 5);
      // The matrix is compared within tolerance, like the frame directions of the solids.
      c.near("matrix", a->matrix, b->matrix, 9);
      break;
    }
    case 3:
      compare_string(static_cast<const gco_string*>(x), static_cast<const gco_string*>(y), c);
      break;
    case 6: {
      const auto *a = static_cast<const pcurve*>(x), *b = static_cast<const pcurve*>(y);
      c.value("form", a->form, b->form);
      c.value("degree", a->degree, b->degree);
      c.value("pole count", a->pole_count, b->pole_count);
      // The counts must agree before any array is read, because a's counts give the lengths for
      // b's arrays as well.
      if (!c.ok()) break;
      if (c.both("poles", a->poles, b->poles)) c.exact("poles", a->poles, b->poles, 4 * a->pole_count);
      // Knots are compared for every form whenever the count is positive, including forms whose
      // payload carries none.
      const int64_t knots = static_cast<int64_t>(a->pole_count) + a->degree - 1;
      if (knots > 0 && c.both("knots", a->knots, b->knots)) c.exact("knots", a->knots, b->knots, knots);
      c.exact("extra", a->extra, b->extra, 3);
      c.value("range given", a->range_given, b->range_given);
      c.exact("range start", &a->range_start, &b->range_start, 1);
      c.exact("range end", &a->range_end, &b->range_end, 1);
      for (int k = 0; k < 5; ++k) c.value("flag", a->flags[k], b->flags[k]);
      break;
    }
    case 7: {
      const auto *a = static_cast<const psurface*>(x), *b = static_cast<const psurface*>(y);
      c.value("form", a->form, b->form);
      c.value("u degree", a->u_degree, b->u_degree);
      c.value("v degree", a->v_degree, b->v_degree);
      c.value("u count", a->u_count, b->u_count);
      c.value("v count", a->v_count, b->v_count);
      c.exact("value", &a->value, &b->value, 1);
      // Pole rows are compared only when both row arrays are present; the loop then uses a's
      // counts, which have already been found equal.
      if (!c.ok() || !c.both("pole rows", a->pole_rows, b->pole_rows)) break;
      for (int32_t k = 0; c.ok() && k < a->v_count; ++k) {
        c.exact("poles", a->pole_rows[k], b->pole_rows[k], 4 * a->u_count);
      }
      const int64_t u = static_cast<int64_t>(a->u_count) + a->u_degree - 1;
      const int64_t v = static_cast<int64_t>(a->v_count) + a->v_degree - 1;
      if (c.both("u knots", a->u_knots, b->u_knots)) c.exact("u knots", a->u_knots, b->u_knots, u);
      if (c.both("v knots", a->v_knots, b->v_knots)) c.exact("v knots", a->v_knots, b->v_knots, v);
      c.exact("extra", a->extra, b->extra, 3);
      for (int k = 0; k < 7; ++k) c.value("flag", a->flags[k], b->flags[k]);
      break;
    }
    case 8: {
      const auto *a = static_cast<const tcylinder*>(x), *b = static_cast<const tcylinder*>(y);
      c.exact("start", &a->start, &b->start, 1);
      c.exact("end", &a->end, &b->end, 1);
      compare_generator(a->first, b->first, c);
      compare_generator(a->second, b->second, c);
      break;
    }
    case 9: {
      const auto *a = static_cast<const srevolution*>(x), *b = static_cast<const srevolution*>(y);
      compare_string(a->axis, b->axis, c);
      c.exact("start", &a->start, &b->start, 1);
      c.exact("end", &a->end, &b->end, 1);
      compare_generator(a->profile, b->profile, c);
      break;
    }
    case 10: {
      const auto *a = static_cast<const rsurface*>(x), *b = static_cast<const rsurface*>(y);
      c.value("number1", a->number1, b->number1);
      c.value("number2", a->number2, b->number2);
      c.exact("real1", &a->real1, &b->real1, 1);
      c.exact("real2", &a->real2, &b->real2, 1);
      compare_string(a->string, b->string, c);
      // The generator array is checked once for presence, and then both of its two entries are
      // compared.
      if (c.both("generators", a->generators, b->generators)) {
        compare_generator(a->generators[0], b->generators[0], c);
        compare_generator(a->generators[1], b->generators[1], c);
      }
      break;
    }
    case 22: {
      const auto *a = static_cast<const plane*>(x), *b = static_cast<const plane*>(y);
      const double pa[4] = {a->a, a->b, a->c, a->d}, pb[4] = {b->a, b->b, b->c, b->d};
      c.exact("abcd", pa, pb, 4);
      c.exact("origin", a->origin, b->origin, 3);
      c.near("x direction", a->x_direction, b->x_direction, 3);
      c.near("y direction", a->y_direction, b->y_direction, 3);
      break;
    }
    case 31:
      compare_radius_frame(static_cast<const cylinder*>(x), static_cast<const cylinder*>(y), c);
      break;
    case 33:
      compare_radius_frame(static_cast<const sphere*>(x), static_cast<const sphere*>(y), c);
      break;
    case 32: {
      const auto *a = static_cast<const cone*>(x), *b = static_cast<const cone*>(y);
      c.exact("radius", &a->radius, &b->radius, 1);
      c.exact("angle", &a->angle, &b->angle, 1);
      compare_frame(a, b, c);
      break;
    }
    case 34: {
      const auto *a = static_cast<const torus*>(x), *b = static_cast<const torus*>(y);
      c.exact("major radius", &a->major_radius, &b->major_radius, 1);
      c.exact("minor radius", &a->minor_radius, &b->minor_radius, 1);
      compare_frame(a, b, c);
      break;
    }
    case 23: {
      const auto *a = static_cast<const vertex*>(x), *b = static_cast<const vertex*>(y);
      // The items are read only after the counts agree, so a's count is a valid length for b.
      c.exact("position", a->position, b->position, 3);
      c.value("value", a->value, b->value);
      c.value("count", a->count, b->count);
      if (c.ok()) c.ints("items", a->items, b->items, a->count);
      break;
    }
    case 24: {
      const auto *a = static_cast<const edge*>(x), *b = static_cast<const edge*>(y);
      c.value("value", a->value, b->value);
      c.value("vertex count", a->vertex_count, b->vertex_count);
      c.ints("vertices", a->vertices, b->vertices, 2);
      c.ints("links", a->links, b->links, 2);
      c.ints("reserved", a->reserved, b->reserved, 4);
      break;
    }
    case 25: {
      const auto *a = static_cast<const face*>(x), *b = static_cast<const face*>(y);
      c.value("value1", a->value1, b->value1);
      c.value("value2", a->value2, b->value2);
      c.value("loop count", a->loop_count, b->loop_count);
      c.value("use count", a->use_count, b->use_count);
      c.value("tail", a->tail, b->tail);
      if (!c.ok()) break;
      // Compares at least one loop size even when the loop count is 0 or below, while edges and
      // senses are compared by use_count.
      c.ints("loop sizes", a->loop_sizes, b->loop_sizes, a->loop_count > 1 ? a->loop_count : 1);
      c.ints("edges", a->edges, b->edges, a->use_count);
      c.ints("senses", a->senses, b->senses, a->use_count);
      // A pcurve present on only one side fails through both(); a pair of nulls is skipped.
      for (int32_t k = 0; c.ok() && k < a->use_count; ++k) {
        if (c.both("pcurve", a->pcurves[k], b->pcurves[k])) compare_record(6, a->pcurves[k], b->pcurves[k], c);
      }
      break;
    }
    case 26: case 27: {
      const auto *a = static_cast<const brep*>(x), *b = static_cast<const brep*>(y);
      c.value("type", a->type, b->type);
      c.value("variant", a->variant, b->variant);
      c.value("shell count", a->shell_count, b->shell_count);
      if (!c.ok()) break;
      int64_t faces = 0;
      // The face run length is the sum of a's shell sizes, and the shell counts have already been
      // checked to be equal.
      for (int32_t k = 0; k < a->shell_count; ++k) faces += a->shell_sizes[k];
      c.ints("shell sizes", a->shell_sizes, b->shell_sizes, a->shell_count);
      c.ints("faces", a->faces, b->faces, faces);
      break;
    }
    case 28: {
      const auto *a = static_cast<const fsol*>(x), *b = static_cast<const fsol*>(y);
      c.value("vertex count", a->vertex_count, b->vertex_count);
      c.value("face count", a->face_count, b->face_count);
      if (!c.ok()) break;
      // The vertex rows are contiguous triples, so the first element's address gives 3 times
      // vertex_count doubles to compare.
      c.exact("vertices", &a->vertices[0][0], &b->vertices[0][0], 3 * static_cast<int64_t>(a->vertex_count));
      for (int32_t k = 0; c.ok() && k < a->face_count; ++k) {
        const fsol_face &fa = a->faces[k], &fb = b->faces[k];
        c.exact("normal", fa.normal, fb.normal, 3);
        c.value("loop count", fa.loop_count, fb.loop_count);
        c.value("colour", fa.colour, fb.colour);
        // Loops are compared only when the loop counts match and there is at least one loop.
        if (c.ok() && fa.loop_count > 0) compare_loops(fa.loops, fb.loops, fa.loop_count, c);
      }
      break;
    }
    case 47: {
      const auto *a = static_cast<const fsol2*>(x), *b = static_cast<const fsol2*>(y);
      c.value("vertex count", a->vertex_count, b->vertex_count);
      c.value("face count", a->face_count, b->face_count);
      c.value("group count", a->group_count, b->group_count);
      if (!c.ok()) break;
      const int64_t values = 3 * static_cast<int64_t>(a->vertex_count);
      c.exact("vertices", &a->vertices[0][0], &b->vertices[0][0], values);
      c.exact("vertex normals", &a->vertex_normals[0][0], &b->vertex_normals[0][0], values);
      for (int32_t k = 0; c.ok() && k < a->face_count; ++k) {
        const fsol2_face &fa = a->faces[k], &fb = b->faces[k];
        c.value("value1", fa.value1, fb.value1);
        c.value("value2", fa.value2, fb.value2);
        c.value("value3", fa.value3, fb.value3);
        c.value("loop count", fa.loop_count, fb.loop_count);
        c.value("colour", fa.colour, fb.colour);
        if (c.ok() && fa.loop_count > 0) compare_loops(fa.loops, fb.loops, fa.loop_count, c);
      }
      // The group array is checked once; within it a group missing on both sides is passed over,
      // while a group missing on only one side fails.
      if (a->group_count > 0 && c.ok() && c.both("groups", a->Face_facets, b->Face_facets)) {
        for (int32_t g = 0; c.ok() && g < a->group_count; ++g) {
          const Face_faces_struct *ga = a->Face_facets[g], *gb = b->Face_facets[g];
          if (!c.both("group", ga, gb)) continue;
          c.value("group value", ga->value, gb->value);
          c.value("group count", ga->count, gb->count);
          if (c.ok()) c.ints("facets", ga->ifacet, gb->ifacet, ga->count);
        }
      }
      break;
    }
    case 30: {
      const auto *a = static_cast<const csol*>(x), *b = static_cast<const csol*>(y);
      c.value("entry count", a->entry_count, b->entry_count);
      c.value("extra count", a->extra_count, b->extra_count);
      if (!c.ok()) break;
      // Each entry takes three ints, so 4 entries compare 12 values before the 4 entry values.
      c.ints("entries", a->entries, b->entries, 3 * static_cast<int64_t>(a->entry_count));
      c.ints("entry values", a->entry_values, b->entry_values, a->entry_count);
      c.ints("extras", a->extras, b->extras, a->extra_count);
      break;
    }
    case 35: case 45: {
      const auto *a = static_cast<const detail*>(x), *b = static_cast<const detail*>(y);
      c.value("type", a->type, b->type);
      c.value("member count", a->member_count, b->member_count);
      if (c.ok()) c.ints("members", a->members, b->members, a->member_count);
      break;
    }
    case 29: {
      const auto *a = static_cast<const psol*>(x), *b = static_cast<const psol*>(y);
      c.value("kind", a->kind, b->kind);
      c.value("primitive value", a->primitive_value, b->primitive_value);
      if (!c.ok() || !c.both("primitive", a->primitive, b->primitive)) break;
      // Kind 10 stores a bare plane, so it is compared as record type 22; any other kind with a
      // schema goes through the schema comparison, and its reason is passed on through fail.
      if (a->kind == 10) {
        compare_record(22, a->primitive, b->primitive, c);
      } else if (const gco_schema* schema = psol_kind_schema(a->kind); schema != nullptr) {
        std::string why;
        if (!gco_schema_equal(*schema, a->primitive, b->primitive, &why)) c.fail(why);
      }
      break;
    }
    case 36: {
      const auto *a = static_cast<const ditto*>(x), *b = static_cast<const ditto*>(y);
      c.value("reference", a->reference, b->reference);
      c.exact("value", &a->value, &b->value, 1);
      c.exact("matrix", a->matrix, b->matrix, 12);
      break;
    }
    default:
      // This only covers types handled here; annotation types are sent elsewhere before this
      // switch is reached.
      break;  // a type without a record here: present is all there is to compare
  }
}

}  // namespace

// Arrays are checked before anything is written, so a missing vertex or face array fails with
// nothing written at all.
bool write_fsol_payload(gco_value_writer& w, const fsol& f, int32_t version) {
  if (f.vertex_count > 0 && f.vertices == nullptr) return false;
  if (f.face_count > 0 && f.faces == nullptr) return false;
  w.put_int(version);
  w.put_int(f.vertex_count);
  w.put_int(f.face_count);
  // The vertex pointer is read only when vertices exist; for a count of 0 or below, put_doubles
  // writes nothing and never uses the pointer.
  put_doubles(w, f.vertex_count > 0 ? &f.vertices[0][0] : nullptr, 3 * static_cast<int64_t>(f.vertex_count));
  for (int32_t k = 0; k < f.face_count; ++k) {
    const fsol_face& face = f.faces[k];
    w.put_int(face.loop_count);
    put3(w, face.normal);
    if (!write_loops(w, face.loops, face.loop_count)) return false;
    // The per-face colour is left out only for the one version that has no colours; every other
    // version writes it after the loops.
    if (version != fsol_version_without_colours) w.put_int(face.colour);
  }
  return true;
}

// The vertex positions and the vertex normals share the length of 3 times vertex_count, and both
// must be present when there are vertices.
bool write_fsol2_payload(gco_value_writer& w, const fsol2& f, int32_t version) {
  if (f.vertex_count > 0 && (f.vertices == nullptr || f.vertex_normals == nullptr)) return false;
  if (f.face_count > 0 && f.faces == nullptr) return false;
  w.put_int(version);
  w.put_int(f.vertex_count);
  w.put_int(f.face_count);
  const int64_t values = 3 * static_cast<int64_t>(f.vertex_count);
  put_doubles(w, values > 0 ? &f.vertices[0][0] : nullptr, values);
  put_doubles(w, values > 0 ? &f.vertex_normals[0][0] : nullptr, values);
  for (int32_t k = 0; k < f.face_count; ++k) {
    const fsol2_face& face = f.faces[k];
    // In the payload each face starts with value1, then the loop count, then value2 and value3,
    // which is not the order in which the comparison visits them.
    w.put_int(face.value1);
    w.put_int(face.loop_count);
    w.put_int(face.value2);
    w.put_int(face.value3);
    if (!write_loops(w, face.loops, face.loop_count)) return false;
    if (version != fsol_version_without_colours) w.put_int(face.colour);
  }
  w.put_int(f.group_count);
  for (int32_t g = 0; g < f.group_count; ++g) {
    // Each group must be present; a null group array fails only when group_count is positive,
    // after the faces are already written.
    if (f.Face_facets == nullptr || f.Face_facets[g] == nullptr) return false;
    const Face_faces_struct& group = *f.Face_facets[g];
    w.put_int(group.value);
    w.put_int(group.count);
    put_ints(w, group.ifacet, group.count);
  }
  return true;
}

bool write_csol_payload(gco_value_writer& w, const csol& c, int32_t version) {
  // Versions below 4 have no place for extras, so a record that holds any cannot be written under
  // them, and it fails before anything is written.
  if (version < 4 && c.extra_count > 0) return false;
  w.put_int(version);
  w.put_int(c.entry_count);
  // Entries are triples, so 4 entries write 12 ints, and the entry values then follow with one int
  // per entry.
  put_ints(w, c.entries, 3 * static_cast<int64_t>(c.entry_count));
  put_ints(w, c.entry_values, c.entry_count);
  if (version >= 4) {
    w.put_int(c.extra_count);
    put_ints(w, c.extras, c.extra_count);
  }
  return true;
}

// Writes exactly three doubles, which is the layout used for every origin, direction and extra
// triple in these payloads.
void put3(gco_value_writer& w, const double v[3]) {
  for (int k = 0; k < 3; ++k) w.put_double(v[k]);
}
// A count of 0 or below writes nothing and never reads the pointer, which is what lets callers
// pass null for empty runs.
void put_doubles(gco_value_writer& w, const double* v, int64_t n) {
  for (int64_t k = 0; k < n; ++k) w.put_double(v[k]);
}
void put_ints(gco_value_writer& w, const int32_t* v, int64_t n) {
  for (int64_t k = 0; k < n; ++k) w.put_int(v[k]);
}

bool write_psol_payload(gco_value_writer& w, const psol& p, int32_t version) {
  // The version and kind always come first; kinds 14 and 15 then carry only their primitive value
  // and need no primitive object.
  w.put_int(version);
  w.put_int(p.kind);
  if (p.kind == 14 || p.kind == 15) {
    w.put_int(p.primitive_value);
    return true;
  }
  // Kind 10 writes the plane values without the plane's own version, matching the layout that
  // gco_schema_read reads back.
  if (p.kind == 10) return write_plane_values(w, static_cast<const plane*>(p.primitive));
  const gco_schema* schema = psol_kind_schema(p.kind);
  // Any other kind is written by its field schema under the same record version; a kind with no
  // schema returns false after its version and kind are already written.
  return schema != nullptr && gco_schema_write(w, *schema, p.primitive, version);
}

// Maps each record type number to its payload writer; types 26 and 27 share the brep writer and 35
// and 45 share the detail writer, and any other type is looked up among the annotation writers.
gco_payload_writer find_record_payload_writer(int32_t type) {
  switch (type) {
    case 1: return payload_of<point, write_point>;
    case 2: return payload_of<conic, write_conic>;
    case 3: return payload_of<gco_string, write_string>;
    case 6: return payload_of<pcurve, write_pcurve>;
    case 7: return payload_of<psurface, write_psurface>;
    case 8: return payload_of<tcylinder, write_tcylinder>;
    case 9: return payload_of<srevolution, write_srevolution>;
    case 10: return payload_of<rsurface, write_rsurface>;
    case 22: return payload_of<plane, write_plane>;
    case 23: return payload_of<vertex, write_vertex>;
    case 24: return payload_of<edge, write_edge>;
    case 25: return payload_of<face, write_face>;
    case 26: case 27: return payload_of<brep, write_brep>;
    case 28: return fsol_payload;
    case 29: return psol_payload;
    case 30: return csol_payload;
    case 31: return cylinder_payload;
    case 32: return cone_payload;
    case 33: return sphere_payload;
    case 34: return torus_payload;
    case 35: case 45: return payload_of<detail, write_detail>;
    case 36: return payload_of<ditto, write_ditto>;
    case 47: return fsol2_payload;
    default: return find_annotation_payload_writer(type);
  }
}

bool gco_records_equal(int32_t type, const void* a, const void* b, std::string* why) {
  // A type counts as an annotation whenever an annotation writer exists for it, which keeps this
  // dispatch in step with the default branch of find_record_payload_writer.
  if (find_annotation_payload_writer(type) != nullptr) return annotation_records_equal(type, a, b, why);
  comparer c(why);
  // Two null records are equal and a single null is a difference; only when both are present are
  // their fields compared.
  if (c.both("record", a, b)) compare_record(type, a, b, c);
  return c.ok();
}
