/*
 * Divides by the leading coefficient, shifts x to remove the square term and picks a closed form
 * by the sign of the discriminant: cube roots for a single real root or a double one, cosines for
 * three real roots. A zero constant term is split off first. y2 and y3 are written just when the
 * result is 1.
 */
#include "effects/paths/cubic_solver.h"

#include <cmath>

namespace {

// The logarithm needs a positive argument, so zero and the sign are handled apart: -8 gives -2.
double real_cube_root(double v) {
  if (v == 0.0) return 0.0;
  const double r = std::exp(std::log(std::fabs(v)) / 3.0);
  return v < 0 ? -r : r;
}

}  // namespace

int solve_cubic(double a, double b, double c, double d, double* x1, double* x2, double* x3, double* y2, double* y3) {
  if (a == 0.0) return -1;
  if (d == 0.0) {
    // One root is 0; the others solve the quadratic that remains.
    *x1 = 0.0;
    if (c == 0.0) {
      *x2 = 0.0;
      *x3 = -b / a;
      return 3;
    }
    const double D = b * b - 4 * a * c;
    if (D >= 0) {
      *x2 = (std::sqrt(D) - b) / (2 * a);
      *x3 = (-b - std::sqrt(D)) / (2 * a);
      return 3;
    }
    *x2 = *x3 = -b / (2 * a);
    *y2 = std::sqrt(-D) / (2 * a);
    *y3 = -*y2;
    return 1;
  }
  const double B = b / a, C = c / a, E = d / a;
  const double p = C - B * B / 3, q = E + 2 * std::pow(B / 3, 3) - C * B / 3;
  const double delta = std::pow(p / 3, 3) + (q / 2) * (q / 2);
  const double t = -q / 2, s = B / 3;
  if (delta == 0.0) {
    const double u = real_cube_root(t);
    *x1 = 2 * u - s;
    *x2 = *x3 = -u - s;
    return 2;
  }
  if (delta > 0) {
    const double w = real_cube_root(t + std::sqrt(delta)), v = real_cube_root(t - std::sqrt(delta));
    *x1 = v + w - s;
    *x2 = *x3 = -(v + w) / 2 - s;
    *y2 = (w - v) / 2 * std::sqrt(3.0);
    *y3 = -*y2;
    return 1;
  }
  // A negative delta forces p below 0, so m is positive. The roots come unsorted: x^3 - 6x^2 + 11x
  // - 6 gives 3, 1, 2.
  const double m = -p / 3;
  const double theta = std::acos(-q / (2 * m * std::sqrt(m)));
  const double k = std::sqrt(m) * std::cos(theta / 3), j = std::sqrt(3.0) * std::sqrt(m) * std::sin(theta / 3);
  *x1 = 2 * k - s;
  *x2 = -k - s - j;
  *x3 = -k - s + j;
  return 3;
}
