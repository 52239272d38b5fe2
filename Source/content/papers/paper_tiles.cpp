/*
 * Walks the rectangle in steps of the tile size and copies the grain's pixels into the window's
 * port at each step. The port's fore and back colours are saved first and put back after the last
 * copy, while the window's port stays the current one. A missing handle or an empty tile ends the
 * call before the port is touched.
 */
#include "content/papers/paper_tiles.h"

#include <algorithm>

#include "RgbColor16.h"
#include "TbxBitMap.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "tbx_draw.h"
#include "tbx_port.h"

void draw_paper_tiled(TbxPixMapHandle grain, const ShortRect& rect, TbxWindowRecord* window) {
  if (!grain || !*grain || !window || !window->port.portPixMap) return;
  const ShortRect bounds = (*grain)->bounds;
  const int16_t w = static_cast<int16_t>(bounds.right - bounds.left), h = static_cast<int16_t>(bounds.bottom - bounds.top);
  if (w <= 0 || h <= 0) return;
  tbx_set_current_port(&window->port);
  // Black on white, so that the grey values are copied as they stand.
  RgbColor16 fore, back;
  tbx_get_fore_color(&fore);
  tbx_get_back_color(&back);
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  for (int32_t top = rect.top; top < rect.bottom; top += h)
    for (int32_t left = rect.left; left < rect.right; left += w) {
      // The last row and column of copies are trimmed in source and target alike, so that nothing
      // is stretched: a 48-wide tile over 100 columns copies 48, 48 and 4.
      const auto rows = static_cast<int16_t>(std::min<int32_t>(h, rect.bottom - top));
      const auto columns = static_cast<int16_t>(std::min<int32_t>(w, rect.right - left));
      const ShortRect from{bounds.top, bounds.left, static_cast<int16_t>(bounds.top + rows),
                           static_cast<int16_t>(bounds.left + columns)};
      const ShortRect to{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + rows),
                         static_cast<int16_t>(left + columns)};
      tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*grain), reinterpret_cast<TbxBitMap*>(*window->port.portPixMap),
                      &from, &to, kTbxSrcCopy, nullptr);
    }
  tbx_set_fore_color(&fore);
  tbx_set_back_color(&back);
}
