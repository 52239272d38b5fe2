// A rectangle of four 32-bit values; right and bottom exclusive.
#pragma once

#include <cstdint>

struct IntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// b lies wholly inside a.
inline bool int_rect_inside(const IntRect& a, const IntRect& b) {
  return b.left >= a.left && b.top >= a.top && b.right <= a.right && b.bottom <= a.bottom;
}
// Touching rectangles count as disjoint.
inline bool int_rect_disjoint(const IntRect& a, const IntRect& b) {
  return b.left >= a.right || b.right <= a.left || b.top >= a.bottom || b.bottom <= a.top;
}
inline bool int_rect_intersect(const IntRect& a, const IntRect& b, IntRect& out) {
  out = IntRect{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  return out.left < out.right && out.top < out.bottom;
}
