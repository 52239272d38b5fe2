#include "QZMath.h"

#include <cmath>

double sqrtinv_(double x, double eps, double half, int32_t iterations) {
  if (!(x >= eps)) x = eps;  // also catches NaN
  // The estimate is single precision where that range allows, as the refinement expects.
  bool float_range = x > 1e-37 && x < 1e37;
  double y = float_range ? 1.0 / std::sqrt(static_cast<float>(x)) : 1.0 / std::sqrt(x);
  for (int32_t i = 0; i < iterations; ++i) y = y * (1.5 - half * x * y * y);
  return y;
}

bool TQZRect::PtInside(const LongRect& r, const LongPoint& p) {
  return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}
