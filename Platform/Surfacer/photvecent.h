// The material record a caller hands to CEmap::xrender_shade. The callers keep one each, fill the
// three 16-bit material words from their own settings before shading, and leave the rest as made.
#pragma once

#include <cstddef>
#include <cstdint>

struct photvecent {
  float ambient = 0.4f;   // light every surface receives whatever its slope
  float diffuse = 0.6f;   // share of the map's diffuse light (0.4 + 0.6: a surface facing a unit
                          // light straight on keeps its colour)
  float specular = 0.0f;  // gloss of the material itself, added to the map's shine
  float light_red = 1.0f;  // tint of the whole lighting
  float light_green = 1.0f;
  float light_blue = 1.0f;
  int16_t picture = 1638;  // 4.12: share of the paint's own colour in the lit surface
  int16_t shine = 2458;    // 4.12: strength of the lights' highlights
  int16_t refl = 0;        // 4.12: share of the reflected image
  int16_t word = 0;
  uint32_t highlight_colour = 0x00FFFFFF;
  int16_t diffuse_gain = 4096;    // 4.12 gain on the map's diffuse light
  int16_t highlight_gain = 4096;  // 4.12 gain on the map's highlight
  int32_t reflection_gain = 4096; // 4.12 gain on the reflected image
};

static_assert(sizeof(photvecent) == 44, "the record is handed over with this exact layout");
static_assert(offsetof(photvecent, picture) == 24 && offsetof(photvecent, highlight_colour) == 32 &&
              offsetof(photvecent, reflection_gain) == 40);
