/*
 * Chooses the mask a picture shows and hands out mask bytes by row or by tile block. One shared
 * record holds the values laid over a single mask: show_layer_mask_values sets it and
 * get_shown_layer_mask_row lays it over the stored row. layer_mask_tile_at places a block directly
 * in the mask's stored tiles, and refuses while the record names that mask, since the stored bytes
 * would lack the overlay.
 */
#include "document/compositing/mask_display.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/LayerMask.h"
#include "PicDB/picture_database.h"
#include "selection/channel_list.h"
#include "selection/masks/mask_rows.h"
#include "Tiles/tile_constants.h"

namespace {

// Bytes in one row of a mask tile: four 240-pixel tile widths at one byte a pixel.
constexpr int32_t kPackedRow = 960;

bool mask_shown(const MaskChannel* m) { return m && m->shown; }

struct ShownValues {
  const LayerMask* mask = nullptr;
  ShortRect rect{};
  const uint32_t* values = nullptr;
};

ShownValues& shown_values() {
  static ShownValues shown;
  return shown;
}

// The shown values over one row of count bytes from canvas column h, where they reach.
void overlay_shown_values(const ShownValues& s, int32_t v, int32_t h, int32_t count, uint8_t* out) {
  if (v < s.rect.top || v >= s.rect.bottom) return;
  // Clips the span to the rectangle: with left 10, right 50, h 30 and count 100, x runs from 30 to
  // 49 and fills out[0] to out[19] from row[20] to row[39]. With no overlap the loop does not run.
  const int32_t from = std::max<int32_t>(h, s.rect.left), to = std::min<int32_t>(h + count, s.rect.right);
  const int32_t width = s.rect.right - s.rect.left;
  const uint32_t* row = s.values + static_cast<ptrdiff_t>(v - s.rect.top) * width;
  for (int32_t x = from; x < to; ++x) out[x - h] = static_cast<uint8_t>(row[x - s.rect.left] & 0xFF);
}

// The list is circular through its head, so the walk ends on coming back to it; the cast needs the
// ListNode at the very start of MaskChannel.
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

const MaskChannel* mask_being_edited(const canvas* c) {
  return c ? channel_mask_record(c->current_channel) : nullptr;
}

const uint8_t* layer_mask_block(const LayerMask* mask, int32_t v, int32_t h) {
  static uint8_t block[kPackedRow * RIP::kTileSide];
  // Only the tile's own 240 columns are read: the compositor's pixels of one tile go no further.
  for (int32_t y = 0; y < RIP::kTileSide; ++y) {
    uint8_t* out = block + static_cast<ptrdiff_t>(y) * kPackedRow;
    get_shown_layer_mask_row(mask, v + y, h, RIP::kTileSide, out);
    std::memset(out + RIP::kTileSide, mask ? mask->fill : 0, kPackedRow - RIP::kTileSide);
  }
  return block;
}

bool layer_mask_tile_at(const LayerMask* mask, int32_t v, int32_t h, MaskTilePlace& at) {
  IPictureDatabase* db = mask ? mask->mask_plane.database() : nullptr;
  if (!db || !db->IsValid() || layer_mask_values_shown(mask)) return false;
  const LayerMaskExtent e = layer_mask_extent(*mask, *db);
  const int32_t my = v - e.top, mx = h - e.left;
  // With mx 1200 the block lies in tile column 1 at offset 240; with mx 800 it would need bytes
  // 800 to 1039 of a 960-byte row, so it is refused.
  if (my < 0 || mx < 0 || my % RIP::kTileSide || my + RIP::kTileSide > e.height || mx + RIP::kTileSide > e.width ||
      mx % kPackedRow + RIP::kTileSide > kPackedRow)
    return false;
  at.row = static_cast<int16_t>(my / RIP::kTileSide);
  at.col = static_cast<int16_t>(mx / kPackedRow);
  at.offset = mx % kPackedRow;
  return true;
}

void show_layer_mask_values(const LayerMask* mask, const ShortRect& rect, const uint32_t* values) {
  if (!mask || !values || rect.right <= rect.left || rect.bottom <= rect.top) {
    shown_values() = ShownValues{};
    return;
  }
  shown_values() = ShownValues{mask, rect, values};
}

void get_shown_layer_mask_row(const LayerMask* mask, int32_t v, int32_t h, int32_t count, uint8_t* out) {
  layer_mask_get_row(mask, v, h, count, out);
  if (layer_mask_values_shown(mask)) overlay_shown_values(shown_values(), v, h, count, out);
}

void stop_showing_layer_mask_values(const LayerMask* mask) {
  // Ending the showing for one mask leaves another mask's values in place.
  if (mask && shown_values().mask == mask) shown_values() = ShownValues{};
}

// The null test matters: while nothing is shown the record's mask is null too and would match.
bool layer_mask_values_shown(const LayerMask* mask) { return mask && shown_values().mask == mask; }
