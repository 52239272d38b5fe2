/*
 * Builds outlines inside single pool blocks, refusing counts outside 0 to 4091 before asking the
 * pool.
 */
#include "effects/mosaic_pool.h"

#include <new>

#include "effects/tile_outlines/tile_outline.h"

namespace {

constexpr int32_t kMostOutlinePoints = 4091;

}  // namespace

// The outline is constructed directly in pool memory.
static_assert(alignof(TileOutline) <= kVlrAlignment);

TileOutline* new_tile_outline(int16_t n) {
  if (n < 0 || n > kMostOutlinePoints) return nullptr;
  void* block = vlr_alloc(static_cast<int32_t>(tile_outline_bytes(n)));
  if (!block) return nullptr;
  auto* outline = new (block) TileOutline;
  outline->count = n;
  return outline;
}
