// Small tile-grid helpers the picture database's source files share.
#pragma once

#include <cstdint>

#include "Tiles/rip_rect.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"

namespace RIP {

inline void fill_values(uint32_t* p, int32_t n, uint32_t value) {
  for (int32_t i = 0; i < n; ++i) p[i] = value;
}

// The plane rectangle a tile stands for at a grid position.
inline void set_bounds(ITile* tile, int32_t column, int32_t row) {
  tile->tile_bounds = Rect{static_cast<int16_t>(row * kTileSide), static_cast<int16_t>(column * kTileSide),
                           static_cast<int16_t>(row * kTileSide + kTileSide),
                           static_cast<int16_t>(column * kTileSide + kTileSide)};
}

// Division rounding toward minus infinity, so that positions left of or above the grid fall in
// negative tiles.
inline int32_t floor_div(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace RIP
