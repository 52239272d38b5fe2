// The rectangle arithmetic of the palette code, on ShortRects, with the classic edge rules: a
// union takes in an empty rectangle's corner too, and an intersection may come out inverted.
#pragma once

#include "ShortRect.h"

// b becomes the overlap of a and b (the larger top and left, the smaller bottom and right).
void intersect_rect_into(const ShortRect& a, ShortRect& b);
// b becomes the smallest rectangle holding a and b.
void union_rect_into(const ShortRect& a, ShortRect& b);
// Each side moves in by dh (left and right) and dv (top and bottom); the rectangle is returned.
ShortRect& inset_rect_by(ShortRect& r, int16_t dh, int16_t dv);
void offset_rect_by(ShortRect& r, int16_t dh, int16_t dv);
// Each edge of r outside b is moved onto b's edge, and the same edge of the companion moves by as
// much (a source rectangle clipped with its destination).
void clip_rect_pair(ShortRect& r, ShortRect& companion, const ShortRect& b);
// True when the two overlap by at least one pixel.
bool rects_intersect(const ShortRect& a, const ShortRect& b);
