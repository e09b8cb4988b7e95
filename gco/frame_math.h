#pragma once
// Vector and frame maths of the geometry records: unit vectors, unit cross products, the
// orthonormal frame of a conic and the uniform knot vectors of the free-form records.
//
// A zero, non-finite or degenerate input is refused (the routine fails and leaves its
// output alone): no routine ever divides by a zero length or returns NaN.
#include <cstdint>

/// Normalises `v` in place: fails (false, `v` unchanged) when v.v is below 1e-10 or not
/// finite.
bool normalise_vector(double v[3]);

/// The unit vector along a x b: fails (false, `out` unchanged) when |a|^2 or |b|^2 is
/// below t^2, when |a x b| / (|a| |b|) is below t (nearly parallel), or when a value is
/// not finite. `out` may be `a` or `b`.
bool unit_cross(const double a[3], const double b[3], double t, double out[3]);

/// Makes the conic matrix (row by row; columns x, y, z axes) orthonormal with tolerance
/// 1e-9, keeping the x and z axes' plane: y := z x x, x := y x z, z := x x y, each a unit
/// cross. The given y axis is not used. False (the matrix unchanged) when any step fails.
bool orthonormalise_frame(double matrix[9]);

/// The clamped uniform knot vector of degree `p` over `n` poles without its outermost
/// knot at each end: `knots` receives the M = n + p - 1 values (knots 0 to p - 1 are 0,
/// knots p to n - 1 are 1 to n - p, knots n to M - 1 are n - p). Writes exactly M values
/// (none when M <= 0). The parameter range is 0 to n - p.
void make_uniform_knots(int32_t p, int32_t n, double* knots);
