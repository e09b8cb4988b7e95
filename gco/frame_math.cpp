// Vector and frame maths of the geometry records.
#include "gco/frame_math.h"

#include <cmath>

namespace {

// With `a == b` this gives the squared length that both routines below test.
double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

bool normalise_vector(double v[3]) {
  double s = dot(v, v);
  // `!(s >= 1e-10)` also refuses NaN, since any comparison with NaN is false, and `isfinite`
  // refuses infinity. For example, (1e-6, 0, 0) gives s = 1e-12 and is refused.
  if (!(s >= 1e-10) || !std::isfinite(s)) return false;
  double length = std::sqrt(s);
  v[0] /= length;
  v[1] /= length;
  v[2] /= length;
  return true;
}

bool unit_cross(const double a[3], const double b[3], double t, double out[3]) {
  const double aa = dot(a, a);
  const double bb = dot(b, b);
  const double t2 = t * t;
  // Comparing squared lengths with t² avoids taking square roots before the refusal.
  if (!(aa >= t2) || !(bb >= t2) || !std::isfinite(aa) || !std::isfinite(bb)) return false;
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                       a[0] * b[1] - a[1] * b[0]};
  const double length = std::sqrt(dot(c, c));
  // The quotient is the sine of the angle between a and b. `out` is written only after `c` is
  // complete, which is why `out` may alias `a` or `b`.
  if (!(length / std::sqrt(aa * bb) >= t) || !std::isfinite(length)) return false;
  out[0] = c[0] / length;
  out[1] = c[1] / length;
  out[2] = c[2] / length;
  return true;
}

bool orthonormalise_frame(double m[9]) {
  // The matrix is row by row, so column 0 (the x axis) is m[0], m[3], m[6].
  double x[3] = {m[0], m[3], m[6]};
  double z[3] = {m[2], m[5], m[8]};
  double y[3];
  // Each cross uses the axis made by the step before it. The matrix is written only after all
  // three succeed, so a failure leaves it untouched.
  if (!unit_cross(z, x, 1e-9, y) || !unit_cross(y, z, 1e-9, x) || !unit_cross(x, y, 1e-9, z)) {
    return false;
  }
  for (int k = 0; k < 3; ++k) {
    m[3 * k] = x[k];
    m[3 * k + 1] = y[k];
    m[3 * k + 2] = z[k];
  }
  return true;
}

void make_uniform_knots(int32_t p, int32_t n, double* knots) {
  // The sum is done in 64 bits so that n + p - 1 cannot overflow. For example, p = 3 and n = 5
  // give M = 7 and knots 0,0,0,1,2,2,2.
  const int64_t m = static_cast<int64_t>(n) + p - 1;
  for (int64_t k = 0; k < m; ++k) {
    // Later runs of the vector overwrite earlier ones where they overlap (p > n - 1).
    if (k >= n) {
      knots[k] = static_cast<double>(n - p);
    } else if (k >= p) {
      knots[k] = static_cast<double>(k - p + 1);
    } else {
      knots[k] = 0.0;
    }
  }
}
