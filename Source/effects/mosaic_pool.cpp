#include "effects/mosaic_pool.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "app/dialogs/alerts.h"
#include "effects/tile_outlines/tile_outline.h"

namespace {

constexpr int32_t kMostOutlinePoints = 4091;

struct BlockHeader {
  const void* pool;  // the pool's own address: a block from elsewhere does not carry it
  int32_t uses;
  int32_t size;
};

const void* pool_tag() {
  static const char tag = 0;
  return &tag;
}

BlockHeader* header_of(void* block) {
  return reinterpret_cast<BlockHeader*>(static_cast<char*>(block) - sizeof(BlockHeader));
}

}  // namespace

void* vlr_alloc(int32_t size) {
  if (size < 0) return nullptr;
  const auto rounded = static_cast<size_t>((size + 3) & ~3);
  void* raw = std::calloc(1, sizeof(BlockHeader) + rounded);
  if (!raw) return nullptr;
  auto* h = static_cast<BlockHeader*>(raw);
  h->pool = pool_tag();
  h->uses = 1;
  h->size = static_cast<int32_t>(rounded);
  return static_cast<char*>(raw) + sizeof(BlockHeader);
}

void vlr_free(void* block) {
  if (!block) return;
  BlockHeader* h = header_of(block);
  if (h->pool != pool_tag()) {
    alert_message_text("Bad Table Address in VLRFREE");
    return;
  }
  if (--h->uses > 0) return;
  h->pool = nullptr;
  std::free(h);
}

TileOutline* new_tile_outline(int16_t n) {
  if (n < 0 || n > kMostOutlinePoints) return nullptr;
  void* block = vlr_alloc(static_cast<int32_t>(tile_outline_bytes(n)));
  if (!block) return nullptr;
  auto* outline = new (block) TileOutline;
  outline->count = n;
  return outline;
}
