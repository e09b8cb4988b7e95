#pragma once
// Analytic surfaces: the plane (type 22), the cylinder (31), the cone (32), the sphere
// (33) and the torus (34), with their payload readers and create and free routines
// (conventions of curves.h). Their direction vectors are kept unit length and, for the
// four solids, orthogonal; a record whose directions cannot be repaired is refused.
#include <cstdint>

#include "gco/record_support.h"

struct gco_reader;

struct plane {
  int32_t type;            ///< 22
  double a, b, c, d;       ///< the normal is (a, b, c); kept as given
  double origin[3];
  double x_direction[3];   ///< unit length
  double y_direction[3];   ///< unit length
};

struct cylinder {
  int32_t type;            ///< 31
  double radius;
  double origin[3];
  double ref_direction[3];
  double axis[3];
};

struct cone {
  int32_t type;            ///< 32
  double radius;
  double angle;            ///< radians
  double origin[3];
  double ref_direction[3];
  double axis[3];
};

struct sphere {
  int32_t type;            ///< 33
  double radius;
  double origin[3];
  double ref_direction[3];
  double axis[3];
};

struct torus {
  int32_t type;            ///< 34
  double major_radius;
  double minor_radius;
  double origin[3];
  double ref_direction[3];
  double axis[3];
};

enum : int32_t {
  plane_fill = 2500,
  cylinder_frame = 3000,   ///< radius, origin, reference direction, axis
  cylinder_origin = 3002,  ///< radius, origin; the default directions
  cone_frame = 3100,
  cone_origin = 3102,
  sphere_frame = 3200,
  sphere_origin = 3202,
  torus_frame = 3300,
  torus_origin = 3302,
};

/// Code 0 or -1: a, b, c, d 0, 0, 1, 0, origin 0, x direction (1, 0, 0), y direction
/// (0, 1, 0). Another code: error 2 and the record with its type only.
plane* create_plane(int32_t code);
/// Code 2500: the directions are normalised; when one or both are unusable (squared
/// length below 1e-10) they are rebuilt from the normal (tolerance 1e-6). When that fails:
/// error 2 and NULL. NULL vectors are error 7 and give NULL.
plane* create_plane(int32_t code, double a, double b, double c, double d, const double origin[3],
                    const double x_direction[3], const double y_direction[3]);
/// Payload: version, a, b, c, d, origin, x direction, y direction. The plane is made even
/// after a failed read (the values not read are 0), and the read failure is then returned
/// without a line; a plane that cannot be made gives "Error in creation of plane object\n"
/// and -1.
int32_t get_plane(gco_reader* reader, plane** object);

/// Code -1: radius 1, origin 0, reference direction (1, 0, 0), axis (0, 0, 1). Any other
/// code (0 too): error 2 and the record with its type only.
cylinder* create_cylinder(int32_t code);
/// Code 3000: the axis is normalised and the reference direction made orthogonal to it
/// (tolerance 1e-7); when that fails the record is freed and NULL returned without a
/// report. NULL vectors: error 7, NULL.
cylinder* create_cylinder(int32_t code, double radius, const double origin[3],
                          const double ref_direction[3], const double axis[3]);
/// Code 3002: the default directions, no repair.
cylinder* create_cylinder(int32_t code, double radius, const double origin[3]);
/// NULL: error 1 naming the routine; otherwise the record is released.
void free_cylinder(cylinder** record);
/// Payload: version, radius, origin, reference direction, axis. Any failure:
/// "Error in creation of cylinder object\n" and -1.
int32_t get_cylinder(gco_reader* reader, cylinder** object);

/// As the cylinder, with the angle after the radius (default pi / 4).
cone* create_cone(int32_t code);
cone* create_cone(int32_t code, double radius, double angle, const double origin[3],
                  const double ref_direction[3], const double axis[3]);
cone* create_cone(int32_t code, double radius, double angle, const double origin[3]);
void free_cone(cone** record);
int32_t get_cone(gco_reader* reader, cone** object);

/// As the cylinder, but code 3200 keeps the reference direction (normalised) and makes
/// the axis orthogonal to it.
sphere* create_sphere(int32_t code);
sphere* create_sphere(int32_t code, double radius, const double origin[3],
                      const double ref_direction[3], const double axis[3]);
sphere* create_sphere(int32_t code, double radius, const double origin[3]);
void free_sphere(sphere** record);
int32_t get_sphere(gco_reader* reader, sphere** object);

/// As the sphere, with the major and minor radius (defaults 1 and 0.1).
torus* create_torus(int32_t code);
torus* create_torus(int32_t code, double major_radius, double minor_radius,
                    const double origin[3], const double ref_direction[3], const double axis[3]);
torus* create_torus(int32_t code, double major_radius, double minor_radius, const double origin[3]);
void free_torus(torus** record);
int32_t get_torus(gco_reader* reader, torus** object);
