// Soft shading of the palette widgets' offscreen pictures: the top and left inner edges of a
// rectangle darkened with a smooth falloff (a small button pressed in), and the soft-edged
// shadow a thumb casts. Both scale pixels by 12-bit factors from one falloff table, built on
// first use; with invert they lighten towards white instead.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

constexpr int kFalloffEntries = 512;

// The falloff table: 4096 x (1 - 3x^2 + 2x^3) at x = i / 512, in 12-bit fixed point; null when
// it cannot be made.
const int16_t* soft_shading_falloff();

// The pixmap covers `area` (palette window coordinates, its top-left being pixel (0, 0));
// nothing outside the area is touched. Strength is 16.16 (0x10000 darkens to black).
void shade_rect_edges(const ShortRect& rect, int16_t band, Fixed strength, TbxHandle pixmap, const ShortRect& area,
                      bool invert);
void draw_soft_shadow(const ShortRect& rect, int16_t dh, int16_t dv, int16_t softness, Fixed strength,
                      TbxHandle pixmap, const ShortRect& area, bool invert);
// The rectangle moved by (dh, dv) and grown by softness / 2 on every side.
ShortRect soft_shadow_bounds(const ShortRect& rect, int16_t dh, int16_t dv, int16_t softness);
