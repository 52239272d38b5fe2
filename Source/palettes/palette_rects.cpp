/*
 * Does edge arithmetic in place on the caller's 16-bit rectangles, plus one overlap test; an
 * inverted result is left as it is.
 */
#include "palettes/palette_rects.h"

#include <algorithm>

void intersect_rect_into(const ShortRect& a, ShortRect& b) {
  // Left and right of 0 and 10 against 20 and 30 come out as 20 and 10.
  b = ShortRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
}

void union_rect_into(const ShortRect& a, ShortRect& b) {
  b = ShortRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom), std::max(a.right, b.right)};
}

ShortRect& inset_rect_by(ShortRect& r, int16_t dh, int16_t dv) {
  r.left = static_cast<int16_t>(r.left + dh);
  r.right = static_cast<int16_t>(r.right - dh);
  r.top = static_cast<int16_t>(r.top + dv);
  r.bottom = static_cast<int16_t>(r.bottom - dv);
  return r;
}

void offset_rect_by(ShortRect& r, int16_t dh, int16_t dv) {
  r.left = static_cast<int16_t>(r.left + dh);
  r.right = static_cast<int16_t>(r.right + dh);
  r.top = static_cast<int16_t>(r.top + dv);
  r.bottom = static_cast<int16_t>(r.bottom + dv);
}

void clip_rect_pair(ShortRect& r, ShortRect& companion, const ShortRect& b) {
  if (r.left < b.left) {
    // The companion moves first because the distance comes from r's old edge: r.left -5 against
    // b.left 0 takes a companion left of 20 to 25.
    companion.left = static_cast<int16_t>(companion.left + b.left - r.left);
    r.left = b.left;
  }
  if (r.top < b.top) {
    companion.top = static_cast<int16_t>(companion.top + b.top - r.top);
    r.top = b.top;
  }
  if (r.right > b.right) {
    companion.right = static_cast<int16_t>(companion.right - (r.right - b.right));
    r.right = b.right;
  }
  if (r.bottom > b.bottom) {
    companion.bottom = static_cast<int16_t>(companion.bottom - (r.bottom - b.bottom));
    r.bottom = b.bottom;
  }
}

bool rects_intersect(const ShortRect& a, const ShortRect& b) {
  // The comparisons are strict, so spans that only share an edge, such as 0 to 10 and 10 to 20, do
  // not meet.
  return a.top < b.bottom && b.top < a.bottom && a.left < b.right && b.left < a.right;
}
