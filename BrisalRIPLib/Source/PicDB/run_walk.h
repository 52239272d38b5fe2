// The tile walk shared by every run operation of the picture databases.
#pragma once

#include <algorithm>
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
// control_of gives null for a tile off the grid, which needs none.
template <typename ControlOf>
inline void prepare_free_tiles(IPictureDatabase&, int32_t start, int32_t count, int32_t tile_width,
                               ControlOf control_of) {
  if (count <= 0) return;
  const int32_t t0 = start / tile_width, t1 = (start + count - 1) / tile_width;
  if (t1 <= t0) return;
  int32_t missing = 0;
  for (int32_t t = t0; t <= t1; ++t) {
    const ITileControl* k = control_of(t);
    if (k && !k->resident_tile) ++missing;
  }
  if (missing > 0) ITileManager::instance().virtual_reserve_pages(static_cast<int16_t>(missing));
}

}  // namespace RIP

namespace RIP::detail {

// Where a row or column run lies in the tile grid: the tile row (column) it stays in, its row
// (column) inside those tiles, and how far apart consecutive values lie in a tile.
struct RunPlace {
  bool vertical;
  int32_t start;      // first index along the run
  int32_t fixed;      // the tile row of a row run, the tile column of a column run
  int32_t offset;     // the row (column) inside those tiles
  int32_t along;      // values per tile along the run
  int32_t stride;     // tile elements between consecutive values
  int32_t width;      // elements per tile row
  RunPlace(bool v, int32_t row, int32_t column, int32_t w)
      : vertical(v),
        start(v ? row : column),
        fixed(v ? column / w : row / kTileSide),
        offset(v ? column % w : row % kTileSide),
        along(v ? kTileSide : w),
        stride(v ? w : 1),
        width(w) {}
  int32_t column_of(int32_t t) const { return vertical ? fixed : t; }
  int32_t row_of(int32_t t) const { return vertical ? t : fixed; }
  // The tile's element at the run's first index inside it.
  template <typename T>
  T* first_value(ITile* tile, int32_t first) const {
    T* values = reinterpret_cast<T*>(tile->tile_pixels);
    return vertical ? values + first * width + offset : values + offset * width + first;
  }
};

}  // namespace RIP::detail

template <typename T, typename Fill, typename Copy>
void IPictureDatabase::read_run(bool vertical, int32_t row, int32_t column, int32_t count,
                                int32_t width, bool pre_read, Fill fill, Copy copy) {
  if (count <= 0) return;
  // What lies before the grid (a run beside it, or the part of one that starts before it) reads
  // the constant, as what lies past its far end does; the tile walk sees only the rest.
  const int32_t across = vertical ? column : row, along = vertical ? row : column;
  const int32_t lead = across < 0 ? count : std::min(count, std::max(0, -along));
  if (lead > 0) fill(0, lead, const_value);
  if (lead == count) return;
  const RIP::detail::RunPlace run(vertical, vertical ? row + lead : row, vertical ? column : column + lead, width);
  count -= lead;
  if (pre_read)
    RIP::prepare_free_tiles(*this, run.start, count, run.along, [&](int32_t t) -> ITileControl* {
      const int32_t c = run.column_of(t), r = run.row_of(t);
      return in_grid(c, r) ? control_at(c, r) : nullptr;
    });
  RIP::walk_run(run.start, count, run.along, [&](int32_t t, int32_t first, int32_t n, int32_t at) {
    const int32_t c = run.column_of(t), r = run.row_of(t), pos = at + lead;
    if (!in_grid(c, r)) {
      fill(pos, n, const_value);
      return;
    }
    ITileControl* k = control_at(c, r);
    if (k->IsConstant()) {
      fill(pos, n, k->fill_value);
      return;
    }
    TileUse use = pre_read ? use_tile(c, r, false, run.column_of(t + 1), run.row_of(t + 1))
                           : use_tile(c, r, false);
    if (!use) return;
    copy(run.first_value<T>(use.tile, first), run.stride, pos, n);
    use.release();
  });
}

template <typename T, typename Copy>
void IPictureDatabase::write_run(bool vertical, int32_t row, int32_t column, int32_t count,
                                 int32_t width, Copy copy) {
  if (count <= 0) return;
  // The part of a run that lies off the grid has nowhere to go and is dropped, as a tile that
  // cannot be obtained drops its part: before the grid it would land in the memory in front of a
  // tile, past its far end in no tile at all.
  const int32_t across = vertical ? column : row, along = vertical ? row : column;
  if (across < 0) return;
  const int32_t lead = std::min(count, std::max(0, -along));
  if (lead == count) return;
  const RIP::detail::RunPlace run(vertical, vertical ? row + lead : row, vertical ? column : column + lead, width);
  RIP::walk_run(run.start, count - lead, run.along, [&](int32_t t, int32_t first, int32_t n, int32_t at) {
    const int32_t c = run.column_of(t), r = run.row_of(t);
    if (!in_grid(c, r)) return;
    TileUse use = use_tile(c, r, true, run.column_of(t + 1), run.row_of(t + 1));
    if (!use) return;
    copy(run.first_value<T>(use.tile, first), run.stride, at + lead, n);
    use.release();
  });
}

struct RunAccess {
  static TileUse use(IPictureDatabase& db, int32_t column, int32_t row, bool for_write) {
    return db.use_tile(column, row, for_write);
  }
};
