/*
 * Owns the shape layer buffer in one static record, handed out read-only and freed together with
 * the flattening blocks.
 */
#include "shapes/shape_work_blocks.h"

#include <new>

#include "shapes/segment_flattening.h"

namespace {

ShapeWorkBlocks& blocks() {
  static ShapeWorkBlocks b;
  return b;
}

}  // namespace

const ShapeWorkBlocks& shape_work_blocks() { return blocks(); }

bool init_shape_layer_buffer() {
  ShapeWorkBlocks& b = blocks();
  // A repeated call keeps the existing buffer; a new one starts zero-filled.
  if (!b.shape_layer_buffer)
    b.shape_layer_buffer = new (std::nothrow) uint8_t[kShapeLayerBufferBytes]();
  return b.shape_layer_buffer != nullptr;
}

void free_shape_work_blocks() {
  ShapeWorkBlocks& b = blocks();
  free_flatten_buffers();
  delete[] b.shape_layer_buffer;
  b = ShapeWorkBlocks{};
}
