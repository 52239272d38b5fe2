// The parameters new mosaic tiles are laid with (16.16), as the mosaic dialog's sliders set them.
#pragma once

#include <cstdint>

struct TileParameters {
  int32_t width = 0xA0000;          // pixels
  int32_t width_random = 0x1000;    // each tile end's width times 1 + u x this
  int32_t length = 0x80000;         // pixels
  int32_t length_random = 0x1000;   // each tile length times 1 + u x this
  int32_t pressure = 0x8000;        // the width kept at zero pen pressure
  int32_t random_cut = 0x4000;      // the largest tilt of a cut line, radians
  int32_t grout = 0x20000;          // the gap and the grout outline's width, pixels
  int32_t grout_random = 0x5000;    // each gap times 1 + u x this
};
