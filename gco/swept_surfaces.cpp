// Swept surfaces: tcylinder, srevolution and rsurface.
#include "gco/swept_surfaces.h"

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

// A full turn in radians; the default end angle of a surface of revolution.
constexpr double kTwoPi = 6.283185307179586;

/// A copy of a generator (its kind and object), or NULL (`create_generator` reported).
generator* copy_generator(generator* const* source) {
  // A NULL pointer at either level gives NULL without calling create_generator; the caller's check
  // then reports it.
  if (source == nullptr || *source == nullptr) return nullptr;
  generator* g = *source;
  // The copy takes the source's kind and object.
  return create_generator(generator_copy, g->kind, &g->object);
}

/// A string generator holding the one segment `line` (two points).
generator* line_generator(const double line[6]) {
  // A one-segment string made from six doubles: the start point, then the end point.
  gco_string* s = create_string({{string_line_array, 2, line}, {string_end}});
  if (s == nullptr) return nullptr;
  void* object = s;
  generator* g = create_generator(generator_copy, generator_string, &object);
  // The temporary string is freed once the generator is made from it.
  free_string(&s);
  return g;
}

/// Reports error 1 naming `routine` when the generator or string was not made.
void check_generator(generator* const* g, const char* routine) {
  // A generator that was not made fails the type check and is reported under the caller's name;
  // the record keeps going.
  if (check_object_type(gco_code_generator, g) != 0) report_gco_error(gco_error_object_type, routine);
}
void check_string(gco_string* const* s, const char* routine) {
  if (check_object_type(3, s) != 0) report_gco_error(gco_error_object_type, routine);
}

void free_generator_if_set(generator** g) {
  // The free routine is called only for a member that is set.
  if (*g != nullptr) free_generator(g);
}
void free_string_if_set(gco_string** s) {
  if (*s != nullptr) free_string(s);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Tabulated cylinder

tcylinder* create_tcylinder(int32_t code) {
  // The record gets type 8; another code is reported and the record comes back with no defaults.
  tcylinder* t = new_gco_record<tcylinder>(8, "create_tcylinder");
  if (t == nullptr) return nullptr;
  const int16_t c = static_cast<int16_t>(code);
  if (c != 0 && c != -1) {
    report_gco_error(gco_error_create, "create_tcylinder");
    return t;
  }
  // Codes 0 and -1 both set the parameter range 0 to 1.
  t->start = 0.0;
  t->end = 1.0;
  if (c == -1) {
    // Code -1 adds a first generator on the segment from 0,0,0 to 0,0,1 and a second made from a
    // default conic.
    static const double kLine[6] = {0, 0, 0, 0, 0, 1};
    t->first = line_generator(kLine);
    check_generator(&t->first, "create_tcylinder");
    conic* circle = create_conic(-1);
    void* object = circle;
    t->second = circle != nullptr ? create_generator(generator_copy, generator_conic, &object) : nullptr;
    // The conic is freed after the generator is made from it.
    if (circle != nullptr) free_conic(&circle);
    check_generator(&t->second, "create_tcylinder");
  }
  return t;
}

tcylinder* create_tcylinder(int32_t code, double start, double end, int32_t first_kind,
                            void* const* first, int32_t second_kind, void* const* second) {
  if (static_cast<int16_t>(code) != tcylinder_fill) return create_tcylinder(code);
  tcylinder* t = new_gco_record<tcylinder>(8, "create_tcylinder");
  if (t == nullptr) return nullptr;
  t->start = start;
  t->end = end;
  // An unknown first kind is reported and the record is returned with neither generator.
  if (!generator_kind_known(first_kind)) {
    report_gco_error(gco_error_create, "create_tcylinder");
    return t;
  }
  t->first = create_generator(generator_copy, first_kind, first);
  check_generator(&t->first, "create_tcylinder");
  // An unknown second kind keeps the first generator and leaves the second unset.
  if (!generator_kind_known(second_kind)) {
    report_gco_error(gco_error_create, "create_tcylinder");
    return t;
  }
  t->second = create_generator(generator_copy, second_kind, second);
  check_generator(&t->second, "create_tcylinder");
  return t;
}

void free_tcylinder(tcylinder** record) {
  // The type must check as 8 before anything is freed; otherwise the routine reports and returns.
  if (check_object_type(8, record) != 0) {
    report_gco_error(gco_error_object_type, "free_tcylinder");
    return;
  }
  free_generator_if_set(&(*record)->first);
  free_generator_if_set(&(*record)->second);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_tcylinder(gco_reader* r, tcylinder** object) {
  int32_t version = 0;
  double start = 0, end = 0;
  generator* first = nullptr;
  generator* second = nullptr;
  // Payload order: version, start, end, then the first and second generators.
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_double(r, &start);
  if (s == 0) s = gco_read_double(r, &end);
  if (s == 0) s = get_generator(r, &first);
  if (s == 0) s = get_generator(r, &second);
  if (s == 0) {
    *object = create_tcylinder(tcylinder_fill, start, end, first->kind, &first->object,
                               second->kind, &second->object);
  }
  // The read generators are freed on every path, since create_tcylinder copies their objects.
  free_generator_if_set(&first);
  free_generator_if_set(&second);
  // A failed read and a failed creation give the same message and -1.
  if (s != 0 || *object == nullptr) {
    msg_error("Error in creation of tcylinder object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Surface of revolution

srevolution* create_srevolution(int32_t code) {
  // The record gets type 9; code 0 leaves it empty.
  srevolution* v = new_gco_record<srevolution>(9, "create_srevolution");
  if (v == nullptr) return nullptr;
  const int16_t c = static_cast<int16_t>(code);
  // Code -1 sets a full turn, an axis from 0,0,0 to 0,1,0, and a profile from 0,0,0 to 1,1,1.
  if (c == -1) {
    static const double kAxis[6] = {0, 0, 0, 0, 1, 0};
    static const double kProfile[6] = {0, 0, 0, 1, 1, 1};
    v->start = 0.0;
    v->end = kTwoPi;
    v->axis = create_string({{string_line_array, 2, kAxis}, {string_end}});
    check_string(&v->axis, "create_srevolution");
    v->profile = line_generator(kProfile);
    check_generator(&v->profile, "create_srevolution");
  } else if (c != 0) {
    report_gco_error(gco_error_create, "create_srevolution");
  }
  return v;
}

srevolution* create_srevolution(int32_t code, double start, double end, gco_string* const* axis,
                                generator* const* profile) {
  if (static_cast<int16_t>(code) != srevolution_fill) return create_srevolution(code);
  srevolution* v = new_gco_record<srevolution>(9, "create_srevolution");
  if (v == nullptr) return nullptr;
  v->start = start;
  v->end = end;
  // The axis and profile are copied, so the caller keeps and frees its own objects.
  v->axis = copy_string(axis);
  check_string(&v->axis, "create_srevolution");
  v->profile = copy_generator(profile);
  check_generator(&v->profile, "create_srevolution");
  return v;
}

void free_srevolution(srevolution** record) {
  if (check_object_type(9, record) != 0) {
    report_gco_error(gco_error_object_type, "free_srevolution");
    return;
  }
  free_string_if_set(&(*record)->axis);
  free_generator_if_set(&(*record)->profile);
  gco_free(*record);
  *record = nullptr;
}

// The axis comes before the angles in the payload, unlike the argument order of
// create_srevolution.
int32_t get_srevolution(gco_reader* r, srevolution** object) {
  int32_t version = 0;
  double start = 0, end = 0;
  gco_string* axis = nullptr;
  generator* profile = nullptr;
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = get_string(r, &axis);
  if (s == 0) s = gco_read_double(r, &start);
  if (s == 0) s = gco_read_double(r, &end);
  if (s == 0) s = get_generator(r, &profile);
  if (s == 0) *object = create_srevolution(srevolution_fill, start, end, &axis, &profile);
  // The read axis and profile are freed because the record holds copies.
  free_string_if_set(&axis);
  free_generator_if_set(&profile);
  if (s != 0 || *object == nullptr) {
    msg_error("Error in creation of srevolution object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Ruled surface

rsurface* create_rsurface(int32_t code) {
  // The record gets type 10; code 0 returns it with no string and no generator array.
  rsurface* u = new_gco_record<rsurface>(10, "create_rsurface");
  if (u == nullptr) return nullptr;
  const int16_t c = static_cast<int16_t>(code);
  if (c == 0) return u;
  if (c != -1) {
    report_gco_error(gco_error_create, "create_rsurface");
    return u;
  }
  static const double kPoints[12] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
  static const double kFirst[6] = {0, 0, 0, 1, 0, 0};
  static const double kSecond[6] = {0, 1, 0, 1, 1, 0};
  // Code -1 adds a string of four points and two line generators from 0,0,0 to 1,0,0 and from
  // 0,1,0 to 1,1,0.
  u->string = create_string({{string_point_array, 4, kPoints}, {string_end}});
  check_string(&u->string, "create_rsurface");
  // The generator array always has two slots; on failure free_rsurface frees the string already
  // made.
  u->generators = gco_new_array<generator*>(2);
  if (u->generators == nullptr) {
    report_gco_error(gco_error_allocation, "create_rsurface");
    free_rsurface(&u);
    return nullptr;
  }
  u->generators[0] = line_generator(kFirst);
  check_generator(&u->generators[0], "create_rsurface");
  u->generators[1] = line_generator(kSecond);
  check_generator(&u->generators[1], "create_rsurface");
  return u;
}

rsurface* create_rsurface(int32_t code, int32_t number1, int32_t number2, double real1,
                          double real2, gco_string* const* string, generator* const* first,
                          generator* const* second) {
  if (static_cast<int16_t>(code) != rsurface_fill) return create_rsurface(code);
  rsurface* u = new_gco_record<rsurface>(10, "create_rsurface");
  if (u == nullptr) return nullptr;
  u->number1 = number1;
  u->number2 = number2;
  u->real1 = real1;
  u->real2 = real2;
  u->string = copy_string(string);
  check_string(&u->string, "create_rsurface");
  u->generators = gco_new_array<generator*>(2);
  if (u->generators == nullptr) {
    report_gco_error(gco_error_allocation, "create_rsurface");
    free_rsurface(&u);
    return nullptr;
  }
  // A NULL source generator leaves its slot NULL and is reported by the check.
  u->generators[0] = copy_generator(first);
  check_generator(&u->generators[0], "create_rsurface");
  u->generators[1] = copy_generator(second);
  check_generator(&u->generators[1], "create_rsurface");
  return u;
}

void free_rsurface(rsurface** record) {
  if (check_object_type(10, record) != 0) {
    report_gco_error(gco_error_object_type, "free_rsurface");
    return;
  }
  rsurface* u = *record;
  free_string_if_set(&u->string);
  // A record from code 0 has no generator array, so the array is freed only when present.
  if (u->generators != nullptr) {
    free_generator_if_set(&u->generators[0]);
    free_generator_if_set(&u->generators[1]);
    gco_free(u->generators);
  }
  gco_free(u);
  *record = nullptr;
}

int32_t get_rsurface(gco_reader* r, rsurface** object) {
  int32_t version = 0, number1 = 0, number2 = 0;
  double real1 = 0, real2 = 0;
  gco_string* string = nullptr;
  generator* first = nullptr;
  generator* second = nullptr;
  // Payload order: version, two int32, two doubles, the string, then the two generators.
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_int(r, &number1);
  if (s == 0) s = gco_read_int(r, &number2);
  if (s == 0) s = gco_read_double(r, &real1);
  if (s == 0) s = gco_read_double(r, &real2);
  if (s == 0) s = get_string(r, &string);
  if (s == 0) s = get_generator(r, &first);
  if (s == 0) s = get_generator(r, &second);
  if (s == 0) {
    *object = create_rsurface(rsurface_fill, number1, number2, real1, real2, &string, &first, &second);
  }
  // The read string and generators are freed on every path, since create_rsurface copies them.
  free_string_if_set(&string);
  free_generator_if_set(&first);
  free_generator_if_set(&second);
  if (s != 0 || *object == nullptr) {
    msg_error("Error in creation of rsurface object\n");
    return -1;
  }
  return 0;
}
