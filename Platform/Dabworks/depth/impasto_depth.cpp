/*
 * Applies one dab to a block of depth words: it copies the old heights, then smooths, plows and
 * raises each weighted pixel from that copy. Results go only inside the one-pixel border.
 */
#include "depth/impasto_depth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dabworks {

namespace {

// A word outside the plane's painted range (the empty marker) counts as flat.
int32_t height_of(uint32_t word) { return word > static_cast<uint32_t>(kHighestHeight) ? kFlatHeight : static_cast<int32_t>(word); }

// Along its four pixels the top strand runs about 0.85, 0.98, 0.98, 0.85, an arch; the lower
// strand has the same arch times 0.45.
double weave(int32_t x, int32_t y) {
  // Strands 4 pixels wide, over and under every 4 pixels: the strand on top stands higher.
  const bool across = ((x >> 2) + (y >> 2)) % 2 == 0;
  const int32_t along = across ? (x & 3) : (y & 3);
  return (across ? 1.0 : 0.45) * (0.75 + 0.25 * std::sin((along + 0.5) * M_PI / 4.0));
}

}  // namespace

void apply_depth_dab(const DepthDab& dab, int32_t x0, int32_t y0, int32_t w, int32_t h, const uint16_t* weights,
                     const uint8_t* grain, uint32_t* heights) {
  if (w <= 0 || h <= 0) return;
  const int32_t stride = w + 2;
  // The neighbours' heights as they were before the dab.
  std::vector<int32_t> before(static_cast<size_t>(stride) * (h + 2));
  // Without this copy, smoothing would read neighbours this dab had already changed, and the
  // result would depend on scan order.
  for (size_t i = 0; i < before.size(); ++i) before[i] = height_of(heights[i]);
  const double sign = dab.subtract ? -1.0 : 1.0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint16_t weight = weights[static_cast<size_t>(y) * w + x];
      if (weight == 0) continue;
      const double a = weight / 65535.0;
      const size_t at = static_cast<size_t>(y + 1) * stride + (x + 1);
      double z = before[at];
      if (dab.smoothing > 0) {
        const double mean = (before[at - 1] + before[at + 1] + before[at - stride] + before[at + stride]) / 4.0;
        z += a * dab.smoothing / 2.0 * (mean - z);
      }
      if (dab.plow > 0) z = kFlatHeight + (z - kFlatHeight) * (1.0 - a * dab.plow);
      // Pixels of weight 0 were skipped above, so the inverted shape does not raise anything
      // outside the dab.
      double shape = dab.invert ? 1.0 - a : a;
      switch (dab.type) {
        case kZPenGrain:
          shape *= grain ? grain[static_cast<size_t>(y) * w + x] / 255.0 : 1.0;
          break;
        case kZPenOriginalLum:
          shape *= dab.luminance;
          break;
        case kZPenWeaving:
          shape *= weave(x0 + x, y0 + y);
          break;
        default:
          break;
      }
      const double raise = sign * dab.amount * shape;
      if (dab.type == kZPenLimit) {
        // With amount 4096 and a at 0.5 the limit is 32768 + 2048 = 34816; a second identical
        // pass, without smoothing or plow, leaves it there.
        const double limit = kFlatHeight + raise;
        z = dab.subtract ? std::min(z, limit) : std::max(z, limit);
      } else {
        z += raise;
      }
      heights[at] = static_cast<uint32_t>(std::clamp<int64_t>(std::llround(z), 0, kHighestHeight));
    }
}

}  // namespace dabworks
