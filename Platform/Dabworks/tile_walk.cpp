/*
 * Turns a pixel rectangle into inclusive ranges of tile indices and hands the procedure one reused
 * tile record, refilled before each call.
 */
#include "tile_walk.h"

#include <algorithm>

#include "Tiles/tile_constants.h"

void for_all_tiles_touching_rect(contextinfo* context, TileProcedure procedure) {
  if (!context || !context->rect || !procedure) return;
  const Rect& r = *context->rect;
  const int32_t top = std::max<int32_t>(r.top, 0), left = std::max<int32_t>(r.left, 0);
  if (r.bottom <= top || r.right <= left) return;
  constexpr int32_t kSide = RIP::kTileSide;
  tileinfo tile;
  // Bottom is exclusive, so the last row comes from bottom - 1: a bottom of exactly kSide stops at
  // row 0.
  for (int32_t row = top / kSide; row <= (r.bottom - 1) / kSide; ++row) {
    for (int32_t column = left / kSide; column <= (r.right - 1) / kSide; ++column) {
      tile.row = static_cast<int16_t>(row);
      tile.column = static_cast<int16_t>(column);
      procedure(context, &tile);
    }
  }
}
