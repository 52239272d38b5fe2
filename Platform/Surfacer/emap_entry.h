// What a lighting map returns for one surface normal: 4.12 fixed point, 4096 = full intensity.
#pragma once

#include <cstdint>

struct emap_entry {
  int16_t highlight = 0;  // white specular highlight
  int16_t red = 0;        // diffuse light of each colour
  int16_t green = 0;
  int16_t blue = 0;
};
