#include "effects/cubic_equation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

int solve_cubic(double a, double b, double c, double d, double roots[5]) {
  for (int k = 0; k < 5; ++k) roots[k] = 0.0;
  if (a == 0.0) return -1;
  // The depressed form t³ + p·t + q = 0 with s = t - b / 3a.
  const double B = b / a, C = c / a, D = d / a;
  const double shift = B / 3.0;
  const double p = C - B * B / 3.0;
  const double q = 2.0 * B * B * B / 27.0 - B * C / 3.0 + D;
  const double half_q = q / 2.0, third_p = p / 3.0;
  const double discriminant = half_q * half_q + third_p * third_p * third_p;
  // Relative to the size of the terms, so that a double root is not lost to rounding.
  const double scale = half_q * half_q + std::fabs(third_p * third_p * third_p);
  if (std::fabs(discriminant) <= 1e-14 * scale || (p == 0.0 && q == 0.0)) {
    if (p == 0.0 && q == 0.0) {
      roots[0] = -shift;
      return 1;
    }
    const double u = std::cbrt(-half_q);
    roots[0] = 2.0 * u - shift;
    roots[1] = -u - shift;
    return 2;
  }
  if (discriminant > 0.0) {
    const double root = std::sqrt(discriminant);
    const double u = std::cbrt(-half_q + root), v = std::cbrt(-half_q - root);
    roots[0] = u + v - shift;
    roots[3] = -(u + v) / 2.0 - shift;
    roots[4] = (u - v) * std::sqrt(3.0) / 2.0;
    return 1;
  }
  // Three real roots: the trigonometric form.
  const double r = std::sqrt(-third_p);
  const double angle = std::acos(std::clamp(-half_q / (r * r * r), -1.0, 1.0)) / 3.0;
  for (int k = 0; k < 3; ++k) roots[k] = 2.0 * r * std::cos(angle - 2.0 * std::numbers::pi * k / 3.0) - shift;
  return 3;
}
