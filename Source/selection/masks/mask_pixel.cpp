#include "selection/masks/mask_pixel.h"

#include "document/tree/LayerMask.h"
#include "document/tree/picture.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "selection/masks/mask_rows.h"

uint32_t mask_pixel_at(const picture* p, const MaskChannel* mask, int16_t h, int16_t v, int16_t mask_row,
                       int16_t mask_column) {
  if (!p || !mask) return 0;
  IPictureDatabase* db = mask->mask_plane.database();
  if (!db || !db->IsValid()) return 0;
  wrap_picture_point(*p, h, v);
  return db->GetMaskPixel(static_cast<int16_t>(v - mask_row), static_cast<int16_t>(h - mask_column));
}

uint32_t layer_mask_pixel_at(const picture* canvas, const LayerMask* mask, int16_t h, int16_t v) {
  if (!canvas || !mask || !mask->mask_plane.database()) return 0;
  wrap_picture_point(*canvas, h, v);
  uint8_t value = 0;
  layer_mask_get_row(mask, v, h, 1, &value);
  return uint32_t{value} << 24;
}

namespace {

// The sample position moved back half a pixel and held between the first and the last value's
// centres of a picture of the given extent: on or past the last centre the last value is read
// whole, its missing neighbour repeating it, as the first is before its centre.
int32_t held_position(int32_t at, int16_t extent) {
  int32_t p = at - 0x8000;
  const int32_t last = (static_cast<int32_t>(extent) - 1) << 16;
  if (p > last) p = last;
  return p > 0 ? p : 0;
}

}  // namespace

uint32_t sample_mask_bilinear(const picture* p, const MaskChannel* mask, int32_t x, int32_t y, int16_t mask_row,
                              int16_t mask_column) {
  if (!p || !mask || p->width <= 0 || p->height <= 0) return 0;
  IPictureDatabase* db = mask->mask_plane.database();
  if (!db || !db->IsValid()) return 0;
  const int32_t hx = held_position(x, p->width), hy = held_position(y, p->height);
  const auto ix = static_cast<int16_t>(hx >> 16), iy = static_cast<int16_t>(hy >> 16);
  const int32_t fx = (hx & 0xFFFF) >> 1, fy = (hy & 0xFFFF) >> 1;
  const int16_t below = iy + 1 < p->height ? static_cast<int16_t>(iy + 1) : iy;
  const int16_t count = ix + 1 < p->width ? 2 : 1;
  const auto column = static_cast<int16_t>(ix - mask_column);
  uint32_t upper[2] = {0, 0}, lower[2] = {0, 0};
  db->pb_get_mask(static_cast<int16_t>(iy - mask_row), column, count, upper, 3, false);
  db->pb_get_mask(static_cast<int16_t>(below - mask_row), column, count, lower, 3, false);
  if (count == 1) upper[1] = upper[0], lower[1] = lower[0];
  const int32_t a00 = static_cast<int32_t>(upper[0] >> 24), a01 = static_cast<int32_t>(upper[1] >> 24);
  const int32_t a10 = static_cast<int32_t>(lower[0] >> 24), a11 = static_cast<int32_t>(lower[1] >> 24);
  // The fractions have 15 bits; the products are floored as the blend of the other samplers is.
  const auto part = [](int32_t from, int32_t to, int32_t f) {
    return from + static_cast<int32_t>((static_cast<int64_t>(to - from) * f * 2) >> 16);
  };
  const int32_t left = part(a00, a10, fy), right = part(a01, a11, fy);
  return static_cast<uint32_t>(part(left, right, fx)) << 24;
}
