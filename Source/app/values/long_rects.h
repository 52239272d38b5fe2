// Accumulating and comparing 32-bit rectangles; the rectangle that changes is always the second
// argument.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "QZLongRect.h"

constexpr int32_t kLongRectResetLow = 2147483647;
constexpr int32_t kLongRectResetHigh = -2147483647;
void long_rect_reset(LongRect& rect);
void long_rect_add_point(const LongPoint& point, LongRect& rect);
void long_rect_union(const LongRect& a, LongRect& b);
bool long_rect_contains_point(const LongPoint& point, const LongRect& rect);
bool long_rect_inside(const LongRect& a, const LongRect& b);
bool long_rect_disjoint(const LongRect& a, const LongRect& b);
