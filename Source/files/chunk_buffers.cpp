/*
 * Holds one shared pair of zero-filled buffers, allocated and freed together.
 */
#include "files/chunk_buffers.h"

#include <new>

ChunkBuffers& chunk_buffers() {
  static ChunkBuffers buffers;
  return buffers;
}

bool init_chunk_buffers() {
  ChunkBuffers& b = chunk_buffers();
  if (b.small && b.large) return true;
  uint8_t* small = new (std::nothrow) uint8_t[kSmallChunkBufferBytes]();
  uint8_t* large = small ? new (std::nothrow) uint8_t[kLargeChunkBufferBytes]() : nullptr;
  if (!small || !large) {
    // Frees the small buffer when only the large one was refused.
    delete[] small;
    return false;
  }
  b.small = small;
  b.large = large;
  return true;
}

void free_chunk_buffers() {
  ChunkBuffers& b = chunk_buffers();
  delete[] b.small;
  delete[] b.large;
  // Nulling the pointers makes a repeated free harmless and lets init allocate again.
  b = ChunkBuffers{};
}
