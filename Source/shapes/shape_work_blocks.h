// The work blocks of the shape code, made once at start-up and kept for the run: the flattening
// blocks (segment_flattening.h) and one buffer for shape layers.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr int32_t kShapeLayerBufferBytes = 8192;

struct ShapeWorkBlocks {
  uint8_t* shape_layer_buffer = nullptr;
};
const ShapeWorkBlocks& shape_work_blocks();

// Makes what is missing; false when the allocation fails.
bool init_shape_layer_buffer();
// The buffer and the flattening blocks.
void free_shape_work_blocks();
