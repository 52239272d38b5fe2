// Small 8-bit masks of palette widgets ('J3P8' resources and masks the program makes): the bounds
// (top 0, left 0, bottom = rows, right = columns) followed by one byte a pixel, row after row;
// 255 covers fully, 0 not at all.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

constexpr uint32_t kPaletteMaskType = fourcc("J3P8");

// Null when the size is not positive or the block cannot be had; every pixel starts as 0.
TbxHandle new_small_mask(int16_t rows, int16_t columns);
int16_t small_mask_rows(TbxHandle mask);
int16_t small_mask_columns(TbxHandle mask);
// The first pixel; valid until the block is resized or freed. Null for a block too short for
// its bounds.
uint8_t* small_mask_pixels(TbxHandle mask);
// Darkens the target pixmap's rectangle `to` through the mask's rectangle `from` (equal sizes,
// each clipped to its own picture): every colour channel is scaled by 1 - mask x strength, the
// strength 16.16 (0x10000: a fully covering pixel turns black). The transparency byte stays.
void draw_shadow_mask(TbxHandle mask, const ShortRect& from, TbxHandle target, const ShortRect& to, int32_t strength);
