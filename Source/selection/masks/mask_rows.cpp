#include "selection/masks/mask_rows.h"

#include "document/tree/MaskChannel.h"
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
