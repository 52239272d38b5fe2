// One annotation of a picture: four values (a place and a size, as the annotation tools keep
// them) and 32 bytes of text.
#pragma once

#include <cstdint>

struct PictureAnnotation {
  int16_t values[4] = {0, 0, 0, 0};
  uint8_t text[32] = {};
};
