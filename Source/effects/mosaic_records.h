// A canvas's mosaic as native files keep it ('MOSA', stored as in memory, little-endian): the
// tile count and the grout colour, then each tile's bounds (left, top, right, bottom, 16.16) and
// colour, 32-bit values throughout.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

class canvas;

// Null when the canvas has no mosaic (or memory is short).
TbxHandle build_mosaic_record(const canvas& c);
// Replaces the canvas's tiles by the record's; position is where the data lay in the file.
void load_mosaic(canvas* c, TbxHandle record, int64_t position);
