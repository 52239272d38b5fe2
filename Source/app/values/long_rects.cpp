/*
 * Bounds are gathered by resetting a rectangle and then adding points or other rectangles, which
 * can only widen it. The comparisons count all four edges as part of the rectangle.
 */
#include "app/values/long_rects.h"

#include <algorithm>

// The reset rectangle is inside out, so a first point such as (5, 7) replaces all four edges,
// giving left = right = 5 and top = bottom = 7.
void long_rect_reset(LongRect& rect) {
  rect.left = rect.top = kLongRectResetLow;
  rect.right = rect.bottom = kLongRectResetHigh;
}

void long_rect_add_point(const LongPoint& point, LongRect& rect) {
  rect.left = std::min(rect.left, point.h);
  rect.right = std::max(rect.right, point.h);
  rect.top = std::min(rect.top, point.v);
  rect.bottom = std::max(rect.bottom, point.v);
}

void long_rect_union(const LongRect& a, LongRect& b) {
  b.left = std::min(b.left, a.left);
  b.top = std::min(b.top, a.top);
  b.right = std::max(b.right, a.right);
  b.bottom = std::max(b.bottom, a.bottom);
}

bool long_rect_contains_point(const LongPoint& point, const LongRect& rect) {
  return rect.left <= point.h && point.h <= rect.right && rect.top <= point.v && point.v <= rect.bottom;
}

bool long_rect_inside(const LongRect& a, const LongRect& b) {
  return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

// Rectangles that share just an edge or a corner are not disjoint.
bool long_rect_disjoint(const LongRect& a, const LongRect& b) {
  return a.right < b.left || a.bottom < b.top || b.right < a.left || b.bottom < a.top;
}
