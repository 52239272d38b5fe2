#include <gtest/gtest.h>

#include "shapes/shape_work_blocks.h"
#include "tbx_memory.h"

namespace {

TEST(ShapeWorkBlocks, AreMadeOnceWithTheirSizesAndKeptByLaterStarts) {
  free_shape_work_blocks();
  ASSERT_TRUE(init_path_selection_blocks());
  ASSERT_TRUE(init_shape_layer_buffer());
  ShapeWorkBlocks first = shape_work_blocks();
  ASSERT_NE(first.path_selection, nullptr);
  EXPECT_EQ(tbx_get_handle_size(first.path_selection), kPathSelectionBlockBytes);
  EXPECT_EQ(tbx_get_handle_size(first.path_selection_index), kPathSelectionIndexBytes);
  ASSERT_NE(first.shape_layer_buffer, nullptr);
  ASSERT_TRUE(init_path_selection_blocks());
  ASSERT_TRUE(init_shape_layer_buffer());
  EXPECT_EQ(shape_work_blocks().path_selection, first.path_selection);
  EXPECT_EQ(shape_work_blocks().shape_layer_buffer, first.shape_layer_buffer);
  free_shape_work_blocks();
  EXPECT_EQ(shape_work_blocks().path_selection, nullptr);
}

}  // namespace
