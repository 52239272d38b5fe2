// The kinds of values a picture database holds; the engine gives meaning to these four.
#pragma once

#include <cstdint>

enum tile_data_type : int32_t {
  tdt_pixel32 = 0,   // mask << 24 | red << 16 | green << 8 | blue
  tdt_int32 = 2,     // signed integers with a value range
  tdt_float32 = 3,   // floats; the constant holds the float's bits
  tdt_pixel10 = 5,   // three 10-bit channels in bits 20-29, 10-19 and 0-9
};
