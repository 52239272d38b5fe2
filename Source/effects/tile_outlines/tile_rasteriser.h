// Scan conversion of tile outlines into a coverage mask: the top byte of the values of a
// picture's fifth plane, 255 where no tile covers the pixel, scaled down by the part of it an
// outline covers (4 x 4 samples per pixel, even-odd rule), 0 where one covers it whole. The low
// 24 bits of every value stay. The mosaic renders one tile at a time and then blends the tile's
// colour into the canvas by the mask over the rectangle written. Interface thread only; one
// rasteriser for the program.
#pragma once

#include "ShortRect.h"

class picture;
struct TileOutline;

// Buffers for the picture's size (any earlier ones freed first); false, with none left, when
// one cannot be had.
bool alloc_tile_render_buffers(const picture* p);
void free_tile_render_buffers();
bool tile_render_buffers_fit(const picture* p);
// The outline's bounds must be current. False when its rectangle lies wholly outside the
// picture (out untouched); otherwise the rectangle written (right and bottom exclusive, empty
// when nothing was) goes to out.
bool render_tile_outline(picture* p, const TileOutline* outline, ShortRect* out);
