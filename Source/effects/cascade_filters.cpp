/*
 * Copies or exchanges a rectangle between two picture databases row by row, and maps the progress
 * of one stage onto part of a longer progress bar. The offset and scale are shared by the whole
 * program, so a caller that sets them for its stage affects later reports until they are set
 * again.
 */
#include "effects/cascade_filters.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/progress_stack.h"
#include "PicDB/picture_database.h"

namespace {

float g_progress_offset = 0.0f;
float g_progress_scale = 1.0f;

}  // namespace

float& scaled_progress_offset() { return g_progress_offset; }
float& scaled_progress_scale() { return g_progress_scale; }

// With offset 0.5 and scale 0.25, a fraction of 0.4 is shown as 0.5 + 0.1 = 0.6.
void report_scaled_progress(float fraction) {
  set_progress_fraction(g_progress_offset + fraction * g_progress_scale, true);
}

void copy_database_rect(IPictureDatabase* source, IPictureDatabase* destination, const ShortRect& rect,
                        CascadeProgress progress, bool mask_only) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!source || !destination || w <= 0 || h <= 0) return;
  std::vector<uint32_t> row;
  try {
    // One row buffer serves the whole copy; if it cannot be allocated, the destination is left as
    // it was and the caller is not told.
    row.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    if (mask_only) {
      source->pb_get_mask(y, rect.left, static_cast<int16_t>(w), row.data(), 0, false);
      destination->pb_put_mask(y, rect.left, static_cast<int16_t>(w), row.data(), 0, false);
    } else {
      source->pb_get(y, rect.left, static_cast<int16_t>(w), row.data());
      destination->pb_put(y, rect.left, static_cast<int16_t>(w), row.data());
    }
    // The fraction counts the rows before this one, so four rows report 0, 0.25, 0.5 and 0.75, not
    // 1.
    if (progress) progress(static_cast<float>(y - rect.top) / static_cast<float>(h));
  }
}

void swap_database_rects(IPictureDatabase* first, IPictureDatabase* second, const ShortRect& rect,
                         CascadeProgress progress) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!first || !second || w <= 0 || h <= 0) return;
  std::vector<uint32_t> a, b;
  try {
    // Both buffers are obtained before the first row moves, so running out of memory cannot leave
    // the exchange half done.
    a.assign(static_cast<size_t>(w), 0);
    b.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    // Both rows must be read before either is written, or the second read could not be relied on
    // to precede the overwrite.
    first->pb_get(y, rect.left, static_cast<int16_t>(w), a.data());
    second->pb_get(y, rect.left, static_cast<int16_t>(w), b.data());
    first->pb_put(y, rect.left, static_cast<int16_t>(w), b.data());
    second->pb_put(y, rect.left, static_cast<int16_t>(w), a.data());
    if (progress) progress(static_cast<float>(y - rect.top) / static_cast<float>(h));
  }
}
