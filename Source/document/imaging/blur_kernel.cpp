/*
 * Builds a round, normalised weight table in 16.16 and uses it to average the pixels around a
 * point. build_weights() must succeed before apply() can give a real average; gather() fills the
 * pixel array in the same row-by-row order as the weights, so entry t of one belongs to entry t of
 * the other. Pixels beyond the picture come from read_picture_row_extended(), which wraps around
 * or repeats the edge. apply() then averages by coverage, a single byte, or the three low bytes.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/imaging/blur_kernel.h"
#include "document/tree/picture.h"
#include "PicDB/picture_database.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr uint32_t kOpaqueTop = 0xFF000000;
constexpr int64_t kSmallestScaledTotal = 256;

// The mask path clears the output before asking for mask values; without a mask plane the colour
// plane is read.
void read_inside(picture* p, IPictureDatabase* mask_plane, int16_t row, int16_t column,
                 int16_t count, uint32_t* out) {
  if (count <= 0) return;
  if (mask_plane) {
    std::fill(out, out + count, 0u);
    mask_plane->pb_get_mask(row, column, count, out, 0, false);
  } else {
    p->plane_database(plane_colour)->pb_get(row, column, count, out);
  }
}

}  // namespace

// r is 16.16, and the bounds are half-open, with halves rounding down: radius 2.0 and 2.5 both
// give -2 to 3 (five taps a side), and 0.5 gives the single tap 0 to 1.
blur_kernel::blur_kernel(int32_t r) : radius(r) {
  top = left = static_cast<int16_t>((0x8000 - r) >> 16);
  bottom = right = static_cast<int16_t>(((r + 0x7FFF) >> 16) + 1);
}

blur_kernel::~blur_kernel() { free_weights(); }

blur_kernel::blur_kernel(blur_kernel&& other) noexcept
    : top(other.top),
      left(other.left),
      bottom(other.bottom),
      right(other.right),
      weights(other.weights),
      radius(other.radius) {
  // The block now has one owner; otherwise both destructors would free it.
  other.weights = nullptr;
}

bool blur_kernel::build_weights() {
  const int32_t n = tap_count();
  if (n <= 0) return false;
  const int32_t bytes = n * static_cast<int32_t>(sizeof(int32_t));
  ITileManager::instance().memory_prep(static_cast<uint64_t>(bytes));
  free_weights();
  weights = reinterpret_cast<int32_t*>(tbx_alloc_block(bytes));
  if (!weights) return false;
  // A single tap takes the full weight. This also keeps radius 0 away from the divisions by r
  // below.
  if (right - left == 1) {
    std::fill(weights, weights + n, kOne);
    return true;
  }
  const double r = radius / 65536.0;
  std::vector<double> w(static_cast<size_t>(n));
  double sum = 0.0;
  size_t k = 0;
  for (int32_t i = top; i < bottom; ++i) {
    for (int32_t j = left; j < right; ++j, ++k) {
      const double d2 = (i / r) * (i / r) + (j / r) * (j / r);
      const double d = std::sqrt(d2);
      // The weight falls smoothly from 1 at the centre to 0 at distance r. For radius 2, a tap one
      // step away has d = 0.5 and gets 1 - 0.75 + 0.25 = 0.5.
      w[k] = d2 >= 1.0 ? 0.0 : 1.0 - 3.0 * d2 + 2.0 * d2 * d;
      sum += w[k];
    }
  }
  for (size_t t = 0; t < w.size(); ++t) {
    const double v = sum != 0.0 ? w[t] / sum : w[t];
    // Each weight is rounded on its own, so the total can miss 65536 slightly: radius 2 gives
    // 17118 at the centre and 65534 in all.
    weights[t] = static_cast<int32_t>(v * 65536.0 + 0.5);
  }
  return true;
}

void blur_kernel::free_weights() {
  if (weights) tbx_free_block(weights);
  weights = nullptr;
}

// out must have room for every tap, (bottom - top) * (right - left) words.
void blur_kernel::gather(picture* p, IPictureDatabase* mask_plane, int16_t v, int16_t h,
                         uint32_t* out) const {
  const int16_t width = static_cast<int16_t>(right - left);
  for (int32_t i = top; i < bottom; ++i, out += width)
    read_picture_row_extended(p, mask_plane, static_cast<int16_t>(v + i),
                              static_cast<int16_t>(h + left), width, out);
}

void read_picture_row_extended(picture* p, IPictureDatabase* mask_plane, int16_t row,
                               int16_t column, int16_t count, uint32_t* out) {
  if (!p || count <= 0 || p->height <= 0 || p->width <= 0) return;
  const int32_t h = p->height, w = p->width;
  int32_t y = row;
  if (y < 0 || y >= h) {
    // In a picture 10 rows high, row -3 becomes 7 when wrapping and 0 when not.
    if (p->wrap_around) {
      y += y < 0 ? h : -h;
    }
    y = std::clamp(y, 0, h - 1);
  }
  const int16_t r = static_cast<int16_t>(y);
  const int32_t first = std::max<int32_t>(column, 0);
  const int32_t last = std::min<int32_t>(column + count, w);  // exclusive
  // The inside part is read first because the edge fills below take their pixel from out. Width
  // 10, column -2 and count 5 put columns 0 to 2 at out[2] to out[4].
  if (first < last)
    read_inside(p, mask_plane, r, static_cast<int16_t>(first), static_cast<int16_t>(last - first),
                out + (first - column));
  // Left of the picture.
  const int32_t before = std::min<int32_t>(count, std::max<int32_t>(0, -column));
  if (before > 0) {
    if (p->wrap_around) {
      for (int32_t i = 0; i < before; ++i) {
        // The second % w is needed because C++ remainders of negative numbers are not positive:
        // column -3 of width 10 gives 7.
        const int32_t x = ((column + i) % w + w) % w;
        read_inside(p, mask_plane, r, static_cast<int16_t>(x), 1, out + i);
      }
    } else {
      uint32_t edge;
      if (first < last) {
        edge = out[first - column];
      } else {
        // The span misses the picture altogether, so out holds no edge pixel and it is fetched
        // separately.
        read_inside(p, mask_plane, r, 0, 1, &edge);
      }
      std::fill(out, out + before, edge | kOpaqueTop);
    }
  }
  // Right of the picture.
  const int32_t after_start = std::max<int32_t>(0, w - column);
  if (after_start < count) {
    if (p->wrap_around) {
      for (int32_t i = after_start; i < count; ++i) {
        const int32_t x = (column + i) % w;
        read_inside(p, mask_plane, r, static_cast<int16_t>(x), 1, out + i);
      }
    } else {
      uint32_t edge;
      if (first < last) {
        edge = out[last - 1 - column];
      } else {
        read_inside(p, mask_plane, r, static_cast<int16_t>(w - 1), 1, &edge);
      }
      std::fill(out + after_start, out + count, edge | kOpaqueTop);
    }
  }
}

// colour_mode is tested first, then mask_mode, then coverage_mode; with none set, the three low
// bytes are averaged and the top byte is 0.
uint32_t blur_kernel::apply(const uint32_t* values, bool colour_mode, bool coverage_sense,
                            bool mask_mode, bool coverage_mode) const {
  const int32_t n = tap_count();
  if (!weights || n <= 0) return colour_mode ? kOpaqueTop : 0;
  if (colour_mode) {
    int64_t sums[3] = {0, 0, 0};
    int64_t total = 0;
    bool all_full = true;
    for (int32_t t = 0; t < n; ++t) {
      const int64_t w = weights[t];
      if (w == 0) continue;
      uint32_t coverage = values[t] >> 24;
      // From here on 255 means fully covered, whichever sense the picture uses.
      if (!coverage_sense) coverage = 255 - coverage;
      if (coverage == 0) {
        // An empty tap lends no colour, so the covered ones are scaled up to the full weight.
        all_full = false;
        continue;
      }
      int64_t tap;
      if (coverage == 255) {
        // Full coverage counts as 64 per weight unit. Sums then reach about 65536 * 64 * 255, just
        // over 1.06 billion, which still fits the 32-bit Fixed used below.
        tap = w * 64;
      } else {
        tap = w * coverage * 257 / 1024;
        all_full = false;
      }
      total += tap;
      sums[0] += tap * ((values[t] >> 16) & 0xFF);
      sums[1] += tap * ((values[t] >> 8) & 0xFF);
      sums[2] += tap * (values[t] & 0xFF);
    }
    // Nothing covered: an empty pixel in the picture's own sense of the top byte.
    if (total == 0) return coverage_sense ? 0u : kOpaqueTop;
    uint32_t top_byte = static_cast<uint32_t>(((total * 255 / 64) + 0x8000) / 65536);
    top_byte = std::min<uint32_t>(top_byte, 255);
    if (!coverage_sense) top_byte = 255 - top_byte;
    uint32_t channels[3];
    // The 16.16 scale 64.0 / H overflows for tiny totals; those are scaled exactly instead.
    const bool scale_fits = total > kSmallestScaledTotal;
    const Fixed scale =
        all_full || !scale_fits ? 0 : tbx_fixed_div(64 << 16, static_cast<Fixed>(total));
    for (int c = 0; c < 3; ++c) {
      int64_t s = sums[c];
      // Dividing by the covered total keeps colour from darkening: one full-weight tap with
      // coverage 128 and channel value 100 returns 100, not 50. With all taps full the weights
      // already add up to about one.
      if (!all_full)
        s = scale_fits ? tbx_fixed_mul(static_cast<Fixed>(s), scale) : s * 64 * 65536 / total;
      channels[c] = static_cast<uint32_t>(std::clamp<int64_t>((s / 64 + 0x8000) >> 16, 0, 255));
    }
    return top_byte << 24 | channels[0] << 16 | channels[1] << 8 | channels[2];
  }
  if (mask_mode || coverage_mode) {
    // The average goes back to the byte it came from, the low one for masks or the top one for
    // coverage, and the other bytes are 0.
    const int shift = mask_mode ? 0 : 24;
    int64_t sum = 0;
    for (int32_t t = 0; t < n; ++t)
      if (weights[t]) sum += static_cast<int64_t>(weights[t]) * ((values[t] >> shift) & 0xFF);
    const uint32_t v = static_cast<uint32_t>(std::clamp<int64_t>((sum + 0x8000) / 65536, 0, 255));
    return v << shift;
  }
  int64_t sums[3] = {0, 0, 0};
  for (int32_t t = 0; t < n; ++t) {
    const int64_t w = weights[t];
    if (w == 0) continue;
    sums[0] += w * ((values[t] >> 16) & 0xFF);
    sums[1] += w * ((values[t] >> 8) & 0xFF);
    sums[2] += w * (values[t] & 0xFF);
  }
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c)
    out = out << 8 | static_cast<uint32_t>(std::clamp<int64_t>((sums[c] + 0x8000) / 65536, 0, 255));
  return out;
}
