#include "shapes/raster/budget_memory.h"

#include <cstddef>
#include <cstring>

#include "Tiles/tile_manager.h"
#include "rip.h"
#include "tbx_memory.h"

namespace {

// The size sits in a header as wide as malloc's alignment, so that the block after it can hold
// pointers and doubles (a glyph bitmap's links, for one) at their own alignment.
constexpr int32_t kSizeWord = static_cast<int32_t>(alignof(std::max_align_t));
static_assert(kSizeWord >= static_cast<int32_t>(sizeof(int32_t)));

void* new_block(int32_t size) {
  const int64_t whole = int64_t{size} + kSizeWord;
  // Whether or not the tile engine could page anything out, the allocation is still tried.
  IRIP::GetTileManager().memory_prep(size >= 0 ? static_cast<uint64_t>(whole) : 0);
  if (size < 0 || whole > INT32_MAX) return nullptr;
  auto* raw = reinterpret_cast<uint8_t*>(tbx_alloc_block(static_cast<int32_t>(whole)));
  if (!raw) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  return raw + kSizeWord;
}

}  // namespace

void* budget_alloc(int32_t size) { return new_block(size); }

void budget_free(void* block) { tbx_free_block(static_cast<uint8_t*>(block) - kSizeWord); }

int32_t budget_block_size(const void* block) {
  int32_t size = 0;
  std::memcpy(&size, static_cast<const uint8_t*>(block) - kSizeWord, sizeof size);
  return size;
}

void* budget_resize(void* block, int32_t size) {
  void* moved = new_block(size);
  if (!moved) return nullptr;
  const int32_t old_size = budget_block_size(block);
  const int32_t kept = old_size < size ? old_size : size;
  if (kept > 0) std::memcpy(moved, block, static_cast<size_t>(kept));
  budget_free(block);
  return moved;
}
