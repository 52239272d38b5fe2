// Where contour point lists and the flattener's buffers come from.
#pragma once

#include <cstdint>

void* contour_block_alloc(int32_t size);
// The block moved to a new size with its contents kept; null (the old block untouched) on failure.
void* contour_block_resize(void* block, int32_t size);
void contour_block_free(void* block);
