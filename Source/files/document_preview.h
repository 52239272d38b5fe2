// The small pictures of a document: the preview that native files keep ('RETP', at most 120
// pixels a side), the compositor behind it and the session scripts' thumbnails, which reduces
// the document by a whole factor keeping every f-th pixel of every f-th row, and the composite
// JPEG of at most 512 pixels ('TJPG').
#pragma once

#include <cstdint>
#include <streambuf>

#include "ShortRect.h"
#include "tbx_basics.h"

class canvas;

// The factors by which a tile of 240 pixels divides.
constexpr int16_t kPreviewFactors[18] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 24, 30, 40, 60, 80, 120, 240};
constexpr int16_t kPreviewTileSide = 240;
constexpr int16_t kPreviewSide = 120;
constexpr int16_t kCompositeSide = 512;

// 1 when scale (16.16) is at least 1.0, else the smallest factor f whose 1/f is not above it
// (240 when none is).
int16_t preview_reduction_factor(int32_t scale);
// Pixel (f i, f j) of a 240 x 240 tile to output row i, column j.
void subsample_tile(const uint32_t* tile, uint32_t* output, int16_t factor);
// A new small picture of the document reduced to at most 120 pixels a side; null without memory.
TbxHandle build_document_preview(canvas* c);
// Draws the document reduced by scale into pixels (rows as wide as the target); target at
// (0, 0) centres the image. The delivered pixels' top bytes are 0. Returns 0.
int16_t render_document_thumbnail(canvas* c, const ShortRect& target, uint32_t* pixels, int32_t scale);
// True when the JPEG of a flattened copy of at most 512 pixels a side went into the buffer.
bool write_composite_jpeg(canvas* c, std::streambuf* buffer);
