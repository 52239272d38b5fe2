#include "brushes/definition/well_dryout.h"

#include <cmath>

#include "brush_variant_record.h"

int32_t dryout_value(const BrushVariantRecord& b) {
  if (!b.tapering_resat) return kNoDryout;
  // A distance of a pixel or less has no useful logarithm: it shows as the shortest dryout.
  if (!(b.resat_taper_dist > 1.0f)) return 0;
  const double v = std::log(static_cast<double>(b.resat_taper_dist)) * 65536.0 + 0.5;
  return v >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(v);
}

void set_dryout(BrushVariantRecord& b, int32_t value) {
  if (value == kNoDryout) {
    b.tapering_resat = 0;
    return;
  }
  b.tapering_resat = 1;
  b.resat_taper_dist = static_cast<float>(std::exp(value / 65536.0));
}
