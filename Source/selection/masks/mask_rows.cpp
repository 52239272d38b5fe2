#include "selection/masks/mask_rows.h"

#include "document/tree/LayerMask.h"
#include "PicDB/picture_database.h"

void mask_channel_get_mask(const MaskChannel* mask, int16_t row, int16_t column, int16_t count, uint32_t* out,
                           int16_t byte_index) {
  if (!out || count <= 0) return;
  IPictureDatabase* db = mask ? mask->mask_plane.database() : nullptr;
  if (!db) {
    for (int16_t i = 0; i < count; ++i) out[i] = 0;
    return;
  }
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

ShortRect layer_rect_in_mask(const LayerMask& mask) {
  const int16_t dv = static_cast<int16_t>(mask.origin_v + mask.bounds.top);
  const int16_t dh = static_cast<int16_t>(mask.origin_h + mask.bounds.left);
  const ShortRect& o = mask.origin;
  return ShortRect{static_cast<int16_t>(o.top - dv), static_cast<int16_t>(o.left - dh),
                   static_cast<int16_t>(o.bottom - dv), static_cast<int16_t>(o.right - dh)};
}
