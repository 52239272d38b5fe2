// Reduced copies of a library picture (a pattern, or each cell of a nozzle's grid) so that it
// can be sampled smoothly at smaller sizes: level 0 is the picture itself and every further
// level halves the one before, down to one pixel or thirteen levels. Levels 1 and up of all
// cells live in one layer: the blocks of a level side by side, the levels one under the other,
// each block one pixel wider and higher than the halved cell so that the bilinear sampler has
// a border to read.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;
class layer;

constexpr int32_t kMaxPyramidLevels = 13;

class IMip {
 public:
  virtual ~IMip();
  // The colour at (x, y) (16.16, cell coordinates at level 0) at a 16.16 level, in a cell.
  virtual uint32_t Sample(int32_t x, int32_t y, int32_t level, int32_t cell) = 0;
};

struct MipExtent {
  int32_t width = 0;   // 16.16
  int32_t height = 0;  // 16.16
};

struct MipCellOrigin {
  int16_t row = 0;
  int16_t column = 0;
};

class Mip : public IMip {
 public:
  Mip() = default;
  ~Mip() override;
  Mip(const Mip&) = delete;
  Mip& operator=(const Mip&) = delete;

  // The level geometry of a grid of columns x rows cells and the (unfilled) pyramid layer.
  // Weighted pyramids (nozzles) average by coverage, the others (patterns) plainly. Columns
  // and rows are at least 1 and the cells at least one pixel; a second call starts afresh.
  void Setup(picture* source, bool weighted, int32_t columns, int32_t rows);
  // Levels 1 and up of one cell, when the cell's level-0 rectangle meets the clip (source
  // coordinates; null: no clipping).
  void BuildCell(const ShortRect* clip, int32_t cell);
  void BuildAll(const ShortRect* clip);
  uint32_t Sample(int32_t x, int32_t y, int32_t level, int32_t cell) override;

  picture* source = nullptr;        // level 0 of every cell; not owned
  layer* pyramid_layer = nullptr;   // levels 1 and up; null when there is only level 0
  int32_t level_row[kMaxPyramidLevels] = {};
  int32_t level_width[kMaxPyramidLevels] = {};
  int32_t level_height[kMaxPyramidLevels] = {};
  MipExtent level_extent[kMaxPyramidLevels] = {};
  MipCellOrigin* cell_origins = nullptr;  // owned, core-library storage
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t level_count = 0;
  uint8_t weighted = 0;

 private:
  void release_storage();
  void build_level(int32_t cell, int32_t level);
};
