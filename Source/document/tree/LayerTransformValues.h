// Parameters the transform commands keep with a layer; zero for a new layer.
#pragma once

#include <cstdint>

struct LayerTransformValues {
  uint32_t words[12] = {};
  int16_t shorts[2] = {};
  uint8_t bytes[2] = {};
  uint8_t extra[8] = {};
};
