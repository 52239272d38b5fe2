/*
 * Exercises relocatable and fixed memory blocks through the layer's C-style calls. A handle is a
 * pointer to a block pointer, so a resize may swap the inner pointer while callers keep the outer
 * one. The calls that change or free a handle report through tbx_last_memory_result, which the
 * tests read straight after the call it describes. Locking pins the block, and a resize that would
 * have to move it then fails and leaves it as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tbx_memory.h"

namespace {

// Byte i holds i, so kept contents can be told from fresh zeros. A failed allocation skips the
// loop and the null goes back to the caller.
TbxHandle filled(int32_t n) {
  TbxHandle h = tbx_alloc_handle(n);
  for (int32_t i = 0; h && i < n; ++i) (*h)[i] = static_cast<char>(i);
  return h;
}

TEST(Handles, GrowingMovesAnUnlockedBlockAndKeepsItsContents) {
  TbxHandle h = filled(64);
  ASSERT_NE(h, nullptr);
  char* before = *h;
  tbx_set_handle_size(h, 4096);
  EXPECT_EQ(tbx_last_memory_result(), kTbxNoErr);
  EXPECT_NE(*h, before);  // moved: the handle, not the pointer, is what stays valid
  EXPECT_EQ(tbx_get_handle_size(h), 4096);
  for (int i = 0; i < 64; ++i) ASSERT_EQ((*h)[i], static_cast<char>(i));
  EXPECT_EQ((*h)[4095], 0);  // new bytes are zero
  tbx_free_handle(h);
}

TEST(Handles, LockedBlockStaysOrTheResizeFails) {
  TbxHandle h = filled(64);
  tbx_lock_handle(h);
  EXPECT_EQ(tbx_get_handle_state(h) & kTbxHandleLocked, kTbxHandleLocked);
  char* before = *h;
  tbx_set_handle_size(h, 70);  // within the block's room
  EXPECT_EQ(tbx_last_memory_result(), kTbxNoErr);
  EXPECT_EQ(*h, before);
  EXPECT_EQ((*h)[69], 0);
  // A refused resize leaves pointer, size and contents alone: the handle still reports 70 bytes,
  // not 1 << 20.
  tbx_set_handle_size(h, 1 << 20);  // would have to move
  EXPECT_EQ(tbx_last_memory_result(), kTbxMemFullErr);
  EXPECT_EQ(*h, before);
  EXPECT_EQ(tbx_get_handle_size(h), 70);
  tbx_set_handle_size(h, 10);  // shrinking never moves
  EXPECT_EQ(*h, before);
  tbx_unlock_handle(h);
  tbx_set_handle_size(h, 1 << 20);
  EXPECT_EQ(tbx_last_memory_result(), kTbxNoErr);
  EXPECT_NE(*h, before);
  EXPECT_EQ((*h)[9], 9);
  EXPECT_EQ((*h)[10], 0);  // bytes given up by the shrink do not come back
  tbx_free_handle(h);
}

TEST(Handles, CopiesAppendsAndReplacements) {
  TbxHandle h = nullptr;
  ASSERT_EQ(tbx_ptr_to_handle("Error ^0 in ^0", &h, 14), kTbxNoErr);
  TbxHandle copy = h;
  ASSERT_EQ(tbx_duplicate_handle(&copy), kTbxNoErr);
  EXPECT_NE(copy, h);
  EXPECT_EQ(std::memcmp(*copy, *h, 14), 0);
  // Patterns carry their length in the first byte. One call replaces one occurrence and returns
  // how many it replaced, so two calls take 14 bytes to 14 + 3 + 3 = 20 and the third finds
  // nothing.
  const unsigned char pattern[] = "\x02^0";
  // The literal is split because the b of brush is a hex digit and would be read as part of the
  // \x05 escape.
  const unsigned char text[] = "\x05" "brush";
  EXPECT_EQ(tbx_replace_in_handle(h, pattern, text), 1);
  EXPECT_EQ(tbx_replace_in_handle(h, pattern, text), 1);
  EXPECT_EQ(tbx_replace_in_handle(h, pattern, text), 0);
  ASSERT_EQ(tbx_get_handle_size(h), 20);
  EXPECT_EQ(std::string(*h, 20), "Error brush in brush");
  ASSERT_EQ(tbx_append_to_handle(h, "!", 1), kTbxNoErr);
  EXPECT_EQ(std::string(*h, 21), "Error brush in brush!");
  ASSERT_EQ(tbx_append_to_handle(h, *h, 5), kTbxNoErr);  // its own bytes, though the block moves
  EXPECT_EQ(std::string(*h, 26), "Error brush in brush!Error");
  TbxHandle zeros = tbx_alloc_handle_clear(4);
  EXPECT_EQ(std::memcmp(*zeros, "\0\0\0\0", 4), 0);
  for (TbxHandle x : {h, copy, zeros}) tbx_free_handle(x);
}

TEST(Handles, BadArgumentsAreReportedNotFollowed) {
  EXPECT_EQ(tbx_alloc_handle(-1), nullptr);
  EXPECT_EQ(tbx_last_memory_result(), kTbxParamErr);
  char not_a_handle[16] = {};
  TbxHandle foreign = reinterpret_cast<TbxHandle>(not_a_handle);
  tbx_free_handle(foreign);
  EXPECT_EQ(tbx_last_memory_result(), kTbxMemWZErr);
  EXPECT_EQ(tbx_get_handle_size(foreign), 0);
  tbx_set_handle_size(nullptr, 10);
  EXPECT_EQ(tbx_last_memory_result(), kTbxNilHandleErr);
  TbxHandle h = tbx_alloc_handle(8);
  tbx_free_handle(h);
  EXPECT_FALSE(tbx_is_handle(h));
  tbx_free_handle(h);  // twice: refused, not a double free
  EXPECT_EQ(tbx_last_memory_result(), kTbxMemWZErr);
  EXPECT_EQ(tbx_alloc_block(-5), nullptr);
}

TEST(Handles, StateBitsMarkResources) {
  TbxHandle h = tbx_alloc_handle(4);
  tbx_set_handle_state(h, kTbxHandleResource);
  EXPECT_EQ(tbx_handle_state(h), kTbxHandleResource);
  tbx_lock_handle(h);
  EXPECT_EQ(tbx_get_handle_state(h), static_cast<int8_t>(kTbxHandleResource | kTbxHandleLocked));
  tbx_free_handle(h);
}

TEST(Blocks, ClearedBlocksAndOverlappingCopies) {
  TbxPtr p = tbx_alloc_block_clear(108);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 108; ++i) ASSERT_EQ(p[i], 0);
  std::memcpy(p, "abcdef", 6);
  // Source and destination overlap by two bytes. A plain forward byte copy would read bytes it had
  // already overwritten and give "ababab".
  tbx_copy_memory(p, p + 2, 4);
  EXPECT_EQ(std::string(p, 6), "ababcd");
  tbx_free_block(p);
  EXPECT_GT(tbx_free_memory(), 0);
}

}  // namespace
