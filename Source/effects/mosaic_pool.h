// The mosaic's records come from the shared pool of variable-length records and go back to it
// with vlr_free.
#pragma once

#include <cstdint>

#include "effects/vlr/vlr_pool.h"

struct TileOutline;

// A zero-filled outline of n points (room for n + 1, the closing copy) with its count set; null
// when the pool cannot supply it or n is beyond what a record's 16-bit size allows (4091).
TileOutline* new_tile_outline(int16_t n);
