/*
 * Checks that a repeated init keeps the small chunk buffer and that freeing nulls both pointers.
 */
#include <gtest/gtest.h>

#include "files/chunk_buffers.h"

TEST(ChunkBuffers, AreMadeOnceAtTheirSizesAndFreedToNull) {
  ASSERT_TRUE(init_chunk_buffers());
  ChunkBuffers& b = chunk_buffers();
  ASSERT_NE(b.small, nullptr);
  ASSERT_NE(b.large, nullptr);
  // Touches each buffer's last byte, where a memory checker would catch a short allocation.
  b.small[kSmallChunkBufferBytes - 1] = 1;
  b.large[kLargeChunkBufferBytes - 1] = 1;
  uint8_t* small = b.small;
  ASSERT_TRUE(init_chunk_buffers());
  EXPECT_EQ(b.small, small);
  free_chunk_buffers();
  EXPECT_EQ(b.small, nullptr);
  EXPECT_EQ(b.large, nullptr);
}
