// The image hose's dab: one cell of the loaded nozzle picture, scaled and turned, its colours the
// cell's own and its coverage where the cell's item lies (the top byte: 0 the item, 255 none).
#pragma once

#include <cstdint>
#include <vector>

#include "built_dab.h"

class IPictureDatabase;

namespace dabworks {

// How much a cell of that size is scaled for a brush of that radius: the brush's diameter is the
// mean of the cell's sides, so that the nozzle's scale (the diameter over that mean) of 100 percent
// lays the pictures at their own size, whatever their shape.
inline double nozzle_cell_scale(double radius, int32_t cell_width, int32_t cell_height) {
  return 4.0 * radius / (cell_width + cell_height);
}

class NozzleCell {
 public:
  // Reads cell `index` of a nozzle whose cells are cell_width x cell_height pixels, cells_across
  // a row; false when the cell lies outside the picture.
  bool read(IPictureDatabase* nozzle, int32_t picture_width, int32_t picture_height, int32_t cells_across,
            int32_t cell_width, int32_t cell_height, int32_t index);

  // Stamps the cell centred at (cx, cy), scaled for the radius (nozzle_cell_scale), turned by
  // angle; the footprint's colours are the cell's.
  void stamp(double cx, double cy, double radius, double angle, const Rect& clip, Footprint& out,
             uint32_t opacity) const;

 private:
  int32_t width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace dabworks
