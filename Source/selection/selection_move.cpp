/*
 * Shifts the mask byte of a canvas's colour plane by whole pixels in two passes: the first gathers
 * the moved mask in memory, the second merges it back beside the untouched colour bytes. The mask
 * bounds, the marquee rectangle and the outline then follow, and the document is marked changed.
 */
#include "selection/selection_move.h"

#include <algorithm>
#include <vector>

#include "color/outlines/outline_cells.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "selection/selection_outline.h"

void offset_selection_mask(canvas* c, int16_t dh, int16_t dv) {
  IPictureDatabase* db = c ? c->plane_database(plane_colour) : nullptr;
  if (!db || (dh == 0 && dv == 0)) return;
  const int32_t w = c->width, h = c->height;
  // Starting at 255 leaves the uncovered strip unselected, and gathering the whole mask first
  // keeps rows from being overwritten before they are read.
  std::vector<uint8_t> masks(static_cast<size_t>(w) * h, 0xFF);
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    db->pb_get(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), row.data());
    for (int32_t x = 0; x < w; ++x) {
      const int32_t tx = x + dh, ty = y + dv;
      if (tx >= 0 && ty >= 0 && tx < w && ty < h) masks[static_cast<size_t>(ty) * w + tx] = static_cast<uint8_t>(row[x] >> 24);
    }
  }
  for (int32_t y = 0; y < h; ++y) {
    db->pb_get(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), row.data());
    for (int32_t x = 0; x < w; ++x) row[x] = (row[x] & 0x00FFFFFF) | (static_cast<uint32_t>(masks[static_cast<size_t>(y) * w + x]) << 24);
    db->pb_put(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), row.data());
  }
  auto moved = [&](ShortRect r) {
    // With w 100 and dh 30, a left of 80 and a right of 90 both clamp to 100, which leaves an
    // empty rectangle.
    r.top = static_cast<int16_t>(std::clamp<int32_t>(r.top + dv, 0, h));
    r.bottom = static_cast<int16_t>(std::clamp<int32_t>(r.bottom + dv, 0, h));
    r.left = static_cast<int16_t>(std::clamp<int32_t>(r.left + dh, 0, w));
    r.right = static_cast<int16_t>(std::clamp<int32_t>(r.right + dh, 0, w));
    return r;
  };
  // A mask that stays wholly on the canvas keeps its outline, moved with it; one that loses
  // pixels over an edge is traced again.
  const ShortRect& b = c->mask_bounds;
  // b refers to the live mask_bounds, so this test has to come before they are moved.
  const bool whole = b.top + dv >= 0 && b.left + dh >= 0 && b.bottom + dv <= h && b.right + dh <= w;
  c->mask_bounds = moved(c->mask_bounds);
  c->selection_state.marquee = moved(c->selection_state.marquee);
  if (whole && selection_outline_length(c) > 0)
    offset_marquee_outline(c, dh, dv);
  else if (c == current_canvas)
    rebuild_marquee_outline(nullptr);
  set_document_changed(c->document_changed, true);
  c->invalidate_window();
}
