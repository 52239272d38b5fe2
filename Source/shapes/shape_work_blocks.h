// The work blocks of the path-selection and shape-layer code, made once at start-up and kept for
// the run: two relocatable blocks for path selection and one buffer for shape layers.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr int32_t kPathSelectionBlockBytes = 6200;
constexpr int32_t kPathSelectionIndexBytes = 684;
constexpr int32_t kShapeLayerBufferBytes = 8192;

struct ShapeWorkBlocks {
  TbxHandle path_selection = nullptr;
  TbxHandle path_selection_index = nullptr;
  uint8_t* shape_layer_buffer = nullptr;
};
const ShapeWorkBlocks& shape_work_blocks();

// Each makes what is missing; false when an allocation fails (nothing of that call is kept).
bool init_path_selection_blocks();
bool init_shape_layer_buffer();
void free_shape_work_blocks();
