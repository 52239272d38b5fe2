/*
 * Works on picture planes a row or column at a time through temporary buffers of 32-bit values.
 * Filling and copying allocate and free their own rows, while the column writer uses the shared
 * scratch_rows, which it enlarges when they are too short. The column writer also consults
 * current_canvas, whose colour plane supplies the selection when drawing is restricted.
 */
#include "document/tree/picture_rects.h"

#include <algorithm>

#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "selection/masks/mask_row_kernels.h"
#include "selection/clipboard/clipboard_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kProgressStrings = 1;
constexpr int16_t kFillProgressTitle = 47;
constexpr uint32_t kInkEmptyDepth = 0xBF000000;  // -0.5 as a float

// One further plane to fill and its value; with use_constant set, value is ignored and the
// database is asked instead.
struct PlaneFill {
  int16_t plane;
  uint32_t value;
  bool use_constant;  // the plane's own constant value
};

uint32_t* alloc_row(int32_t words) {
  return reinterpret_cast<uint32_t*>(tbx_alloc_block(words * static_cast<int32_t>(sizeof(uint32_t))));
}

}  // namespace

void fill_picture_rect(picture* target, const ShortRect* rect, uint32_t value, bool whole_values,
                       bool show_progress) {
  if (!target || !rect) return;
  const int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
  // An empty or reversed rectangle still gets one word, so a null here means that memory ran out;
  // the loop below then writes nothing.
  uint32_t* row = alloc_row(std::max(w, 1));
  if (!row) return;
  set_cursor_by_id(kBusyCursor, 0);
  if (show_progress) {
    PStr255 title = {};
    get_indexed_pstring(title, kProgressStrings, kFillProgressTitle);
    begin_progress(title);
  }
  // Each row adds an equal part: 50 rows give steps of 0.02, reaching about 1 after the last.
  const float step = h > 0 ? 1.0f / static_cast<float>(h) : 0.0f;
  float done = 0.0f;

  // The other planes by kind, in the order they are written.
  PlaneFill others[3];
  int n = 0;
  // Whether a plane must also pass IsValid() before it is written; absent planes are skipped
  // either way.
  bool tested = true;
  if (target->kind == kind_watercolour_layer) {
    others[n++] = {plane_depth, 0, false};
    others[n++] = {plane_wet_1, 0, false};
    others[n++] = {plane_extra, 0, false};
    tested = false;
  } else if (target->kind == kind_liquid_ink_layer) {
    others[n++] = {plane_depth, kInkEmptyDepth, false};
    others[n++] = {plane_extra, kEmptyLayerPixel, false};
    tested = false;
  } else {
    others[n++] = {plane_depth, 0, true};
    others[n++] = {plane_wet_1, 0, false};
  }
  IPictureDatabase* colour = target->plane_database(plane_colour);
  for (int32_t y = rect->top; y < rect->bottom && w > 0; ++y) {
    const int16_t r = static_cast<int16_t>(y), count = static_cast<int16_t>(w);
    if (colour) {
      if (whole_values) {
        std::fill(row, row + w, value);
      } else {
        colour->pb_get(r, rect->left, count, row);
        // The stored top byte stays: 0x80FFFFFF filled with 0x00123456 becomes 0x80123456. The two
        // parts share no bits, so the addition cannot carry.
        for (int32_t i = 0; i < w; ++i) row[i] = (row[i] & 0xFF000000) + (value & 0x00FFFFFF);
      }
      colour->pb_put(r, rect->left, count, row);
    }
    for (int i = 0; i < n; ++i) {
      IPictureDatabase* db = target->plane_database(others[i].plane);
      // The extra planes of watercolour and liquid-ink layers are always there.
      if (!db || (tested && !db->IsValid())) continue;
      std::fill(row, row + w, others[i].use_constant ? db->GetConstValue() : others[i].value);
      db->pb_put(r, rect->left, count, row);
    }
    if (show_progress) {
      done += step;
      set_progress_fraction(done, true);
    }
  }
  if (show_progress) end_progress();
  tbx_free_block(row);
}

void copy_picture_rect(const ShortRect* rect, int16_t dest_h, int16_t dest_v, uint32_t mask,
                       picture* source, picture* destination) {
  if (!rect || !source || !destination) return;
  IPictureDatabase* from = source->plane_database(plane_colour);
  IPictureDatabase* to = destination->plane_database(plane_colour);
  if (!from || !to) return;
  int32_t sh = rect->left, sv = rect->top, w = rect->right - rect->left, h = rect->bottom - rect->top;
  int32_t dh = dest_h, dv = dest_v;
  // Clipping may shrink w and h and shift both corners, so the buffers and the overlap test below
  // must use the clipped numbers.
  clip_copy_spans(sh, sv, w, h, dh, dv, source->width, source->height, destination->width,
                 destination->height);
  if (w <= 0 || h <= 0) return;
  uint32_t* a = alloc_row(w);
  if (!a) return;
  uint32_t* b = alloc_row(w);
  if (!b) {
    tbx_free_block(a);
    return;
  }
  const bool overlap = source == destination && sh < dh + w && sv < dv + h && dh < sh + w &&
                       dv < sv + h;
  // Moving rows 10 to 14 down to 12 top first would overwrite row 12 before it was read, so the
  // copy starts at row 14. Sideways overlap needs no such care, as a whole row is read before it
  // is written.
  const bool bottom_up = overlap && sv < dv;
  for (int32_t k = 0; k < h; ++k) {
    const int32_t i = bottom_up ? h - 1 - k : k;
    const int16_t count = static_cast<int16_t>(w);
    from->pb_get(static_cast<int16_t>(sv + i), static_cast<int16_t>(sh), count, a);
    if (mask != 0xFFFFFFFF) {
      to->pb_get(static_cast<int16_t>(dv + i), static_cast<int16_t>(dh), count, b);
      // With mask 0x00FFFFFF, source 0x11223344 over 0xAA000000 gives 0xAA223344.
      for (int32_t j = 0; j < w; ++j) a[j] = (a[j] & mask) | (b[j] & ~mask);
    }
    to->pb_put(static_cast<int16_t>(dv + i), static_cast<int16_t>(dh), count, a);
  }
  tbx_free_block(a);
  tbx_free_block(b);
}

void put_column_by_mask(picture* target, int16_t row, int16_t column, int16_t count,
                        uint32_t* pixels, const uint32_t* stored) {
  if (!target || count <= 0) return;
  IPictureDatabase* db = target->plane_database(plane_colour);
  if (!db) return;
  // Row 0 serves for the column's current contents and row 1 for the selection; both stay
  // allocated for the next call.
  if ((!scratch_rows.rows[0] || scratch_rows.capacity < count) && !alloc_scratch_rows(count)) return;
  canvas* c = current_canvas;
  // Without a restriction the colour bytes go in under the stored top bytes, and the caller's
  // pixels are left unchanged.
  if (!c || !c->draw_restricted) {
    uint32_t* column_now = scratch_rows.rows[0];
    db->pb_get_column(row, column, count, column_now);
    for (int16_t i = 0; i < count; ++i)
      column_now[i] = (column_now[i] & 0xFF000000) | (pixels[i] & 0x00FFFFFF);
    db->pb_put_column(row, column, count, column_now);
    return;
  }
  // A caller's stored must not lie in scratch row 1, which the selection overwrites below.
  if (!stored) {
    db->pb_get_column(row, column, count, scratch_rows.rows[0]);
    stored = scratch_rows.rows[0];
  }
  const bool outside = painting_outside_selection(c);
  // The canvas carries the selection in its own stored values, so no third column is needed.
  if (target == c) {
    merge_rgb_by_own_mask(pixels, stored, count, outside);
  } else {
    IPictureDatabase* selection = c->plane_database(plane_colour);
    if (!selection) return;
    // The selection is in canvas coordinates: with origin_v at 100, row 5 of the target reads
    // canvas row 105.
    selection->pb_get_column(static_cast<int16_t>(row + target->origin_v),
                             static_cast<int16_t>(column + target->origin_h), count,
                             scratch_rows.rows[1]);
    merge_rgb_by_third_mask(pixels, stored, scratch_rows.rows[1], count, outside);
  }
  db->pb_put_column(row, column, count, pixels);
}
