// Analytic surfaces: plane, cylinder, cone, sphere and torus.
#include "gco/analytic_surfaces.h"

#include <cstring>

#include "gco/frame_math.h"
#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "runtime/progress.h"

namespace {

// The default cone angle, pi/4 radians.
constexpr double kQuarterPi = 0.7853981633974483;

void copy3(double target[3], const double source[3]) { std::memcpy(target, source, 3 * sizeof(double)); }

// ---------------------------------------------------------------------------------------
// Plane

void plane_defaults(plane* p) {
  // Sets only the c coefficient and the x and y unit directions. Every other field keeps what
  // new_gco_record gave.
  p->c = 1.0;
  p->x_direction[0] = 1.0;
  p->y_direction[1] = 1.0;
}

/// Normalises the directions, rebuilding an unusable one from the normal: false when the
/// plane cannot be made.
bool repair_plane(plane* p) {
  // Usable directions are normalised in place. The fallback rebuilds the unusable one from the
  // normal.
  const bool x_ok = normalise_vector(p->x_direction);
  const bool y_ok = normalise_vector(p->y_direction);
  if (x_ok && y_ok) return true;
  // The normal comes from the plane coefficients a, b, c. A zero normal leaves nothing to rebuild
  // from.
  double n[3] = {p->a, p->b, p->c};
  if (!normalise_vector(n)) return false;
  constexpr double t = 1e-6;
  // Rebuilt directions keep the order x, y, normal: y = n × x and x = y × n.
  if (x_ok) return unit_cross(n, p->x_direction, t, p->y_direction);
  if (y_ok) return unit_cross(p->y_direction, n, t, p->x_direction);
  // With neither direction usable, x[0] is set to 1 and y derived. If that fails, x[0] is set to 0
  // and x[1] to 1 and it tries again. Finally x is recomputed from y and n, so all three are
  // orthogonal.
  p->x_direction[0] = 1.0;
  if (!unit_cross(n, p->x_direction, t, p->y_direction)) {
    p->x_direction[0] = 0.0;
    p->x_direction[1] = 1.0;
    if (!unit_cross(n, p->x_direction, t, p->y_direction)) return false;
  }
  return unit_cross(p->y_direction, n, t, p->x_direction);
}

// ---------------------------------------------------------------------------------------
// The four analytic solids

void default_frame(double origin[3], double ref_direction[3], double axis[3]) {
  // The default frame has origin (0,0,0), reference direction (1,0,0) and axis (0,0,1).
  origin[0] = origin[1] = origin[2] = 0.0;
  ref_direction[0] = 1.0;
  ref_direction[1] = ref_direction[2] = 0.0;
  axis[0] = axis[1] = 0.0;
  axis[2] = 1.0;
}

enum class keep { axis, ref_direction };

/// Makes the two directions unit length and orthogonal (tolerance 1e-7), keeping the
/// direction named: false when they are too short or parallel.
bool repair_frame(double ref_direction[3], double axis[3], keep kept) {
  constexpr double t = 1e-7;
  double side[3];
  if (kept == keep::axis) {
    return normalise_vector(axis) && unit_cross(axis, ref_direction, t, side) &&
           unit_cross(side, axis, t, ref_direction);
  }
  return normalise_vector(ref_direction) && unit_cross(axis, ref_direction, t, side) &&
         unit_cross(ref_direction, side, t, axis);
}

/// Code -1 (the defaults, with `radius` set by the caller) or another code (error 2).
template <class T>
T* basic_solid(int32_t type, int32_t code, const char* routine) {
  // Only the low 16 bits of code are compared, so 65535 counts as -1. Any other code reports
  // gco_error_create, yet the record is still returned.
  T* s = new_gco_record<T>(type, routine);
  if (s == nullptr) return nullptr;
  if (static_cast<int16_t>(code) == -1) {
    default_frame(s->origin, s->ref_direction, s->axis);
  } else {
    report_gco_error(gco_error_create, routine);
  }
  return s;
}

/// The frame code: the given vectors, repaired; NULL when they cannot be.
template <class T>
T* solid_with_frame(int32_t type, const char* routine, keep kept, const double origin[3],
                    const double ref_direction[3], const double axis[3]) {
  // Inputs are checked before allocating, so a null argument leaves nothing to free.
  if (origin == nullptr || ref_direction == nullptr || axis == nullptr) {
    report_gco_error(gco_error_null, routine);
    return nullptr;
  }
  T* s = new_gco_record<T>(type, routine);
  if (s == nullptr) return nullptr;
  copy3(s->origin, origin);
  copy3(s->ref_direction, ref_direction);
  copy3(s->axis, axis);
  // A frame that cannot be repaired frees the record and returns null. No error is reported here,
  // and the get_* readers print their own message.
  if (!repair_frame(s->ref_direction, s->axis, kept)) {
    gco_free(s);
    return nullptr;
  }
  return s;
}

/// The origin code: the given origin and the default directions.
template <class T>
T* solid_at_origin(int32_t type, const char* routine, const double origin[3]) {
  if (origin == nullptr) {
    report_gco_error(gco_error_null, routine);
    return nullptr;
  }
  T* s = new_gco_record<T>(type, routine);
  if (s == nullptr) return nullptr;
  // The default frame is written first, then the origin overwrites its zeros, leaving the default
  // directions.
  default_frame(s->origin, s->ref_direction, s->axis);
  copy3(s->origin, origin);
  return s;
}

template <class T>
void free_solid(T** record, const char* routine) {
  // A null pointer or null record reports gco_error_object_type. After freeing, the pointer is
  // cleared, so a second call reports instead of freeing again.
  if (record == nullptr || *record == nullptr) {
    report_gco_error(gco_error_object_type, routine);
    return;
  }
  gco_free(*record);
  *record = nullptr;
}

/// Reads origin, reference direction and axis.
int32_t read_frame(gco_reader* r, double origin[3], double ref_direction[3], double axis[3]) {
  // Reading stops at the first nonzero status. Later arrays keep whatever the caller put in them.
  int32_t s = gco_read_point3(r, &origin[0], &origin[1], &origin[2]);
  if (s == 0) s = gco_read_point3(r, &ref_direction[0], &ref_direction[1], &ref_direction[2]);
  if (s == 0) s = gco_read_point3(r, &axis[0], &axis[1], &axis[2]);
  return s;
}

/// Reads the version and `n` leading values, then the frame.
int32_t read_solid(gco_reader* r, double* values, int n, double origin[3],
                   double ref_direction[3], double axis[3]) {
  // The version is read and not used further.
  int32_t version = 0;
  int32_t s = gco_read_int(r, &version);
  for (int k = 0; k < n && s == 0; ++k) s = gco_read_double(r, &values[k]);
  if (s == 0) s = read_frame(r, origin, ref_direction, axis);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Plane

plane* create_plane(int32_t code) {
  // Codes 0 and -1 both give the defaults. Any other code reports an error but still returns the
  // record.
  plane* p = new_gco_record<plane>(22, "create_plane");
  if (p == nullptr) return nullptr;
  const int16_t c = static_cast<int16_t>(code);
  if (c == 0 || c == -1) {
    plane_defaults(p);
  } else {
    report_gco_error(gco_error_create, "create_plane");
  }
  return p;
}

plane* create_plane(int32_t code, double a, double b, double c, double d, const double origin[3],
                    const double x_direction[3], const double y_direction[3]) {
  // Any code but plane_fill falls back to the one-argument form and ignores the given values.
  if (static_cast<int16_t>(code) != plane_fill) return create_plane(code);
  if (origin == nullptr || x_direction == nullptr || y_direction == nullptr) {
    report_gco_error(gco_error_null, "create_plane");
    return nullptr;
  }
  plane* p = new_gco_record<plane>(22, "create_plane");
  if (p == nullptr) return nullptr;
  p->a = a;
  p->b = b;
  p->c = c;
  p->d = d;
  copy3(p->origin, origin);
  copy3(p->x_direction, x_direction);
  copy3(p->y_direction, y_direction);
  // A plane whose directions cannot be repaired is freed and reported as gco_error_create.
  if (!repair_plane(p)) {
    gco_free(p);
    report_gco_error(gco_error_create, "create_plane");
    return nullptr;
  }
  return p;
}

int32_t get_plane(gco_reader* r, plane** object) {
  int32_t version = 0;
  double abcd[4] = {0, 0, 0, 0};
  double origin[3] = {0, 0, 0}, x[3] = {0, 0, 0}, y[3] = {0, 0, 0};
  // Unlike the solid readers, creation runs even after a failed read, using the zeros left in
  // unread values. When creation succeeds, the read status s is returned.
  int32_t s = gco_read_int(r, &version);
  for (int k = 0; k < 4 && s == 0; ++k) s = gco_read_double(r, &abcd[k]);
  if (s == 0) s = read_frame(r, origin, x, y);
  *object = create_plane(plane_fill, abcd[0], abcd[1], abcd[2], abcd[3], origin, x, y);
  if (*object == nullptr) {
    msg_error("Error in creation of plane object\n");
    return -1;
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Cylinder

cylinder* create_cylinder(int32_t code) {
  // Type 31. Only code -1 also sets the default radius of 1.
  cylinder* s = basic_solid<cylinder>(31, code, "create_cylinder");
  if (s != nullptr && static_cast<int16_t>(code) == -1) s->radius = 1.0;
  return s;
}

cylinder* create_cylinder(int32_t code, double radius, const double origin[3],
                          const double ref_direction[3], const double axis[3]) {
  // Any code but cylinder_frame falls back to the one-argument form.
  if (static_cast<int16_t>(code) != cylinder_frame) return create_cylinder(code);
  cylinder* s = solid_with_frame<cylinder>(31, "create_cylinder", keep::axis, origin, ref_direction, axis);
  if (s != nullptr) s->radius = radius;
  return s;
}

cylinder* create_cylinder(int32_t code, double radius, const double origin[3]) {
  if (static_cast<int16_t>(code) != cylinder_origin) return create_cylinder(code);
  cylinder* s = solid_at_origin<cylinder>(31, "create_cylinder", origin);
  if (s != nullptr) s->radius = radius;
  return s;
}

void free_cylinder(cylinder** record) { free_solid(record, "free_cylinder"); }

int32_t get_cylinder(gco_reader* r, cylinder** object) {
  double radius = 0, origin[3] = {}, ref[3] = {}, axis[3] = {};
  // A failed read skips creation and leaves *object as the caller set it. The null check below
  // then decides the result.
  if (read_solid(r, &radius, 1, origin, ref, axis) == 0) {
    *object = create_cylinder(cylinder_frame, radius, origin, ref, axis);
  }
  if (*object == nullptr) {
    msg_error("Error in creation of cylinder object\n");
    return -1;
  }
  // A successful creation returns 0, not the read status.
  return 0;
}

// ---------------------------------------------------------------------------------------
// Cone

cone* create_cone(int32_t code) {
  // Type 32. Code -1 sets radius 1 and the quarter-pi angle.
  cone* s = basic_solid<cone>(32, code, "create_cone");
  if (s != nullptr && static_cast<int16_t>(code) == -1) {
    s->radius = 1.0;
    s->angle = kQuarterPi;
  }
  return s;
}

cone* create_cone(int32_t code, double radius, double angle, const double origin[3],
                  const double ref_direction[3], const double axis[3]) {
  if (static_cast<int16_t>(code) != cone_frame) return create_cone(code);
  // The cone keeps its axis and bends the reference direction to fit.
  cone* s = solid_with_frame<cone>(32, "create_cone", keep::axis, origin, ref_direction, axis);
  if (s != nullptr) {
    s->radius = radius;
    s->angle = angle;
  }
  return s;
}

cone* create_cone(int32_t code, double radius, double angle, const double origin[3]) {
  if (static_cast<int16_t>(code) != cone_origin) return create_cone(code);
  cone* s = solid_at_origin<cone>(32, "create_cone", origin);
  if (s != nullptr) {
    s->radius = radius;
    s->angle = angle;
  }
  return s;
}

void free_cone(cone** record) { free_solid(record, "free_cone"); }

int32_t get_cone(gco_reader* r, cone** object) {
  double values[2] = {}, origin[3] = {}, ref[3] = {}, axis[3] = {};
  // values holds the radius, then the angle, in read order.
  if (read_solid(r, values, 2, origin, ref, axis) == 0) {
    *object = create_cone(cone_frame, values[0], values[1], origin, ref, axis);
  }
  if (*object == nullptr) {
    msg_error("Error in creation of cone object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Sphere

sphere* create_sphere(int32_t code) {
  // Type 33. Only code -1 also sets the default radius of 1.
  sphere* s = basic_solid<sphere>(33, code, "create_sphere");
  if (s != nullptr && static_cast<int16_t>(code) == -1) s->radius = 1.0;
  return s;
}

sphere* create_sphere(int32_t code, double radius, const double origin[3],
                      const double ref_direction[3], const double axis[3]) {
  if (static_cast<int16_t>(code) != sphere_frame) return create_sphere(code);
  // The sphere keeps its reference direction and bends the axis to fit, unlike the cylinder and
  // cone.
  sphere* s = solid_with_frame<sphere>(33, "create_sphere", keep::ref_direction, origin,
                                       ref_direction, axis);
  if (s != nullptr) s->radius = radius;
  return s;
}

sphere* create_sphere(int32_t code, double radius, const double origin[3]) {
  if (static_cast<int16_t>(code) != sphere_origin) return create_sphere(code);
  sphere* s = solid_at_origin<sphere>(33, "create_sphere", origin);
  if (s != nullptr) s->radius = radius;
  return s;
}

void free_sphere(sphere** record) { free_solid(record, "free_sphere"); }

int32_t get_sphere(gco_reader* r, sphere** object) {
  double radius = 0, origin[3] = {}, ref[3] = {}, axis[3] = {};
  if (read_solid(r, &radius, 1, origin, ref, axis) == 0) {
    *object = create_sphere(sphere_frame, radius, origin, ref, axis);
  }
  if (*object == nullptr) {
    msg_error("Error in creation of sphere object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Torus

torus* create_torus(int32_t code) {
  // Type 34. Code -1 sets major radius 1 and minor radius 0.1.
  torus* s = basic_solid<torus>(34, code, "create_torus");
  if (s != nullptr && static_cast<int16_t>(code) == -1) {
    s->major_radius = 1.0;
    s->minor_radius = 0.1;
  }
  return s;
}

torus* create_torus(int32_t code, double major_radius, double minor_radius,
                    const double origin[3], const double ref_direction[3], const double axis[3]) {
  if (static_cast<int16_t>(code) != torus_frame) return create_torus(code);
  // The torus, like the sphere, keeps the reference direction.
  torus* s = solid_with_frame<torus>(34, "create_torus", keep::ref_direction, origin,
                                     ref_direction, axis);
  if (s != nullptr) {
    s->major_radius = major_radius;
    s->minor_radius = minor_radius;
  }
  return s;
}

torus* create_torus(int32_t code, double major_radius, double minor_radius, const double origin[3]) {
  if (static_cast<int16_t>(code) != torus_origin) return create_torus(code);
  torus* s = solid_at_origin<torus>(34, "create_torus", origin);
  if (s != nullptr) {
    s->major_radius = major_radius;
    s->minor_radius = minor_radius;
  }
  return s;
}

void free_torus(torus** record) { free_solid(record, "free_torus"); }

int32_t get_torus(gco_reader* r, torus** object) {
  double radii[2] = {}, origin[3] = {}, ref[3] = {}, axis[3] = {};
  // radii holds the major radius, then the minor, in read order.
  if (read_solid(r, radii, 2, origin, ref, axis) == 0) {
    *object = create_torus(torus_frame, radii[0], radii[1], origin, ref, axis);
  }
  if (*object == nullptr) {
    msg_error("Error in creation of torus object\n");
    return -1;
  }
  return 0;
}
