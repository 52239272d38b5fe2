/*
 * Checks that a canvas's mask reference reads as null when absent, names its mask once set, and is
 * cleared by freeing.
 */
#include <gtest/gtest.h>

#include <new>

#include "document/tree/canvas.h"
#include "document/tree/MaskChannel.h"
#include "tbx_memory.h"
#include "tools/magic_wand_state.h"

namespace {

TEST(MagicWandState, TheCanvasBlockNamesItsMaskUntilItIsFreed) {
  canvas c;
  MaskChannel mask;
  EXPECT_EQ(canvas_mask_reference(&c), nullptr);
  free_canvas_mask_reference(&c);  // nothing to free
  void* block = tbx_alloc_block(sizeof(WandMaskReference));
  ASSERT_NE(block, nullptr);
  // Built inside a tbx_alloc_block block because free_canvas_mask_reference takes over its
  // release.
  c.geometry_blocks[1] = new (block) WandMaskReference{&mask};
  EXPECT_EQ(canvas_mask_reference(&c), &mask);
  free_canvas_mask_reference(&c);
  EXPECT_EQ(c.geometry_blocks[1], nullptr);
  EXPECT_EQ(canvas_mask_reference(&c), nullptr);
}

}  // namespace
