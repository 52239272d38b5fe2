// Set Nozzle Scale: the brush size chosen as a percentage of the loaded nozzle's cell size, so
// that the image hose sprays its images at that scale.
#pragma once

#include <cstdint>

constexpr int16_t kNozzleScaleDialog = 221;

// The scale the brush has now against the cells of width by height (1 without cells).
double nozzle_brush_scale(double brush_size, int16_t cell_width, int16_t cell_height);
// The brush size that gives the percentage for those cells, within 0.1 to 4000 pixels.
double brush_size_for_nozzle_scale(int16_t percent, int16_t cell_width, int16_t cell_height);

void set_nozzle_scale();
