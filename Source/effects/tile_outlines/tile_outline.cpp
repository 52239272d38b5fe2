/*
 * Moves, scales, measures and tests closed polygons, each held in one variable-length record. The
 * loops over edges read point k + 1 without wrapping, so operations that change points must carry
 * the closing copy along. Moving and scaling adjust the bounds directly, while
 * compute_outline_bounds rebuilds them from the points. outline_double_area picks its arithmetic
 * by the bounds, so they must be current before it is called.
 */
#include "effects/tile_outlines/tile_outline.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "effects/mosaic_pool.h"
#include "tbx_fixed.h"

namespace {

constexpr double kPixel = 65536.0;
constexpr int32_t kSummedInFixedPoint = 0x800000;  // 128 pixels
constexpr int32_t kLargestDoubleArea = 0x7FFF0000;

}  // namespace

TileOutline* copy_outline(const TileOutline* outline) {
  if (!outline) return nullptr;
  void* block = vlr_alloc(static_cast<int32_t>(tile_outline_bytes(outline->count)));
  if (!block) return nullptr;
  std::memcpy(block, outline, tile_outline_bytes(outline->count));
  return static_cast<TileOutline*>(block);
}

void compute_outline_bounds(TileOutline* o) {
  if (!o || o->count <= 0) return;
  LongRect b{o->points[0].h, o->points[0].v, o->points[0].h, o->points[0].v};
  for (int16_t k = 1; k < o->count; ++k) {
    b.left = std::min(b.left, o->points[k].h);
    b.right = std::max(b.right, o->points[k].h);
    b.top = std::min(b.top, o->points[k].v);
    b.bottom = std::max(b.bottom, o->points[k].v);
  }
  o->bounds = b;
}

void translate_outline(TileOutline* o, int32_t dx, int32_t dy) {
  if (!o) return;
  for (int16_t k = 0; k <= o->count; ++k) {
    o->points[k].h += dx;
    o->points[k].v += dy;
  }
  o->bounds.left += dx;
  o->bounds.right += dx;
  o->bounds.top += dy;
  o->bounds.bottom += dy;
}

void scale_outline(TileOutline* o, int32_t sx, int32_t sy) {
  if (!o) return;
  for (int16_t k = 0; k <= o->count; ++k) {
    o->points[k].h = tbx_fixed_mul(o->points[k].h, sx);
    o->points[k].v = tbx_fixed_mul(o->points[k].v, sy);
  }
  o->bounds.left = tbx_fixed_mul(o->bounds.left, sx);
  o->bounds.right = tbx_fixed_mul(o->bounds.right, sx);
  o->bounds.top = tbx_fixed_mul(o->bounds.top, sy);
  o->bounds.bottom = tbx_fixed_mul(o->bounds.bottom, sy);
}

double outline_orientation_sum(const TileOutline* o) {
  double s = 0.0;
  // Around a closed outline the x steps add up to zero, so taking off 2 * y0 leaves the sum as it
  // is and only keeps the terms small. The square (0,0), (1,0), (1,1), (0,1) gives -2: orientation
  // 0, and twice its area in size.
  const double y0 = o->points[0].v / kPixel;
  for (int16_t k = 0; k < o->count; ++k) {
    const LongPoint& a = o->points[k];
    const LongPoint& b = o->points[k + 1];
    s += (b.h / kPixel - a.h / kPixel) * (a.v / kPixel + b.v / kPixel - 2.0 * y0);
  }
  return s;
}

bool set_outline_orientation(TileOutline* o, int16_t orientation) {
  if (!o) return false;
  const int16_t now = outline_orientation_sum(o) >= 0.0 ? 1 : 0;
  if (now == orientation) return true;
  const int16_t n = o->count;
  // Points 0 and n are equal, so swapping k with n - k keeps the starting point and the closing
  // copy. With n = 4 it swaps 0 with 4 and 1 with 3, and 2 stays.
  for (int16_t k = 0; k < (n + 1) / 2; ++k) std::swap(o->points[k], o->points[n - k]);
  return true;
}

int32_t outline_double_area(const TileOutline* o) {
  if (!o) return 0;
  int64_t result = 0;
  if (o->bounds.right - o->bounds.left > kSummedInFixedPoint || o->bounds.bottom - o->bounds.top > kSummedInFixedPoint) {
    const double s = outline_orientation_sum(o);
    if (s > 32767.0 || s < -32767.0) return kLargestDoubleArea;
    result = static_cast<int64_t>(s * kPixel + 0.5);
  } else {
    const int32_t y0 = o->points[0].v;
    for (int16_t k = 0; k < o->count; ++k) {
      const LongPoint& a = o->points[k];
      const LongPoint& b = o->points[k + 1];
      result += tbx_fixed_mul(b.h - a.h, a.v + b.v - 2 * y0);
    }
  }
  return static_cast<int32_t>(result < 0 ? -result : result);
}

bool outline_contains_point(LongPoint p, const TileOutline* o) {
  if (!o) return false;
  int32_t crossings = 0;
  for (int16_t k = 0; k < o->count; ++k) {
    LongPoint a = o->points[k], b = o->points[k + 1];
    if (a.v == b.v) continue;
    if (a.v > b.v) std::swap(a, b);  // a: the end with the smaller y
    if (!(a.v < p.v && p.v <= b.v) || (a.h < p.h && b.h < p.h)) continue;
    if (a.h > p.h && b.h > p.h) {
      ++crossings;
      continue;
    }
    // The sign of h - l tells on which side of the edge p lies. For a = (0,0), b = (4,4) and p =
    // (1,2), h is 12 and l is 8, so the edge passes to the right and counts; p = (2,2), on the
    // edge, gives 8 and 8 and does not.
    const int32_t h = tbx_fixed_mul(p.h - b.h, a.v - b.v);
    const int32_t l = tbx_fixed_mul(p.v - b.v, a.h - b.h);
    if (h - l > 0) ++crossings;
  }
  return (crossings & 1) != 0;
}
