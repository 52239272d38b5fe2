// The shared pool of variable-length records of the mosaic: tile outlines and the other records
// of the canvas's mosaic lists. Each block carries a header naming the pool and a use count, so
// that a block the pool never gave out is refused instead of being freed. Interface thread only.
#pragma once

#include <cstdint>

struct TileOutline;

// A zero-filled block of size bytes; null for a negative size or without memory.
void* vlr_alloc(int32_t size);
// Gives a block back when its use count drops to 0; a block whose header does not name the pool
// is left alone (with the "Bad Table Address in VLRFREE" alert).
void vlr_free(void* block);
// A zero-filled outline of n points (room for n + 1, the closing copy) with its count set; null
// when the pool cannot supply it or n is beyond what a record's 16-bit size allows (4091).
TileOutline* new_tile_outline(int16_t n);
