// The shared value types of the interface and the small helpers that round, byte-swap and
// combine them. The Toolbox layer and the core library own the records they exchange with us
// (ShortRect, ShortPoint, RgbColor16, FileSpec, LongRect, LongPoint); this header gathers them
// with the program's own.
#pragma once

#include <cstdint>

#include "app/graphics/PackedRgb.h"
#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "RgbColor16.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "TbxFileLocation.h"
#include "tbx_basics.h"

// Four-character code meaning "no particular type".
constexpr uint32_t kAnyFourCC = fourcc("????");

// 16.16 fixed point: the integer part of x * 65536 + 0.5, and back.
Fixed fixed_from_real(double x);
double real_from_fixed(Fixed f);

// Nearest integer; an exact half goes towards zero (2.5 -> 2, -2.5 -> -2).
int32_t round_to_nearest(double x);
// x + 0.5 (x >= 0 or NaN) or x - 0.5, truncated towards zero, low 16 bits.
int16_t round_half_away_to_short(float x);

// In place.
void swap_bytes16(void* field);
void swap_bytes32(void* field);
void swap_bytes64(void* field);
// Reverses a field of size bytes; size <= 1 leaves it alone.
void swap_bytes_n(int32_t size, void* field);

// Each 8-bit channel times 257.
RgbColor16* rgb16_from_packed(RgbColor16* destination, PackedRgb color);
// The current port's foreground / background colour.
void set_fore_color_packed(PackedRgb color);
void set_back_color_packed(PackedRgb color);

// LongRect helpers; the rectangle that changes is always the second argument.
constexpr int32_t kLongRectResetLow = 2147483647;
constexpr int32_t kLongRectResetHigh = -2147483647;
void long_rect_reset(LongRect& rect);
void long_rect_add_point(const LongPoint& point, LongRect& rect);
void long_rect_union(const LongRect& a, LongRect& b);
bool long_rect_contains_point(const LongPoint& point, const LongRect& rect);
bool long_rect_inside(const LongRect& a, const LongRect& b);
bool long_rect_disjoint(const LongRect& a, const LongRect& b);
