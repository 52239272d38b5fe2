/*
 * Pins the tiles under a rectangle and keeps a row-major table of their pixel addresses, so that
 * at() finds a value by arithmetic alone. hold() first drops what was held before, and release()
 * unlocks just the tiles that hold() itself locked. get_row() answers from the plane's constant
 * off the grid, but inside the grid it relies on the run lying within the held tiles.
 */
#include "paint/plane_tile_grid.h"

#include <algorithm>

#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"

static_assert(PlaneTileGrid::kSide == RIP::kTileSide);

bool PlaneTileGrid::hold(IPictureDatabase* db, const ShortRect& r) {
  release();
  if (!db || !db->IsValid()) return false;
  db_ = db;
  constant_ = db->GetConstValue();
  grid_height_ = db->GetYTiles() * kSide;
  grid_width_ = db->GetXTiles() * kSide;
  const int32_t top = std::max<int32_t>(r.top, 0), left = std::max<int32_t>(r.left, 0);
  const int32_t bottom = std::min<int32_t>(r.bottom, grid_height_), right = std::min<int32_t>(r.right, grid_width_);
  // A rectangle wholly off the grid succeeds with an empty table, so at() has no position it can
  // serve.
  if (bottom <= top || right <= left) return true;
  first_tile_row_ = top / kSide;
  first_tile_column_ = left / kSide;
  tile_rows_ = (bottom - 1) / kSide - first_tile_row_ + 1;
  // Columns 200 to 499 with 240-pixel tiles touch tiles 0 to 2, hence three tile columns.
  tile_columns_ = (right - 1) / kSide - first_tile_column_ + 1;
  tiles_.assign(static_cast<size_t>(tile_rows_) * tile_columns_, nullptr);
  for (int32_t tr = 0; tr < tile_rows_; ++tr)
    for (int32_t tc = 0; tc < tile_columns_; ++tc) {
      ITile* t = db->GetLoadTile(static_cast<int16_t>(first_tile_row_ + tr), static_cast<int16_t>(first_tile_column_ + tc),
                                 true, nullptr);
      if (!t || !t->tile_pixels) {
        release();
        return false;
      }
      // Held tiles are locked so that loading the next one cannot evict them; a tile someone
      // else locked stays theirs to unlock.
      if (!t->has_flags(RIP::kTileLocked)) {
        t->Lock();
        locked_.push_back(t);
      }
      tiles_[static_cast<size_t>(tr) * tile_columns_ + static_cast<size_t>(tc)] = t->tile_pixels;
    }
  return true;
}

void PlaneTileGrid::release() {
  for (ITile* t : locked_) t->Unlock();
  locked_.clear();
  tiles_.clear();
  tile_rows_ = tile_columns_ = 0;
  db_ = nullptr;
}

void PlaneTileGrid::get_row(int32_t row, int32_t column, int32_t count, uint32_t* out) const {
  if (row < 0 || row >= grid_height_) {
    std::fill(out, out + count, constant_);
    return;
  }
  const int32_t end = column + count;
  int32_t x = column;
  for (; x < std::min(end, 0); ++x) *out++ = constant_;
  while (x < std::min(end, grid_width_)) {
    // Each run stops at a tile edge, because neighbouring tiles are not contiguous in memory:
    // columns 230 to 499 copy as 10, 240 and 20 values.
    const int32_t run = std::min(end, std::min(grid_width_, (x / kSide + 1) * kSide)) - x;
    const uint32_t* from = at(row, x);
    out = std::copy(from, from + run, out);
    x += run;
  }
  for (; x < end; ++x) *out++ = constant_;
}
