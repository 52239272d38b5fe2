// While an effect is previewed over an image layer's whole plane, the layer's new pixels decide
// where it covers the depth below, not those still in its plane: a block of rows by width values
// whose first value lies at canvas position (top, left).
#pragma once

#include <cstdint>

class cruiser;

struct DepthReplacement {
  const cruiser* item = nullptr;
  const uint32_t* values = nullptr;
  int16_t top = 0;
  int16_t left = 0;
  int16_t rows = 0;
  int16_t width = 0;
};
