/*
 * Converts a canvas's tile list to a flat record of 32-bit words and back. Both directions share
 * one layout, two head words and then five words per tile, and keep list order, which is also the
 * painting order.
 */
#include "effects/mosaic_records.h"

#include <cstring>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/MosaicTile.h"
#include "effects/mosaic_render.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kHeadWords = 2;
constexpr int32_t kTileWords = 5;

}  // namespace

TbxHandle build_mosaic_record(const canvas& c) {
  if (list_head_empty(c.mosaic_tiles)) return nullptr;
  std::vector<uint32_t> words{0, c.grout_colour};
  for (const ListNode* n = c.mosaic_tiles.next; n && n != &c.mosaic_tiles; n = n->next) {
    const auto* t = reinterpret_cast<const MosaicTile*>(n);
    const LongRect b = t->data ? t->data->bounds : LongRect{};
    for (int32_t v : {b.left, b.top, b.right, b.bottom}) words.push_back(static_cast<uint32_t>(v));
    words.push_back(t->colour);
    ++words[0];
  }
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(words.size() * 4));
  if (!h) return nullptr;
  std::memcpy(*h, words.data(), words.size() * 4);
  return h;
}

void load_mosaic(canvas* c, TbxHandle record, int64_t) {
  if (!c) return;
  // The old tiles go before the record is looked at, so a null or too short record leaves the
  // canvas without a mosaic.
  free_mosaic_lists(&c->mosaic_tiles, &c->mosaic_grout);
  if (!record || !*record) return;
  const int32_t size = tbx_get_handle_size(record);
  if (size < kHeadWords * 4) return;
  std::vector<uint32_t> words(static_cast<size_t>(size / 4));
  std::memcpy(words.data(), *record, words.size() * 4);
  const uint32_t count = words[0];
  c->grout_colour = words[1];
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = kHeadWords + static_cast<size_t>(i) * kTileWords;
    // The stored count is not relied on: 48 bytes give 12 words, so tiles start at words 2 and 7,
    // and a third at 12 would need 17 and ends the loop.
    if (at + kTileWords > words.size()) break;
    const LongRect b{static_cast<int32_t>(words[at]), static_cast<int32_t>(words[at + 1]),
                     static_cast<int32_t>(words[at + 2]), static_cast<int32_t>(words[at + 3])};
    MosaicTile* t = new_mosaic_tile(b, words[at + 4]);
    if (!t) break;
    list_append(c->mosaic_tiles, t->link);
  }
}
