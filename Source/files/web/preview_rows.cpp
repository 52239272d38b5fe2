/*
 * Copies part of a composited picture into a bitmap through a pixmap one row high. The source
 * rectangle alone gives the size and the destination only its top left corner, so nothing is
 * scaled. The port's colours are changed for the copy and put back afterwards.
 */
#include "files/web/preview_rows.h"

#include "app/graphics/pixmaps.h"
#include "document/layers/composited_rows.h"
#include "document/tree/picture.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"

void copy_preview_rows(picture* preview, TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect,
                       const std::function<void(uint32_t* row, int32_t width)>& adjust) {
  const int32_t width = source.right - source.left;
  if (!preview || !destination || width <= 0 || source.bottom <= source.top) return;
  auto* row = reinterpret_cast<uint32_t*>(tbx_alloc_block(width * 4));
  if (!row) return;
  TbxPixMapHandle map = new_pixmap32_header();
  if (!map) {
    tbx_free_block(reinterpret_cast<TbxPtr>(row));
    return;
  }
  set_pixmap32_bits(map, 1, static_cast<int16_t>(width), row);
  RgbColor16 fore{}, back{};
  tbx_get_fore_color(&fore);
  tbx_get_back_color(&back);
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  const ShortRect one_row{0, 0, 1, static_cast<int16_t>(width)};
  for (int16_t y = source.top; y < source.bottom; ++y) {
    get_composited_row(preview, y, source.left, static_cast<int16_t>(width), row, 0, 0, 0);
    if (adjust) adjust(row, width);
    // With source.top 40 and destination_rect.top 10, picture row 43 lands on row 13.
    const auto top = static_cast<int16_t>(destination_rect.top + (y - source.top));
    const ShortRect to{top, destination_rect.left, static_cast<int16_t>(top + 1),
                       static_cast<int16_t>(destination_rect.left + width)};
    tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*map), destination, &one_row, &to, kTbxSrcCopy, nullptr);
  }
  tbx_set_fore_color(&fore);
  tbx_set_back_color(&back);
  // The pixmap is detached from the row before it is freed, because the row is a separate block
  // that the last line frees.
  set_pixmap32_bits(map, 1, static_cast<int16_t>(width), nullptr);
  tbx_free_pixmap(map);
  tbx_free_block(reinterpret_cast<TbxPtr>(row));
}
