// Bicubic reads of a picture's planes: a four-by-four block around a 16.16 position combined
// with the cubic weights built at start-up. The geometry is that of the bilinear reads, moved
// back by one and a half pixels so that the block's second sample is the pixel left of (or
// above) the position.
#pragma once

#include <cstdint>

#include "QZLongRect.h"

class IPictureDatabase;
class picture;

// Row i holds picture row r + i, columns c to c + 3; past the edge of a picture that does not
// tile, the edge pixel stands for the columns and rows beyond it. The fractions are the full low
// 16 bits of the moved-back position, written before any value is read. Plane codes 2 and above
// 4 return at once with nothing written; a tile that cannot be read leaves the block unfilled.
void fetch_bicubic_block(const picture* p, int16_t plane, int32_t h, int32_t v, uint32_t rows[4][4],
                         uint16_t* fraction_h, uint16_t* fraction_v, const LongRect* bounds,
                         int32_t brick_offset);

// The block's interpolation by value format. Results are limited to the channel or the
// database's value range.
uint32_t interpolate_block_argb(const uint32_t rows[4][4], uint16_t fraction_h, uint16_t fraction_v);
uint32_t interpolate_block_10bit(const uint32_t rows[4][4], uint16_t fraction_h, uint16_t fraction_v);
int32_t interpolate_block_integer(const IPictureDatabase* db, const uint32_t rows[4][4], uint16_t fraction_h,
                                  uint16_t fraction_v);
// The float result returned as its bits.
uint32_t interpolate_block_float(const IPictureDatabase* db, const uint32_t rows[4][4], uint16_t fraction_h,
                                 uint16_t fraction_v);

// The colour plane's four 8-bit channels; 0 when it cannot be read.
uint32_t sample_picture_bicubic(const picture* p, int32_t h, int32_t v);
// The third member (depth) in its own value type; 0 for a type the samplers do not read.
uint32_t sample_depth_bicubic(const picture* p, int32_t h, int32_t v);
// The second (plane 1) or fourth (plane 3) member in its own value type, as for the depth.
uint32_t sample_plane_bicubic(const picture* p, int16_t plane, int32_t h, int32_t v);
