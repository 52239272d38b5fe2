/*
 * Prepares one dab for a brush procedure: starts it with the host, gets its rectangle and the
 * picture's size, then fetches the buffers and saves undo. Both openers fill an OpenedDab and end
 * in buffers_and_undo. The filter opener clips the rectangle to the picture, while the
 * displacement opener keeps it as the host gave it.
 */
#include "plugins/brushes/dab_opening.h"

#include "plugins/integrated/floater_host_calls.h"
#include <algorithm>

namespace {

bool outside(const ShortRect& r, int16_t height, int16_t width) {
  return r.top >= height || r.bottom < 0 || r.left >= width || r.right < 0;
}

bool buffers_and_undo(const AIBrushSuite& brush, const PictureSuite& pictures, void* a2, picture* target,
                      const DabState& state, OpenedDab& dab) {
  int32_t unused_first = 0, unused_second = 0;
  brush.kmwGetDabBuffers(&dab.dab_buffer, &unused_first, &unused_second, &dab.run_buffer, &dab.run_offset);
  // Refused before the document is marked changed or undo tiles are saved, so a dab that misses
  // the picture causes neither.
  if (!dab.dab_buffer || outside(dab.rect, dab.height, dab.width)) return false;
  if (state.option) brush.kmwPrepareDabOption(a2);
  pictures.kmwMarkDocumentChanged();
  kmwSaveUndoTiles(&pictures, &dab.rect, target, 0);
  return true;
}

}  // namespace

bool open_filter_dab(const AIBrushSuite& brush, const PictureSuite& pictures, void* a1, void* a2, picture* target,
                     const DabState& state, int32_t max_width, OpenedDab& dab) {
  brush.kmwStartDab(a2, 0);
  brush.kmwPrepareDab();
  brush.kmwGetDabRect(a1, a2, &dab.rect);
  pictures.kmwGetPictureSize(target, &dab.height, &dab.width);
  ShortRect& r = dab.rect;
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, dab.height);
  r.right = std::min(r.right, dab.width);
  // Two extra columns count: a limit of 100 admits a width of 98 but not 99, and 0 or less sets no
  // limit.
  if (max_width > 0 && r.right - r.left + 2 > max_width) return false;
  return buffers_and_undo(brush, pictures, a2, target, state, dab);
}

bool open_displacement_dab(const AIBrushSuite& brush, const PictureSuite& pictures, void* a1, void* a2,
                           picture* target, const DabState& state, int32_t& direction, OpenedDab& dab) {
  direction = brush.kmwGetStrokeDirection();
  // Checked first, so that no dab is started without a direction.
  if (direction == kNoStrokeDirection) return false;
  brush.kmwStartDab(a2, 0);
  brush.kmwPrepareDab();
  brush.kmwGetDabRect(a1, a2, &dab.rect);
  pictures.kmwGetPictureSize(target, &dab.height, &dab.width);
  return buffers_and_undo(brush, pictures, a2, target, state, dab);
}
