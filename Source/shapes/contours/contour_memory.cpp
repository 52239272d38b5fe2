/*
 * Wraps the C heap for signed sizes: a negative size gives null, and zero is raised to one byte so
 * that realloc is not asked for an empty block.
 */
#include "shapes/contours/contour_memory.h"

#include <cstdlib>

void* contour_block_alloc(int32_t size) { return size < 0 ? nullptr : std::malloc(size > 0 ? size : 1); }
void* contour_block_resize(void* block, int32_t size) {
  return size < 0 ? nullptr : std::realloc(block, size > 0 ? size : 1);
}
void contour_block_free(void* block) { std::free(block); }
