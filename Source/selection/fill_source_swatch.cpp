/*
 * Draws what the paint bucket would fill with into a palette area. draw_fill_source_swatch
 * switches to the given port, picks a routine by the fill_with_setting global and restores the
 * port. The gradient, clone and weave routines each build a temporary pixmap, draw it dithered and
 * free it; if it cannot be allocated they draw nothing. register_fill_source_swatch_area connects
 * this to the palette through swatch_area_draw.
 */
#include "selection/fill_source_swatch.h"

#include <algorithm>
#include <vector>

#include "app/graphics/interface_drawing.h"
#include "color/current_colours.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/weaves/weave_render.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "PicDB/picture_database.h"
#include "selection/fills/paint_bucket_fill.h"
#include "effects/current_gradient.h"
#include "selection/paint_bucket.h"
#include "tbx_memory.h"
#include "tbx_port.h"

namespace {

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const ShortRect& r) { return static_cast<int16_t>(r.bottom - r.top); }

void draw_gradient(const ShortRect& rect) {
  TbxHandle pixmap = new_small_pixmap(kGradientSwatchSide, kGradientSwatchSide);
  if (!pixmap) return;
  // The swatch shows what the bucket would fill with: the default gradient when none is chosen.
  ensure_default_gradient();
  render_gradient_preview(pixmap, nullptr, kGradientDrawMode);
  // Centres the picture: in a rectangle 100 wide starting at 10, left is 10 + (100 - 64) / 2 = 28.
  // In one narrower than 64 the offset is negative and the picture extends past both sides.
  const int16_t left = static_cast<int16_t>(rect.left + (width_of(rect) - kGradientSwatchSide) / 2);
  const int16_t top = static_cast<int16_t>(rect.top + (height_of(rect) - kGradientSwatchSide) / 2);
  draw_small_pixmap_dithered(pixmap, ShortRect{top, left, static_cast<int16_t>(top + kGradientSwatchSide),
                                      static_cast<int16_t>(left + kGradientSwatchSide)});
  tbx_free_handle(pixmap);
}

// The clone source from its corner, repeated where the swatch is larger (a pattern tiles so),
// wherever the swatch lies in its port.
void draw_clone_source(const ShortRect& rect) {
  picture* source = clone_source;
  IPictureDatabase* db = source ? source->plane_database(plane_colour) : nullptr;
  const int16_t w = width_of(rect), h = height_of(rect);
  // The source's sizes must be positive because they serve as divisors below.
  if (!db || w <= 0 || h <= 0 || source->width <= 0 || source->height <= 0) return;
  TbxHandle pixmap = new_small_pixmap(h, w);
  if (!pixmap) return;
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  // Only the columns the source really has are read from the database; the rest of each row is
  // copied from them.
  const int16_t run = std::min(w, source->width);
  for (int16_t y = 0; y < h; ++y) {
    uint32_t* row = pixels + static_cast<size_t>(y) * w;
    // Rows wrap round as well: with a source 20 high, swatch row 25 reads source row 5.
    db->pb_get(static_cast<int16_t>(y % source->height), 0, run, row);
    // With a source 20 wide and a swatch 50 wide, pixels 20 to 49 repeat pixels 0 to 19, which are
    // already in the row.
    for (int16_t x = run; x < w; ++x) row[x] = row[x % run];
  }
  // Clears the top byte of each pixel and leaves the 24 colour bits. The counter is 32-bit because
  // the product can exceed 16 bits: 200 x 200 is 40000.
  for (int32_t i = 0; i < int32_t{w} * h; ++i) pixels[i] &= 0x00FFFFFF;
  draw_small_pixmap_dithered(pixmap, rect);
  tbx_free_handle(pixmap);
}

// The current weave from its corner, as much of it as the swatch holds.
void draw_weave(const ShortRect& rect) {
  const int16_t w = width_of(rect), h = height_of(rect);
  if (w <= 0 || h <= 0) return;
  TbxHandle pixmap = new_small_pixmap(h, w);
  if (!pixmap) return;
  // The pixmap and the preview both take the height before the width.
  draw_weave_preview(small_pixmap_pixels(pixmap), h, w, kSwatchDrawMode);
  draw_small_pixmap_dithered(pixmap, rect);
  tbx_free_handle(pixmap);
}

// Returns 1 once the area has been handed on for drawing and 0 without an area.
int32_t swatch_area_draw(quickdraw_rect_object* area) {
  if (!area) return 0;
  draw_fill_source_swatch(area->Port(), area->content_rect, kSwatchDrawMode);
  return 1;
}

}  // namespace

void draw_fill_source_swatch(TbxCGrafPort* port, const ShortRect& rect, int16_t mode) {
  // Tested before the port is touched, so a refused call changes nothing.
  if (mode != kSwatchDrawMode || !port) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(port);
  // Each case leaves by break and not by return, so that the saved port is put back below. An
  // unknown setting draws nothing.
  switch (fill_with_setting) {
    case kFillSourceColour:
      paint_rect_packed(port, &rect, current_colours().current & 0x00FFFFFF);
      break;
    case kFillSourceGradient:
      draw_gradient(rect);
      break;
    case kFillSourceClone:
      draw_clone_source(rect);
      break;
    case kFillSourceWeave:
      draw_weave(rect);
      break;
    default:
      break;
  }
  tbx_set_current_port(saved);
}

void register_fill_source_swatch_area() { register_area_procedures(kBucketFillSourceControl, nullptr, swatch_area_draw); }
