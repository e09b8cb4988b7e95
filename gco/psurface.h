#pragma once
// The free-form surface of a GCO model: the psurface (type 7), a B-spline surface of
// `v_count` rows of `u_count` poles, with its payload reader and its create, copy and
// free routines (conventions of curves.h).
#include <cstdint>

struct gco_reader;

struct psurface {
  int32_t type;              ///< 7
  char form;                 ///< 'n' with knots, 's' or 'z' without; 0 when empty
  int16_t u_degree, v_degree;
  int16_t u_count, v_count;  ///< poles per row, number of rows
  double value;              ///< kept
  /// Owned array of `v_count` row pointers into one owned block of v_count x u_count
  /// poles (x, y, z, w); row k starts at pole k x u_count, so row 0 is the block itself.
  double** pole_rows;
  double* u_knots;           ///< form 'n': u_count + u_degree - 1 values; else NULL
  double* v_knots;           ///< form 'n': v_count + v_degree - 1 values; else NULL
  double extra[3];           ///< form 'n', kept
  int16_t flags[7];          ///< form 'n', kept
};

enum : int32_t {
  psurface_uniform_s = 800,  ///< form 's'
  psurface_uniform_z = 801,  ///< form 'z'
  psurface_nurbs = 802,      ///< form 'n'
};

/// Code 0: an empty record. Code -1: form 'z', degrees 3 and 1, counts 4 and 2; row 0
/// the poles of the default pcurve, row 1 the same at z = 1; no knots; value 0.
psurface* create_psurface(int32_t code);
/// Codes 800 and 801: the poles (v_count x u_count x 4 doubles, row by row) and `value`;
/// no knots. Degrees outside 0 to 32767 or counts outside 1 to 32767 are error 2 and give
/// NULL; missing poles error 7 and NULL.
psurface* create_psurface(int32_t code, int32_t u_degree, int32_t v_degree, int32_t u_count,
                          int32_t v_count, const double* poles, double value);
/// Code 802: as 800, with both knot vectors, the 3 extra values and the 7 flags.
psurface* create_psurface(int32_t code, int32_t u_degree, int32_t v_degree, int32_t u_count,
                          int32_t v_count, const double* poles, double value,
                          const double* u_knots, const double* v_knots, const double extra[3],
                          const int16_t flags[7]);
/// A copy: the poles gathered row by row and the record made again with its form's code;
/// an empty psurface gives an empty one; another form is error 4 and NULL.
psurface* copy_psurface(psurface* const* record);
void free_psurface(psurface** record);
/// Payload: version, form, u degree, v degree, u count, v count, value, the poles row by
/// row; form 'n' also the u knots, the v knots, 3 extra values and 7 flags. Any failure:
/// "Error in creation of psurface object\n" and -1.
int32_t get_psurface(gco_reader* reader, psurface** object);
