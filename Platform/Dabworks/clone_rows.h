// Whole rows of the clone source for passes over the picture rather than single dabs.
#pragma once

#include <cstdint>

// The composited clone source's colour (0x00RRGGBB) over a canvas row.
void clone_get_composited(int16_t row, int16_t first_column, int16_t count, uint32_t* out);
