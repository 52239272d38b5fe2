#include "palettes/int_sqrt.h"

#include <cmath>

int32_t int_sqrt(int32_t n) {
  if (n <= 0) return 0;
  const auto x = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
  // The halving is an arithmetic shift and the division truncates, so an estimate below the root
  // can come out one above it.
  const int64_t square = static_cast<int64_t>(x) * x;
  return static_cast<int32_t>(x - ((square - n) >> 1) / x);
}
