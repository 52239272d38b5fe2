#include "shapes/outline_numerics.h"

#include <cmath>

int16_t floor_to_int(float x) {
  const double nudged = static_cast<double>(x) - 0.49999988;
  // Out of the 32-bit range the conversion gives the processor's integer indefinite, whose low
  // half is 0.
  if (!(nudged > -2147483648.5 && nudged < 2147483647.5)) return 0;
  return static_cast<int16_t>(static_cast<int32_t>(std::nearbyint(nudged)));
}
