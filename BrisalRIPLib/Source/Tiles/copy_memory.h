// Memory for the tiles' reduced copies, carved from chunks the system is asked to back with huge
// pages. A redraw that makes or reads the copies walks a few hundred thousand of them, tens of
// kilobytes each: held apart on the heap's small pages, nearly every copy it entered missed the
// address translation caches as well as the data caches. Blocks of one size share a chunk, and a
// chunk goes back to the system with its last block.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for a copy of bytes bytes (a multiple of 64), on a 64-byte line; null when none can be had.
void* take_copy_memory(size_t bytes);
// A block take_copy_memory gave, of the same bytes, given back.
void give_back_copy_memory(void* block, size_t bytes);

// What the chunks hold now, for the tests: the chunks had from the system and the blocks given
// out of them (blocks had elsewhere, when no chunk could be had, are not counted).
struct CopyMemoryUse {
  int32_t chunks = 0;
  int64_t blocks = 0;
};
CopyMemoryUse copy_memory_use();
