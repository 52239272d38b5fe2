/*
 * Side arithmetic on IntRect, done in place on the caller's record. Moving, insetting, measuring
 * and scaling test int_rect_empty first and treat an inverted rectangle as nothing, while
 * intersecting, uniting and comparing work on the raw sides.
 */
#include "shapes/raster/int_rect.h"

#include <algorithm>

#include "shapes/raster/affine.h"

void int_rect_set(IntRect& r, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
}

void int_rect_inset(IntRect& r, int32_t dx, int32_t dy) {
  if (int_rect_empty(r)) return;
  r.left += dx;
  r.top += dy;
  r.right -= dx;
  r.bottom -= dy;
}

void int_rect_offset(IntRect& r, int32_t dx, int32_t dy) {
  if (int_rect_empty(r)) return;
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

void int_rect_intersect(IntRect& r, const IntRect& other) {
  // Rectangles that lie apart come out inverted and so read as empty; 0 to 10 with 10 to 20 gives
  // 10 to 10, which still counts.
  r.left = std::max(r.left, other.left);
  r.top = std::max(r.top, other.top);
  r.right = std::min(r.right, other.right);
  r.bottom = std::min(r.bottom, other.bottom);
}

void int_rect_union(IntRect& r, const IntRect& other) {
  // An inverted rectangle still lends its sides: 5 to 3 united with 10 to 20 gives 5 to 20.
  r.left = std::min(r.left, other.left);
  r.top = std::min(r.top, other.top);
  r.right = std::max(r.right, other.right);
  r.bottom = std::max(r.bottom, other.bottom);
}

bool int_rect_disjoint(const IntRect& r, const IntRect& other) {
  return !(other.left < r.right && other.top < r.bottom && r.left < other.right && r.top < other.bottom);
}

bool int_rect_within(const IntRect& r, const IntRect& other) {
  return r.left >= other.left && r.right <= other.right && r.top >= other.top && r.bottom <= other.bottom;
}

ShortRect int_rect_to_short_rect(const IntRect& r) {
  return ShortRect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                   static_cast<int16_t>(r.right)};
}

int32_t int_rect_height(const IntRect& r) { return int_rect_empty(r) ? 0 : r.bottom - r.top; }

int32_t int_rect_width(const IntRect& r) { return int_rect_empty(r) ? 0 : r.right - r.left; }

void int_rect_scale_about_centre(IntRect& r, int32_t factor) {
  if (int_rect_empty(r)) return;
  // The sum is taken in 64 bits because two large sides can pass 32.
  const int32_t cx = static_cast<int32_t>((int64_t{r.left} + r.right) >> 1);
  const int32_t cy = static_cast<int32_t>((int64_t{r.top} + r.bottom) >> 1);
  // With sides 10 and 30 and factor 0x8000, the centre is 20 and the sides become 15 and 25.
  const auto scaled = [factor](int32_t side, int32_t centre) {
    return centre + fixed_nearest(static_cast<double>(factor) * (static_cast<double>(side) - centre) / 65536.0);
  };
  r.left = scaled(r.left, cx);
  r.right = scaled(r.right, cx);
  r.top = scaled(r.top, cy);
  r.bottom = scaled(r.bottom, cy);
}

void fixed_rect_enclosing(const IntRect& source, IntRect& destination) {
  destination.left = source.left >> 16;
  destination.top = source.top >> 16;
  // Rounds up, where left and top round down: 1.5 (0x18000) gives 2 here and 1 there. The wider
  // sum keeps a side near the 32-bit limit from wrapping.
  destination.right = static_cast<int32_t>((int64_t{source.right} + 0xFFFF) >> 16);
  destination.bottom = static_cast<int32_t>((int64_t{source.bottom} + 0xFFFF) >> 16);
}
