// Which pixels of a rendered rectangle are grout: marked in the rectangle's boundary bitmap (one
// bit per pixel, rows of (width + 7) / 8 bytes, the most significant bit the leftmost pixel, a
// set bit a grout pixel), thickened to the grout width and, with grout on, painted in the grout
// colour.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

class picture;

using TileBoundaryBitmap = uint8_t*;

// Rows of (width + 7) / 8 bytes.
constexpr int32_t tile_bitmap_row_bytes(int32_t width) { return (width + 7) >> 3; }

// Marks the bitmap of rect (source coordinates) for the boundary kind. destination null writes
// the grout into the source; destination_origin null puts the rectangle's top-left at its own
// place there.
void build_tile_boundary_bitmap(picture* source, const ShortRect& rect, picture* destination,
                                const ShortPoint* destination_origin, TileBoundaryBitmap bitmap, int16_t kind);

// Every mark of the bitmap (width by height) grown to a thickness by thickness block covering
// x - (thickness - 1) / 2 .. x + thickness / 2 and the same rows; false when the work buffers
// could not be had (the marks stay as they were).
bool thicken_tile_boundaries(TileBoundaryBitmap bitmap, int32_t width, int32_t height, int32_t thickness);
