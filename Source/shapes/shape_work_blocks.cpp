#include "shapes/shape_work_blocks.h"

#include <new>

#include "tbx_memory.h"

namespace {

ShapeWorkBlocks& blocks() {
  static ShapeWorkBlocks b;
  return b;
}

}  // namespace

const ShapeWorkBlocks& shape_work_blocks() { return blocks(); }

bool init_path_selection_blocks() {
  ShapeWorkBlocks& b = blocks();
  if (b.path_selection && b.path_selection_index) return true;
  TbxHandle first = tbx_alloc_handle_clear(kPathSelectionBlockBytes);
  TbxHandle second = first ? tbx_alloc_handle_clear(kPathSelectionIndexBytes) : nullptr;
  if (!second) {
    if (first) tbx_free_handle(first);
    return false;
  }
  b.path_selection = first;
  b.path_selection_index = second;
  return true;
}

bool init_shape_layer_buffer() {
  ShapeWorkBlocks& b = blocks();
  if (!b.shape_layer_buffer)
    b.shape_layer_buffer = new (std::nothrow) uint8_t[kShapeLayerBufferBytes]();
  return b.shape_layer_buffer != nullptr;
}

void free_shape_work_blocks() {
  ShapeWorkBlocks& b = blocks();
  if (b.path_selection) tbx_free_handle(b.path_selection);
  if (b.path_selection_index) tbx_free_handle(b.path_selection_index);
  delete[] b.shape_layer_buffer;
  b = ShapeWorkBlocks{};
}
