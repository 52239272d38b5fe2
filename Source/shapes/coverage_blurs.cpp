#include "shapes/coverage_blurs.h"

#include <cmath>
#include <cstdlib>

namespace {

int32_t nearest_fixed(double v) { return static_cast<int32_t>(std::nearbyint(v * 65536.0)); }

}  // namespace

int16_t blur_margin(int32_t radius) {
  if (radius == 0) return 0;
  return static_cast<int16_t>(((radius + (radius >> 2)) >> 16) + 1);
}

void motion_blur_margins(int32_t distance, int32_t angle, int16_t* horizontal, int16_t* vertical) {
  if (distance == 0) {
    *horizontal = *vertical = 0;
    return;
  }
  const double e = distance + (distance >> 2);
  const double theta = angle / 65536.0;
  const int32_t cx = nearest_fixed(std::cos(theta)), sy = nearest_fixed(std::sin(theta));
  const int32_t mx = static_cast<int32_t>(std::nearbyint(e * cx / 65536.0));
  const int32_t my = static_cast<int32_t>(std::nearbyint(e * sy / 65536.0));
  *horizontal = static_cast<int16_t>((std::abs(mx) >> 16) + 1);
  *vertical = static_cast<int16_t>((std::abs(my) >> 16) + 1);
}
