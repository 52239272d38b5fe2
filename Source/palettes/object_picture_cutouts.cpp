/*
 * Copies the part of the palette's picture that lies under an object into a new pixmap or mask,
 * reading one row at a time. Both functions walk the rows of the bounds in window coordinates, and
 * read_area_row turns them into picture coordinates.
 */
#include "palettes/object_picture_cutouts.h"

#include <cstdint>

#include "PicDB/picture_database.h"
#include "palettes/palette_obj.h"
#include "palettes/small_mask.h"
#include "palettes/small_pixmap.h"
#include "palettes/small_pixmap_faults.h"
#include "tbx_memory.h"

namespace {

// Bottom and right are exclusive: bounds from 10 to 25 are 15 rows.
int16_t area_rows(const palette_obj& o) { return static_cast<int16_t>(o.bounds.bottom - o.bounds.top); }
int16_t area_columns(const palette_obj& o) { return static_cast<int16_t>(o.bounds.right - o.bounds.left); }

// Reads the picture row under window row `row` of the object's area, its whole width.
void read_area_row(const palette_obj& o, int16_t row, uint32_t* into) {
  // With bounds starting at column 40 and a horizontal offset of 30, reading starts at picture
  // column 10.
  o.picture_database->pb_get(static_cast<int16_t>(row - o.picture_offset_v),
                             static_cast<int16_t>(o.bounds.left - o.picture_offset_h), area_columns(o), into);
}

}  // namespace

TbxHandle pixmap_from_object_picture(const palette_obj* object) {
  if (!object || !object->picture_database) return nullptr;
  const palette_obj& o = *object;
  TbxHandle pixmap = new_small_pixmap(area_rows(o), area_columns(o));
  if (!pixmap) return nullptr;
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  const int32_t columns = area_columns(o);
  for (int16_t row = o.bounds.top; row < o.bounds.bottom; ++row)
    read_area_row(o, row, pixels + int32_t{row - o.bounds.top} * columns);
  return pixmap;
}

TbxHandle mask_from_object_picture(const palette_obj* object) {
  if (!object || !object->picture_database) return nullptr;
  const palette_obj& o = *object;
  TbxHandle mask = new_small_mask(area_rows(o), area_columns(o));
  if (!mask) return nullptr;
  const int32_t columns = area_columns(o);
  // One row of 4-byte pixels, overwritten for each row, as the mask keeps a single byte per pixel.
  auto* run = static_cast<uint32_t*>(small_pixmap_faults().alloc_block(columns * 4));
  if (!run) {
    tbx_free_handle(mask);
    return nullptr;
  }
  uint8_t* bytes = small_mask_pixels(mask);
  for (int16_t row = o.bounds.top; row < o.bounds.bottom; ++row) {
    read_area_row(o, row, run);
    uint8_t* out = bytes + int32_t{row - o.bounds.top} * columns;
    // A pixel of 0x80FF0000 gives 0x80.
    for (int32_t x = 0; x < columns; ++x) out[x] = static_cast<uint8_t>(run[x] >> 24);
  }
  tbx_free_block(run);
  return mask;
}
