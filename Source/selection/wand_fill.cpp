/*
 * Connects the magic wand to the shared fill state: one step sets the bounds, pixel test and layer
 * conversion, the other turns the marked bits of the work bitmap into mask values. The fill state
 * uses the target's coordinates, and the second step shifts them by a layer's origin to reach the
 * canvas.
 */
#include "selection/wand_fill.h"

#include <algorithm>
#include <new>
#include <vector>

#include "document/tree/canvas.h"
#include "PicDB/picture_database.h"
#include "selection/seed_fill.h"
#include "tools/wand/magic_wand.h"

void prepare_wand_fill() {
  MagicWandState& w = magic_wand_state();
  FillState& s = fill_state();
  s.owner = w.owner;
  s.target = w.target;
  const picture* t = w.target;
  s.bounds = w.area_set ? w.area_rect : (t ? ShortRect{0, 0, t->height, t->width} : ShortRect{});
  s.area = s.bounds;
  s.matches = wand_color_matches;
  s.convert_layer_pixels = t && !t->is_canvas;
}

bool apply_wand_mask() {
  FillState& s = fill_state();
  canvas* c = s.owner;
  picture* t = s.target;
  IPictureDatabase* canvas_db = c ? c->plane_database(plane_colour) : nullptr;
  IPictureDatabase* target_db = t ? t->plane_database(plane_colour) : nullptr;
  if (!canvas_db || !target_db || !s.bitmap) return false;
  const int32_t oh = t->is_canvas ? 0 : t->origin_h, ov = t->is_canvas ? 0 : t->origin_v;
  const ShortRect& a = s.area;
  const int32_t width = a.right - a.left;
  // An empty area is a success with nothing to write.
  if (width <= 0) return true;
  auto* target_row = new (std::nothrow) uint32_t[static_cast<size_t>(width)];
  auto* canvas_row = new (std::nothrow) uint32_t[static_cast<size_t>(width)];
  if (!target_row || !canvas_row) {
    delete[] target_row;
    delete[] canvas_row;
    return false;
  }
  for (int32_t y = a.top; y < a.bottom; ++y) {
    const int32_t cy = y + ov;
    // Layer rows above or below the canvas are skipped: with ov = -3, rows 0 to 2 have no canvas
    // row.
    if (cy < 0 || cy >= c->height) continue;
    target_db->pb_get(static_cast<int16_t>(y), a.left, static_cast<int16_t>(width), target_row);
    // The run of the canvas row under the target's run, within the canvas.
    const int32_t left = std::max<int32_t>(a.left + oh, 0), right = std::min<int32_t>(a.right + oh, c->width);
    if (right <= left) continue;
    canvas_db->pb_get(static_cast<int16_t>(cy), static_cast<int16_t>(left), static_cast<int16_t>(right - left), canvas_row);
    bool changed = false;
    for (int32_t x = a.left; x < a.right; ++x) {
      const int32_t cx = x + oh;
      // With a.left = 0 and oh = -10, columns 0 to 9 fall off the canvas; x = 10 reads
      // target_row[10] and writes canvas_row[0].
      if (cx < left || cx >= right || !fill_bit(x, y)) continue;
      uint32_t pixel = target_row[x - a.left];
      if (s.convert_layer_pixels) pixel = composite_over_white(pixel);
      const uint32_t mask = wand_pixel_mask(pixel) & 0xFF000000u;
      uint32_t& out = canvas_row[cx - left];
      // Only the top byte is replaced, so the canvas keeps its colour.
      out = (out & 0x00FFFFFF) | mask;
      changed = true;
    }
    if (changed) canvas_db->pb_put(static_cast<int16_t>(cy), static_cast<int16_t>(left), static_cast<int16_t>(right - left), canvas_row);
  }
  delete[] target_row;
  delete[] canvas_row;
  return true;
}
