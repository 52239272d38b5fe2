#include "selection/masks/mask_pixel.h"

#include "document/tree/MaskChannel.h"
#include "document/tree/picture.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"

uint32_t mask_pixel_at(const picture* p, const MaskChannel* mask, int16_t h, int16_t v) {
  if (!p || !mask) return 0;
  IPictureDatabase* db = mask->mask_plane.database();
  if (!db || !db->IsValid()) return 0;
  wrap_picture_point(*p, h, v);
  return db->GetMaskPixel(v, h);
}
