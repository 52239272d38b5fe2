/*
 * Draws a shadow from a mask, either found as a palette resource by the record's id or newly made
 * at the size of the object. It paints in the direct pass only and clips the mask to the area
 * being redrawn.
 */
#include "palettes/objects/shaped_shadow_object.h"

#include "app/dialogs/alerts.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_pictures.h"
#include "palettes/palette_redraw.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/records/palette_stream.h"
#include "palettes/small_mask.h"
#include "tbx_rect.h"

namespace {
constexpr int32_t kFullStrength = 0x10000;
}

shaped_shadow_object::shaped_shadow_object(PaletteRecordReader& reader) : palette_obj(reader) {
  mask_id = reader.Short();
  mask = find_palette_resource(kPaletteMaskType, mask_id);
}

shaped_shadow_object::shaped_shadow_object(int16_t id, uint32_t object_flags, PaletteRecord* owner, const ShortRect& rect)
    : palette_obj(id, kShapedShadowKind, object_flags, owner, &rect, nullptr) {
  mask = new_small_mask(static_cast<int16_t>(rect.bottom - rect.top), static_cast<int16_t>(rect.right - rect.left));
  // The object remains usable without a mask: Draw returns false when there is none.
  if (!mask) error_alert(kOutOfMemoryAlert);
}

shaped_shadow_object::~shaped_shadow_object() { free_palette_picture(mask); }

bool shaped_shadow_object::Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawDirectPass || !meets(draw_rect, clip) || !meets(bounds, clip)) return false;
  if (!mask || !offscreen) return false;
  // A mask with an id is loaded from the palette's resource file before use; an id of -1 has no
  // resource to load.
  if (mask_id != -1 && !load_palette_picture(mask, palette ? palette->resource_file : -1)) return false;
  ShortRect shown;
  tbx_intersect_rect(&bounds, clip, &shown);
  // src counts from the object's corner and dst from the clip's. With bounds.left 40 and
  // clip->left 30, src.left is 0 and dst.left is 10.
  const ShortRect src = tbx_moved_rect(shown, static_cast<int16_t>(-bounds.left), static_cast<int16_t>(-bounds.top));
  const ShortRect dst = tbx_moved_rect(shown, static_cast<int16_t>(-clip->left), static_cast<int16_t>(-clip->top));
  draw_shadow_mask(mask, src, offscreen, dst, kFullStrength);
  return true;
}

void shaped_shadow_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  // Only the id is stored here, not the mask's pixels.
  writer.Short(mask_id);
  cursor += RecordSize();
}
