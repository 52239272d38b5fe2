// The stroke's direction as the host is told it, round_to_long(std::atan2(y, x) * 65536), worked
// out without the library's arc tangent: the host hears it after every dab, and most brushes
// never ask for the angle itself.
#pragma once

#include <cmath>
#include <cstdint>

namespace dabworks {

// False (and *out untouched) where the answer cannot be sure: a side zero or not finite, or the
// angle within 1e-8 radian of a rounding boundary; std::atan2 answers those. The series below
// is within 4.4e-10 radian of the arc tangent (its first term left out, at |z| <= tan(pi/8)),
// and the library's within an ulp, so away from the boundaries both round alike.
inline bool direction16_of(double y, double x, int32_t* out) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (!(ax > 0.0 && ay > 0.0 && ax < 1e300 && ay < 1e300)) return false;
  constexpr double kTanEighth = 0.41421356237309503;
  constexpr double kQuarter = 0.78539816339744830962, kHalf = 1.5707963267948966192, kWhole = 3.1415926535897932385;
  // The angle within its octant, from the arc tangent of a ratio within [0, 1], taken about
  // pi/4 beyond tan(pi/8), so that the series' argument stays within tan(pi/8).
  // (One division either way, its operands picked first: beyond tan(pi/8) the argument is
  // (lo - hi) / (lo + hi), which is (q - 1) / (q + 1) for q = lo / hi without a second division
  // waiting on the first. The choice near tan(pi/8) may fall either way: both arguments are
  // within the series' reach there.)
  const bool steep = ay > ax;
  const double lo = steep ? ax : ay, hi = steep ? ay : ax;
  const bool far = lo > kTanEighth * hi;
  const double z = far ? (lo - hi) / (lo + hi) : lo / hi;
  const double z2 = z * z, z4 = z2 * z2;
  // atan z = z + z^3 s, s = -1/3 + z^2/5 - z^4/7 + ... - z^16/19, in two halves by z^4 (the two
  // run side by side).
  const double even = (((1.0 / 17) * z4 + 1.0 / 13) * z4 + 1.0 / 9) * z4 + 1.0 / 5;
  const double odd = ((((-1.0 / 19) * z4 - 1.0 / 15) * z4 - 1.0 / 11) * z4 - 1.0 / 7) * z4 - 1.0 / 3;
  double t = z + z * z2 * (odd + z2 * even);
  if (far) t += kQuarter;
  if (steep) t = kHalf - t;
  if (x < 0) t = kWhole - t;
  // Halves away from zero, as round_to_long: the size rounded, then the sign of y.
  const double w = t * 65536.0;
  const auto whole = static_cast<int32_t>(w);
  const double rest = w - whole;
  if (std::fabs(rest - 0.5) <= 65536.0 * 1e-8) return false;
  const int32_t r = whole + (rest > 0.5 ? 1 : 0);
  *out = y < 0 ? -r : r;
  return true;
}

}  // namespace dabworks
