// The tiles of one plane under a rectangle, loaded for writing and held resident, so that the
// work threads of a watercolour step read and write them straight, without the tile engine's
// per-run lookups and locks. The interface thread holds and releases them; between the two no
// other code may use the plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ShortRect.h"

class IPictureDatabase;
class ITile;

class PlaneTileGrid {
 public:
  PlaneTileGrid() = default;
  PlaneTileGrid(const PlaneTileGrid&) = delete;
  PlaneTileGrid& operator=(const PlaneTileGrid&) = delete;
  ~PlaneTileGrid() { release(); }

  // Holds the tiles under r (plane coordinates; the part off the plane's tile grid is left out).
  // False, holding nothing, when a tile cannot be had.
  bool hold(IPictureDatabase* db, const ShortRect& r);
  void release();

  // The value at a position inside the held rectangle.
  uint32_t* at(int32_t row, int32_t column) const {
    const int32_t tr = row / kSide - first_tile_row_, tc = column / kSide - first_tile_column_;
    return tiles_[static_cast<size_t>(tr) * tile_columns_ + static_cast<size_t>(tc)] +
           static_cast<size_t>(row % kSide) * kSide + static_cast<size_t>(column % kSide);
  }
  // Copies a run of a row into out: values inside the held rectangle from its tiles, values off
  // the plane's tile grid the plane's constant (as an extended read gives them).
  void get_row(int32_t row, int32_t column, int32_t count, uint32_t* out) const;

  static constexpr int32_t kSide = 240;

 private:
  IPictureDatabase* db_ = nullptr;
  std::vector<uint32_t*> tiles_;
  std::vector<ITile*> locked_;
  int32_t first_tile_row_ = 0, first_tile_column_ = 0, tile_rows_ = 0, tile_columns_ = 0;
  int32_t grid_height_ = 0, grid_width_ = 0;
  uint32_t constant_ = 0;
};
