// The native file format's two chunk buffers, made once at start-up: the small one for chunk
// headers and short records, the large one for the bulk of a chunk's data.
#pragma once

#include <cstdint>

constexpr int32_t kSmallChunkBufferBytes = 2048;
constexpr int32_t kLargeChunkBufferBytes = 8192;

struct ChunkBuffers {
  uint8_t* small = nullptr;
  uint8_t* large = nullptr;
};
ChunkBuffers& chunk_buffers();

// False when either allocation is refused (neither is kept then); buffers that exist are kept.
bool init_chunk_buffers();
void free_chunk_buffers();
