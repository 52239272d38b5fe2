// What the mosaic commands share about a canvas's tiles and styles: finding them, scaling them
// with the canvas, the coverage plane that tile rendering writes, and the 'MOSA' payload that
// native files keep them in.
#pragma once

#include <cstdint>

#include "document/tree/MosaicTile.h"
#include "QZLongPoint.h"
#include "tbx_memory.h"

class canvas;

// The values in their stored order (width, length, pressure, grout, random cut, the sixth and
// seventh randomness values, grout randomness).
struct TileStyleValues {
  int32_t v[kTileStyleValues] = {};
};
TileStyleValues tile_style_values(const TileStyle& style);
void set_tile_style_values(TileStyle& style, const TileStyleValues& values);

// The id of the canvas's style with these values, a new one appended when there is none; -1
// when a new style cannot be had.
int16_t find_or_add_tile_style(canvas* c, const TileStyleValues& values);
// In the current canvas.
TileStyle* find_tile_style(int16_t id);
// The first tile in laying order whose outline holds the 16.16 point.
MosaicTile* find_tile_at_point(canvas* c, LongPoint point);
// Every tile and the styles' sizes follow the canvas's new size.
void scale_mosaic(canvas* c, int16_t old_height, int16_t old_width, int16_t new_height, int16_t new_width);
// The canvas's fifth plane, made when missing, set to 0xFF000000 everywhere; false without
// memory (the plane is then dropped).
bool ensure_mosaic_coverage_plane(canvas* c);

// The native reader empties the lists first and makes c the current canvas. False for an
// unknown layout or when the user stops the reading; other failures end the reading early
// with an alert, keeping the tiles read before.
bool read_mosaic_resource(canvas* c, TbxHandle payload, int64_t position);
// Null without memory.
TbxHandle write_mosaic_resource(const canvas& c);
