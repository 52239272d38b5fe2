// One value of a mask channel at a point of the picture it belongs to.
#pragma once

#include <cstdint>

class picture;
struct LayerMask;
struct MaskChannel;

// The mask byte in the top byte (the other bytes 0) at (h, v), the point wrapped by the
// picture's seamless tiling or clamped to the picture; 0 without a mask plane. The mask's
// values need not start at the picture's corner: mask_row and mask_column are where its
// database's row 0 and column 0 lie in the picture (a layer mask starts where its rectangle,
// the layer and the canvas together, does).
uint32_t mask_pixel_at(const picture* p, const MaskChannel* mask, int16_t h, int16_t v, int16_t mask_row = 0,
                       int16_t mask_column = 0);
// The same for a layer mask at a point of its canvas: the point is wrapped or clamped by the
// canvas, then found in the mask's rectangle, which covers the layer and the canvas and so
// seldom starts where the layer does; beyond the rectangle the mask's fill value.
uint32_t layer_mask_pixel_at(const picture* canvas, const LayerMask* mask, int16_t h, int16_t v);
// The mask byte at the 16.16 point (x, y), pixel centres half a pixel in, interpolated between
// the four values around it, in the top byte (the other bytes 0). The point is held inside the
// picture, then found in the mask's database as for mask_pixel_at; 0 without a mask plane.
uint32_t sample_mask_bilinear(const picture* p, const MaskChannel* mask, int32_t x, int32_t y, int16_t mask_row = 0,
                              int16_t mask_column = 0);
