// The swatch that shows the paint bucket's fill source (control 181): the current colour, the
// current gradient, or the clone source's pixels.
#pragma once

#include <cstdint>

#include "ShortRect.h"

struct TbxCGrafPort;

constexpr int16_t kSwatchDrawMode = 2;
constexpr int16_t kGradientSwatchSide = 64;

// Only mode 2 draws, into the port's rectangle: the current colour filling it; the gradient as a
// 64 x 64 picture centred in it; the clone source's pixels of the rectangle when the clone source
// is at least that large; the current weave from its corner (white without one).
void draw_fill_source_swatch(TbxCGrafPort* port, const ShortRect& rect, int16_t mode);
// The swatch as the drawing of a palette area bound to control 181.
void register_fill_source_swatch_area();
