// The tile walk shared by every run operation of the picture databases.
#pragma once

#include <cstdint>

#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"

namespace RIP {

// Calls step(tile, first, count, position) for each tile a run of count values from start
// crosses, tile_width values per tile: first is the run's first index inside the tile, position
// its index in the caller's buffer.
template <typename Step>
inline void walk_run(int32_t start, int32_t count, int32_t tile_width, Step step) {
  if (count <= 0) return;
  const int32_t end = start + count - 1;
  const int32_t t0 = start / tile_width, t1 = end / tile_width;
  int32_t pos = 0;
  for (int32_t t = t0; t <= t1; ++t) {
    const int32_t first = t == t0 ? start % tile_width : 0;
    const int32_t last = t == t1 ? end % tile_width : tile_width - 1;
    step(t, first, last - first + 1, pos);
    pos += last - first + 1;
  }
}

// Before a reading run over several tiles: as many free tiles as the run will need, at once.
template <typename ControlOf>
inline void prepare_free_tiles(IPictureDatabase&, int32_t start, int32_t count, int32_t tile_width,
                               ControlOf control_of) {
  if (count <= 0) return;
  const int32_t t0 = start / tile_width, t1 = (start + count - 1) / tile_width;
  if (t1 <= t0) return;
  int32_t missing = 0;
  for (int32_t t = t0; t <= t1; ++t)
    if (!control_of(t)->resident_tile) ++missing;
  if (missing > 0) ITileManager::instance().virtual_reserve_pages(static_cast<int16_t>(missing));
}

}  // namespace RIP

struct RunAccess {
  static TileUse use(IPictureDatabase& db, int32_t column, int32_t row, bool for_write) {
    return db.use_tile(column, row, for_write);
  }
};
