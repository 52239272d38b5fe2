// The rasteriser's working memory. Each block first asks the tile engine to make its size
// available, so that cached tiles go out to the temp file rather than the allocation failing,
// and each block keeps its own size in front of it so that it can be resized without the caller
// remembering how large it was. Blocks keep malloc's alignment. The memory is never zeroed.
#pragma once

#include <cstdint>

// Null when memory is short (or for a size that cannot be held).
void* budget_alloc(int32_t size);
// The block must not be null.
void budget_free(void* block);
// Always moves: the first min(old, new) bytes are copied and the old block freed. On failure
// null, with the old block untouched and still the caller's.
void* budget_resize(void* block, int32_t size);
// The size the block was made with.
int32_t budget_block_size(const void* block);
