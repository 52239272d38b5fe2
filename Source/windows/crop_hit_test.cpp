/*
 * Maps both corners of the crop rectangle into window space and tests the point there, so the
 * reach stays the same in pixels at any zoom.
 */
#include "windows/crop_hit_test.h"

#include <algorithm>
#include <cstdlib>

#include "windows/BrslEditArea.h"

int16_t crop_rect_hit_test(BrslEditArea* view, ShortPoint p, const ShortRect& rect, int16_t reach) {
  if (!view || rect.right <= rect.left || rect.bottom <= rect.top) return kCropOutside;
  const ShortPoint a = view->DocPointToWindow(ShortPoint{rect.top, rect.left});
  const ShortPoint b = view->DocPointToWindow(ShortPoint{rect.bottom, rect.right});
  // Sorting the mapped corners keeps the tests valid if the view turns or mirrors the rectangle.
  const int32_t top = std::min(a.v, b.v), bottom = std::max(a.v, b.v), left = std::min(a.h, b.h), right = std::max(a.h, b.h);
  if (p.h < left - reach || p.h > right + reach || p.v < top - reach || p.v > bottom + reach) return kCropOutside;
  const bool near_top = std::abs(p.v - top) <= reach, near_bottom = std::abs(p.v - bottom) <= reach;
  const bool near_left = std::abs(p.h - left) <= reach, near_right = std::abs(p.h - right) <= reach;
  // Corners go before edges: with top 50, left 100 and reach 4, the point h 103, v 52 is near both
  // and counts as top-left.
  if (near_top && near_left) return kCropTopLeft;
  if (near_top && near_right) return kCropTopRight;
  if (near_bottom && near_right) return kCropBottomRight;
  if (near_bottom && near_left) return kCropBottomLeft;
  if (near_top) return kCropTop;
  if (near_right) return kCropRight;
  if (near_bottom) return kCropBottom;
  if (near_left) return kCropLeft;
  return kCropInside;
}
