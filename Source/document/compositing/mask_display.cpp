#include "document/compositing/mask_display.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/LayerMask.h"
#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"

namespace {

constexpr int32_t kPackedRow = 960;

bool mask_shown(const MaskChannel* m) { return m && m->shown; }

MaskChannel* first_shown_channel(picture* p) {
  for (ListNode* n = p->mask_channels.next; n && n != &p->mask_channels; n = n->next) {
    MaskChannel* m = reinterpret_cast<MaskChannel*>(n);
    if (m->shown) return m;
  }
  return nullptr;
}

}  // namespace

MaskChannel* first_visible_mask(picture* p) {
  if (!p) return nullptr;
  if (mask_shown(p->layer_mask)) return p->layer_mask;
  if (p->is_canvas) {
    canvas* c = static_cast<canvas*>(p);
    if (c->current_layer && mask_shown(c->current_layer->layer_mask)) return c->current_layer->layer_mask;
  }
  if (p->kind == kind_image_layer || p->is_canvas) return first_shown_channel(p);
  return nullptr;
}

bool has_visible_layer_mask(picture* p) {
  if (!p) return false;
  if (mask_shown(p->layer_mask)) return true;
  if (!p->is_canvas) return false;
  const cruiser* current = static_cast<canvas*>(p)->current_layer;
  return current && mask_shown(current->layer_mask);
}

const uint8_t* layer_mask_block(const MaskChannel* mask, int32_t v, int32_t h) {
  static uint8_t block[kPackedRow * RIP::kTileSide];
  const uint8_t outside = mask && (mask->flags & 1) ? 255 : 0;
  IPictureDatabase* db = mask ? mask->mask_plane.database() : nullptr;
  if (!db || !db->IsValid()) {
    std::memset(block, outside, sizeof block);
    return block;
  }
  // The database's row 0, column 0 lies at the mask rectangle's top-left, which is the
  // layer's corner only while the mask does not reach above or left of the layer; a mask
  // without recorded bounds covers its tile grid from its origin.
  int32_t top = mask->origin_v, left = mask->origin_h;
  int32_t height = db->GetYTiles() * RIP::kTileSide, width = db->GetXTiles() * kPackedRow;
  const ShortRect& r = mask->bounds;
  if (r.bottom > r.top && r.right > r.left) {
    top += r.top;
    left += r.left;
    height = std::min<int32_t>(height, r.bottom - r.top);
    width = std::min<int32_t>(width, r.right - r.left);
  }
  for (int32_t y = 0; y < RIP::kTileSide; ++y) {
    uint8_t* out = block + static_cast<ptrdiff_t>(y) * kPackedRow;
    std::memset(out, outside, kPackedRow);
    const int32_t my = v + y - top;
    if (my < 0 || my >= height) continue;
    // Runs of the row that lie in one 8-bit tile column of the mask.
    int32_t x = std::max<int32_t>(0, left - h);
    const int32_t x_end = std::min<int32_t>(RIP::kTileSide, left + width - h);
    while (x < x_end) {
      const int32_t mx = h + x - left;
      const int32_t column = mx / RIP::kTileSide;
      const int32_t run = std::min<int32_t>(x_end - x, RIP::kTileSide - mx % RIP::kTileSide);
      ITile* tile = db->load_tile(static_cast<int16_t>(column / 4), static_cast<int16_t>(my / RIP::kTileSide),
                                  false, false);
      if (tile) {
        const uint8_t* bytes = tile->GetData() + static_cast<ptrdiff_t>(my % RIP::kTileSide) * kPackedRow +
                               (column % 4) * RIP::kTileSide + mx % RIP::kTileSide;
        std::memcpy(out + x, bytes, static_cast<size_t>(run));
      }
      x += run;
    }
  }
  return block;
}
