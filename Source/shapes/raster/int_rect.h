// The rectangle of the rasteriser and the text engine: four signed 32-bit sides in pixels or in
// 16.16 fixed point. Unlike ShortRect, a rectangle is empty only when a side pair is inverted
// (right < left or bottom < top), so a rectangle of width 0 still counts, and rectangles that
// merely touch are disjoint.
#pragma once

#include <cstdint>

#include "ShortRect.h"

struct IntRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The start of a union: any union with it gives the other rectangle.
constexpr IntRect kEmptyUnionStart{0x7FFFFFFF, 0x7FFFFFFF, INT32_MIN, INT32_MIN};

inline bool int_rect_empty(const IntRect& r) { return r.right < r.left || r.bottom < r.top; }

// Toolbox argument order.
void int_rect_set(IntRect& r, int32_t top, int32_t left, int32_t bottom, int32_t right);
// Negative amounts grow the rectangle; an empty one is left alone.
void int_rect_inset(IntRect& r, int32_t dx, int32_t dy);
void int_rect_offset(IntRect& r, int32_t dx, int32_t dy);
// In place, with no emptiness test on either side: the result may be empty.
void int_rect_intersect(IntRect& r, const IntRect& other);
void int_rect_union(IntRect& r, const IntRect& other);
bool int_rect_disjoint(const IntRect& r, const IntRect& other);
// r lies inside other; shared edges allowed.
bool int_rect_within(const IntRect& r, const IntRect& other);
// Each side cut to its low 16 bits.
ShortRect int_rect_to_short_rect(const IntRect& r);

// 0 for an empty rectangle.
int32_t int_rect_height(const IntRect& r);
int32_t int_rect_width(const IntRect& r);
// Scales a non-empty rectangle by a 16.16 factor about its centre.
void int_rect_scale_about_centre(IntRect& r, int32_t factor);
// The smallest whole-unit rectangle enclosing a 16.16 one.
void fixed_rect_enclosing(const IntRect& source, IntRect& destination);
