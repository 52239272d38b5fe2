// One light of a lighting map, in the order the native file stores the map's light table.
#pragma once

#include <cstdint>

struct emap_light {
  int16_t word = 0;           // always 0
  int16_t concentration = 0;  // sharpness of the light's highlight (its specular exponent)
  float brightness = 0.0f;
  float direction_x = 0.0f;   // unit vector towards the light: x right, y up, z towards the viewer
  float direction_y = 0.0f;
  float direction_z = 1.0f;
  float red = 1.0f;           // 0 to 1
  float green = 1.0f;
  float blue = 1.0f;
};

static_assert(sizeof(emap_light) == 32, "the light table is stored entry by entry as 32 bytes");
