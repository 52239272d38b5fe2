/*
 * Translates canvas positions into positions in a mask's database and moves rows of values between
 * the two. The mask_channel functions subtract the corner given by mask_bounds_in_canvas and leave
 * the copying to the database. layer_mask_get_row instead finds the covered area with
 * layer_mask_extent and copies straight from the tiles, over a row already set to the fill value.
 */
#include "selection/masks/mask_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "document/tree/LayerMask.h"
#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"

void mask_channel_get_mask(const MaskChannel* mask, int16_t row, int16_t column, int16_t count, uint32_t* out,
                           int16_t byte_index) {
  if (!out || count <= 0) return;
  IPictureDatabase* db = mask ? mask->mask_plane.database() : nullptr;
  // Whole words are cleared here, not just the byte at byte_index.
  if (!db) {
    for (int16_t i = 0; i < count; ++i) out[i] = 0;
    return;
  }
  // With the mask's top at canvas row 10, canvas row 12 is database row 2.
  const ShortRect at = mask_bounds_in_canvas(*mask);
  db->pb_get_mask(static_cast<int16_t>(row - at.top), static_cast<int16_t>(column - at.left), count, out, byte_index,
                  false);
}

void mask_channel_put_mask(MaskChannel* mask, int16_t row, int16_t column, int16_t count, const uint32_t* words,
                           int16_t byte_index) {
  IPictureDatabase* db = mask ? mask->mask_plane.database() : nullptr;
  if (!db || !words || count <= 0) return;
  const ShortRect at = mask_bounds_in_canvas(*mask);
  db->pb_put_mask(static_cast<int16_t>(row - at.top), static_cast<int16_t>(column - at.left), count, words,
                  byte_index, false);
}

void mask_channel_get_mask_packed(const MaskChannel* mask, int16_t row, int16_t column, int16_t count,
                                  uint8_t* out) {
  if (!out || count <= 0) return;
  IPictureDatabase* db = mask ? mask->mask_plane.database() : nullptr;
  if (!db) {
    for (int16_t i = 0; i < count; ++i) out[i] = 0;
    return;
  }
  const ShortRect at = mask_bounds_in_canvas(*mask);
  db->pb_get_mask_packed(static_cast<int16_t>(row - at.top), static_cast<int16_t>(column - at.left), count, out,
                         false);
}

// Database row 0 lies at canvas row origin_v + bounds.top, so that sum is taken off the layer
// rectangle. With origin_v 40, bounds.top -10 and origin.top 40, the layer starts at database row
// 10.
ShortRect layer_rect_in_mask(const LayerMask& mask) {
  const int16_t dv = static_cast<int16_t>(mask.origin_v + mask.bounds.top);
  const int16_t dh = static_cast<int16_t>(mask.origin_h + mask.bounds.left);
  const ShortRect& o = mask.origin;
  return ShortRect{static_cast<int16_t>(o.top - dv), static_cast<int16_t>(o.left - dh),
                   static_cast<int16_t>(o.bottom - dv), static_cast<int16_t>(o.right - dh)};
}

LayerMaskExtent layer_mask_extent(const LayerMask& mask, IPictureDatabase& db) {
  // A mask without recorded bounds covers its tile grid from its origin.
  LayerMaskExtent e{mask.origin_v, mask.origin_h, db.GetYTiles() * RIP::kTileSide,
                    db.GetXTiles() * RIP::kMaskTileRowBytes};
  const ShortRect& r = mask.bounds;
  if (r.bottom > r.top && r.right > r.left) {
    e.top += r.top;
    e.left += r.left;
    // The tile grid comes in whole tiles and can reach past the bounds, so the smaller size
    // counts.
    e.height = std::min<int32_t>(e.height, r.bottom - r.top);
    e.width = std::min<int32_t>(e.width, r.right - r.left);
  }
  return e;
}

void layer_mask_get_row(const LayerMask* mask, int32_t v, int32_t h, int32_t count, uint8_t* out) {
  if (!out || count <= 0) return;
  // The fill goes in first, so each early return below, and a tile that does not load, leaves
  // valid values behind.
  std::memset(out, mask ? mask->fill : 0, static_cast<size_t>(count));
  IPictureDatabase* db = mask ? mask->mask_plane.database() : nullptr;
  if (!db || !db->IsValid()) return;
  const int32_t values_per_tile = RIP::kMaskTileRowBytes;
  const LayerMaskExtent e = layer_mask_extent(*mask, *db);
  const int32_t top = e.top, left = e.left, height = e.height, width = e.width;
  const int32_t my = v - top;
  if (my < 0 || my >= height) return;
  // The compositor reads a tile's rows through here: each run within one tile is one copy.
  int32_t x = std::max<int32_t>(0, left - h);
  // Only the part of out that overlaps the mask is copied: h = 95, count = 20, left = 100 and
  // width = 8 give x from 5 up to 13.
  const int32_t x_end = std::min<int32_t>(count, left + width - h);
  const ptrdiff_t row_offset = static_cast<ptrdiff_t>(my % RIP::kTileSide) * values_per_tile;
  while (x < x_end) {
    const int32_t mx = h + x - left;
    // A run ends at the tile's edge or at x_end, whichever comes first. mx cannot be negative, as
    // x starts at left - h or later, so the remainder is a valid offset.
    const int32_t run = std::min<int32_t>(x_end - x, values_per_tile - mx % values_per_tile);
    if (ITile* tile = db->load_tile(static_cast<int16_t>(mx / values_per_tile), static_cast<int16_t>(my / RIP::kTileSide),
                                    false, false))
      std::memcpy(out + x, tile->GetData() + row_offset + mx % values_per_tile, static_cast<size_t>(run));
    x += run;
  }
}
