/*
 * Draws the current gradient into two palette areas, as a square picture and as a strip, and
 * registers the procedures of three areas. Each draw procedure passes draw_pixels_in_area a fill
 * function, which renders into a temporary pixmap, copies the pixels out and frees it. When a
 * pixmap cannot be made, the pixels are left as they were.
 */
#include "effects/gradients/gradient_palette.h"

#include <algorithm>
#include <cstring>

#include "content/gradients/gradient_library.h"
#include "content/gradients/gradient_selector.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/working_colours_gradient.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "tbx_memory.h"

namespace {

// The square picture is drawn at its own size (64 x 64) and laid over the area by the nearest
// pixel, as the icons are made.
void fill_preview(uint32_t* pixels, int32_t rows, int32_t columns) {
  TbxHandle square = new_small_pixmap(kGradientPictureSize, kGradientPictureSize);
  if (!square) return;
  render_gradient_preview(square, nullptr, kGradientDrawMode);
  TbxHandle fitted = resize_small_pixmap(square, static_cast<int16_t>(rows), static_cast<int16_t>(columns));
  if (fitted) std::memcpy(pixels, small_pixmap_pixels(fitted), sizeof(uint32_t) * static_cast<size_t>(rows * columns));
  // If the resize result is the very handle passed in, only the last line frees it; without the
  // comparison it would be freed twice.
  if (fitted && fitted != square) tbx_free_handle(fitted);
  tbx_free_handle(square);
}

// The pixmap takes the area's own rows and columns, so the strip needs no resizing before the
// copy.
void fill_strip(uint32_t* pixels, int32_t rows, int32_t columns) {
  TbxHandle strip = new_small_pixmap(static_cast<int16_t>(rows), static_cast<int16_t>(columns));
  if (!strip) return;
  draw_gradient_strip(strip, nullptr, kGradientDrawMode);
  std::memcpy(pixels, small_pixmap_pixels(strip), sizeof(uint32_t) * static_cast<size_t>(rows * columns));
  tbx_free_handle(strip);
}

int32_t draw_preview(quickdraw_rect_object* area) { return draw_pixels_in_area(area, fill_preview); }
int32_t draw_strip(quickdraw_rect_object* area) { return draw_pixels_in_area(area, fill_strip); }

}  // namespace

void init_gradient_palette_objects() {
  register_area_procedures(kCurrentGradControl, current_grad_click, current_grad_draw);
  register_area_procedures(kGradPreviewControl, nullptr, draw_preview);
  register_area_procedures(kLinearGradControl, nullptr, draw_strip);
}
