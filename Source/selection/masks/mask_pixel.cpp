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

uint32_t mask_sample_bilinear(const picture* p, const MaskChannel* mask, int32_t h, int32_t v) {
  const auto h0 = static_cast<int16_t>(h >> 16), v0 = static_cast<int16_t>(v >> 16);
  const uint32_t fh = static_cast<uint32_t>(h) & 0xFFFF, fv = static_cast<uint32_t>(v) & 0xFFFF;
  const auto at = [&](int16_t dh, int16_t dv) {
    return mask_pixel_at(p, mask, static_cast<int16_t>(h0 + dh), static_cast<int16_t>(v0 + dv)) >> 24;
  };
  const uint64_t top = at(0, 0) * (0x10000 - fh) + at(1, 0) * fh;
  const uint64_t bottom = at(0, 1) * (0x10000 - fh) + at(1, 1) * fh;
  const uint64_t value = (top * (0x10000 - fv) + bottom * fv + 0x80000000u) >> 32;
  return static_cast<uint32_t>(value) << 24;
}
