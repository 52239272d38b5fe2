/*
 * Starts the global shape work blocks twice and releases them, checking the flatten blocks' sizes,
 * that a repeated start keeps the same blocks, and that the release nulls the pointers.
 */
#include <gtest/gtest.h>

#include "shapes/segment_flattening.h"
#include "shapes/shape_work_blocks.h"
#include "tbx_memory.h"

namespace {

TEST(ShapeWorkBlocks, AreMadeOnceWithTheirSizesAndKeptByLaterStarts) {
  // Blocks left by earlier code in this process would otherwise be the ones measured below.
  free_shape_work_blocks();
  ASSERT_EQ(alloc_flatten_buffers(), 1);
  ASSERT_TRUE(init_shape_layer_buffer());
  const TbxHandle first = flatten_out.block;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(tbx_get_handle_size(first), kFlattenOutBytes);
  EXPECT_EQ(tbx_get_handle_size(flatten_stack.block), kFlattenStackBytes);
  uint8_t* const buffer = shape_work_blocks().shape_layer_buffer;
  ASSERT_NE(buffer, nullptr);
  // Success is reported here too, so only the pointer comparisons below show that nothing was
  // reallocated.
  ASSERT_EQ(alloc_flatten_buffers(), 1);
  ASSERT_TRUE(init_shape_layer_buffer());
  EXPECT_EQ(flatten_out.block, first);
  EXPECT_EQ(shape_work_blocks().shape_layer_buffer, buffer);
  free_shape_work_blocks();
  EXPECT_EQ(flatten_out.block, nullptr);
  EXPECT_EQ(shape_work_blocks().shape_layer_buffer, nullptr);
}

}  // namespace
