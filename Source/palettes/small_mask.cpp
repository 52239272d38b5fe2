/*
 * Keeps 8-bit masks in handles, a bounds header followed by one byte a pixel in rows without
 * padding, and darkens small pixmaps through them. The accessors check the handle first and answer
 * 0 or null for a bad one, which draw_shadow_mask relies on to do nothing.
 */
#include "palettes/small_mask.h"

#include <algorithm>

#include "palettes/small_pixmap.h"
#include "tbx_memory.h"

namespace {

const ShortRect& bounds_of(TbxHandle mask) { return reinterpret_cast<const SmallPixmapHeader*>(*mask)->bounds; }

// The bounds must start at 0, 0, because their bottom and right edges are then used directly as
// the row and column counts.
bool whole(TbxHandle mask) {
  if (!mask || !*mask) return false;
  const int32_t size = tbx_get_handle_size(mask);
  if (size < static_cast<int32_t>(sizeof(SmallPixmapHeader))) return false;
  const ShortRect& b = bounds_of(mask);
  if (b.top != 0 || b.left != 0 || b.bottom < 0 || b.right < 0) return false;
  return size >= static_cast<int32_t>(sizeof(SmallPixmapHeader)) + int32_t{b.bottom} * b.right;
}

}  // namespace

TbxHandle new_small_mask(int16_t rows, int16_t columns) {
  if (rows <= 0 || columns <= 0) return nullptr;
  TbxHandle mask = alloc_with_room(static_cast<int32_t>(sizeof(SmallPixmapHeader)) + int32_t{rows} * columns);
  if (!mask) return nullptr;
  reinterpret_cast<SmallPixmapHeader*>(*mask)->bounds = ShortRect{0, 0, rows, columns};
  return mask;
}

int16_t small_mask_rows(TbxHandle mask) { return whole(mask) ? bounds_of(mask).bottom : 0; }
int16_t small_mask_columns(TbxHandle mask) { return whole(mask) ? bounds_of(mask).right : 0; }

uint8_t* small_mask_pixels(TbxHandle mask) {
  return whole(mask) ? reinterpret_cast<uint8_t*>(*mask + sizeof(SmallPixmapHeader)) : nullptr;
}

void draw_shadow_mask(TbxHandle mask, const ShortRect& from, TbxHandle target, const ShortRect& to, int32_t strength) {
  const uint8_t* source = small_mask_pixels(mask);
  uint32_t* pixels = small_pixmap_pixels(target);
  if (!source || !pixels) return;
  const int32_t mask_rows = small_mask_rows(mask), mask_columns = small_mask_columns(mask);
  const int32_t rows = small_pixmap_rows(target), columns = small_pixmap_columns(target);
  // Nothing is scaled: the smaller of the two rectangles sets the area, and pixels outside the
  // mask or the target are skipped one by one.
  const int32_t height = std::min(from.bottom - from.top, to.bottom - to.top);
  const int32_t width = std::min(from.right - from.left, to.right - to.left);
  const int64_t weight = std::clamp<int32_t>(strength, 0, 0x10000);
  for (int32_t y = 0; y < height; ++y) {
    const int32_t sy = from.top + y, ty = to.top + y;
    if (sy < 0 || sy >= mask_rows || ty < 0 || ty >= rows) continue;
    for (int32_t x = 0; x < width; ++x) {
      const int32_t sx = from.left + x, tx = to.left + x;
      if (sx < 0 || sx >= mask_columns || tx < 0 || tx >= columns) continue;
      // Mask 128 at strength 0x8000 gives 16448, about a quarter; 255 at full strength gives
      // exactly 0x10000, which turns the pixel black.
      const int64_t cover = source[sy * mask_columns + sx] * weight / 255;  // 16.16
      if (cover == 0) continue;
      uint32_t& p = pixels[ty * columns + tx];
      // Scales one colour channel by what the shadow leaves: 200 under a cover of 16448 becomes
      // 150. The top byte is kept unchanged.
      const auto keep = [&](int shift) {
        const int64_t c = (p >> shift) & 0xFF;
        return static_cast<uint32_t>((c * (0x10000 - cover) + 0x8000) >> 16) << shift;
      };
      p = (p & 0xFF000000u) | keep(16) | keep(8) | keep(0);
    }
  }
}
