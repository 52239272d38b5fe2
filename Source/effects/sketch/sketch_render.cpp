// The sketch's pixel work. Two full-size float planes hold the luminance of the area through the
// stages; only the rectangle's tiles are ever written. Every stage streams the rectangle a row
// at a time, and the progress bar gives each stage that runs one eighth.
#include <algorithm>
#include <cmath>

#include "app/dialogs/alerts.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/numeric_rounding.h"
#include "content/current_paper.h"
#include "document/imaging/AtrousBlur.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "effects/cascade_filters.h"
#include "effects/float_planes.h"
#include "effects/sketch/sketch.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kProgressList = 400;
constexpr int16_t kSketchTitle = 159;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kArrowCursor = -1;
constexpr uint32_t kPlaneFill = 0xFF000000u;
// Eight stages can run: copy, luminance, smoothing, edges, grain, cleaning, grey and writing back.
// With grain at 0 its stage is skipped without a step, so the bar ends at 0.875.
constexpr float kStageShare = 0.125f;
// Lines this light or lighter are paper already: the grain does not darken them.
constexpr float kGrainCeiling = 0.9f;
constexpr int32_t kGrainMidpoint = 100;

// The plane has the target's full size, so rows and columns of the rectangle index both alike.
// When it cannot be created the result has no database, which the caller must test.
picture_database float_plane(picture* target) {
  picture_database plane;
  if (IPictureDatabase* db = IRIP::CreatePictureDatabase(target->width, target->height, kPlaneFill, tdt_pixel32, 0.0, 0.0))
    plane.adopt(db, target);
  return plane;
}

// The row buffers of one run, from the block allocator; all or none.
struct SketchRows {
  uint8_t* grain = nullptr;
  uint32_t* work = nullptr;
  uint32_t* source = nullptr;
  explicit SketchRows(int32_t width) {
    grain = reinterpret_cast<uint8_t*>(tbx_alloc_block(width));
    work = reinterpret_cast<uint32_t*>(tbx_alloc_block(4 * width));
    source = reinterpret_cast<uint32_t*>(tbx_alloc_block(4 * width));
  }
  // Blocks are freed one by one, so a run that obtained only some of them still gives those back.
  ~SketchRows() {
    for (TbxPtr block : {reinterpret_cast<TbxPtr>(grain), reinterpret_cast<TbxPtr>(work), reinterpret_cast<TbxPtr>(source)})
      if (block) tbx_free_block(block);
  }
  // A copy would own the same blocks and free them a second time.
  SketchRows(const SketchRows&) = delete;
  SketchRows& operator=(const SketchRows&) = delete;
  bool complete() const { return grain && work && source; }
};

// A pixel and a float are both 32 bits wide, so the planes and row buffers carry luminance as
// floats in pixel storage until the grey stage turns them into pixels.
float* as_floats(uint32_t* row) { return reinterpret_cast<float*>(row); }

// Progress is null for a preview, which leaves the shared offset alone.
void next_stage(AtrousProgress progress) {
  if (progress) scaled_progress_offset() += kStageShare;
}

// The fraction counts the row just finished: for a rectangle from 10 to 20, row 14 reports 5 / 10,
// and the last row reports exactly 1.
void report_row(AtrousProgress progress, const ShortRect& rect, int16_t y) {
  if (progress) progress(static_cast<float>(y - rect.top + 1) / static_cast<float>(rect.bottom - rect.top));
}

}  // namespace

void add_grain_to_row(float* values, const uint8_t* grain, int32_t count, float amount) {
  const float unit = amount / 255.0f;
  for (int32_t i = 0; i < count; ++i)
    if (values[i] < kGrainCeiling)
      values[i] = std::clamp(values[i] + unit * static_cast<float>(static_cast<int32_t>(grain[i]) - kGrainMidpoint),
                             0.0f, 1.0f);
}

void luminance_to_grey_pixels(uint32_t* row, int32_t count) {
  float* values = as_floats(row);
  for (int32_t i = 0; i < count; ++i) {
    // The conversion works in place, each float being read before its own slot is overwritten. A
    // value of 0.4 gives 102, or 0x66, and the pixel 0x666666 with a top byte of 0.
    const auto m = static_cast<uint32_t>(std::clamp<int32_t>(round_to_short(values[i] * 255.0f), 0, 255));
    row[i] = m * 0x10101u;
  }
}

void sketch_picture(picture* target, const ShortRect* rect_in, bool mask, bool preview) {
  AtrousBlur blur;
  if (!target || !rect_in) return;
  const ShortRect rect = *rect_in;
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  if (width <= 0 || rect.bottom <= rect.top) return;
  const SketchSettings s = sketch_settings();
  const picture_database work = float_plane(target), scratch = float_plane(target);
  SketchRows rows(width);
  // Everything is obtained before the first stage and before the progress bar opens, so running
  // out of memory leaves the picture untouched and no bar to close.
  if (!work.database() || !scratch.database() || !rows.complete()) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  uint32_t* preview_row = nullptr;
  AtrousProgress progress = nullptr;
  if (preview) {
    if (!(preview_row = fill_preview_source_pixmap())) return;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kProgressList, kSketchTitle);
    begin_progress(title);
    // For a preview progress stays null, which keeps the stages below from reporting.
    progress = report_scaled_progress;
  }
  scaled_progress_offset() = 0.0f;
  scaled_progress_scale() = kStageShare;
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  IPictureDatabase* plane = work.database();

  copy_database_rect(pixels, plane, rect, progress, false);
  next_stage(progress);
  convert_rect_to_luminance(work, rect, progress);
  next_stage(progress);
  // The scratch plane serves this call alone; the stages after it read and write only the work
  // plane.
  blur.run(work, scratch, &rect, s.smoothing, progress);
  next_stage(progress);
  blur.laplacian_pass(work, &rect, s.sensitivity, progress);
  next_stage(progress);
  // Zero grain would add nothing to any value, so the whole stage is skipped.
  if (s.grain != 0.0f) {
    // The grain lies on the canvas: a layer reads it where the layer stands.
    const auto canvas_left = static_cast<int16_t>(rect.left + target->origin_h);
    for (int16_t y = rect.top; y < rect.bottom; ++y) {
      plane->pb_get(y, rect.left, width, rows.work);
      // With a layer origin of 30 and a rectangle starting at column 5, the grain is read from
      // canvas column 35, so it does not depend on where the layer's own coordinates begin.
      read_paper_grain_row(static_cast<int16_t>(y + target->origin_v), canvas_left, width, rows.grain);
      add_grain_to_row(as_floats(rows.work), rows.grain, width, s.grain);
      plane->pb_put(y, rect.left, width, rows.work);
      report_row(progress, rect, y);
    }
    next_stage(progress);
  }
  // The settings measure darkness from white and the plane holds lightness, hence the subtraction:
  // the defaults 0.4 and 0.1 become 0.6 and 0.9.
  blur.saturate_surrounded(work, &rect, 1.0f - s.threshold_high, 1.0f - s.threshold_low, progress);
  next_stage(progress);
  // From here the plane holds pixels and no longer floats, so a stage that works on luminance has
  // to come before this loop.
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    plane->pb_get(y, rect.left, width, rows.work);
    luminance_to_grey_pixels(rows.work, width);
    plane->pb_put(y, rect.left, width, rows.work);
    report_row(progress, rect, y);
  }
  next_stage(progress);

  // The target is either the current canvas itself or a layer, and only a layer needs its top
  // bytes put back.
  const bool on_layer = target != static_cast<picture*>(current_canvas);
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    plane->pb_get(y, rect.left, width, rows.work);
    if (mask) {
      // The untouched pixels are read just before their row is overwritten; the merge needs them
      // to keep what the selection leaves out.
      pixels->pb_get(y, rect.left, width, rows.source);
      merge_row_by_mask(target, y, rect.left, width, rows.work, rows.source, false);
    } else if (on_layer) {
      pixels->pb_get(y, rect.left, width, rows.source);
    }
    if (preview) {
      std::copy(rows.work, rows.work + width, preview_row);
      // The returned count moves the pointer on to where the next preview row starts.
      preview_row += fill_row_tail_white(preview_row, width);
      // A preview skips the writes below, which are the only ones that reach the target.
      continue;
    }
    // The grey rows have no transparency of their own, so a layer takes a second write with the
    // top bytes of the source row read above.
    pixels->pb_put(y, rect.left, width, rows.work);
    // A layer's top bytes are its transparency: the drawing keeps the layer's shape.
    if (on_layer) pixels->pb_put_alpha(y, rect.left, width, rows.source);
    report_row(progress, rect, y);
  }
  if (preview) {
    copy_preview_source_rows(preview_row, static_cast<int16_t>(rect.bottom - rect.top));
  } else {
    // No path returns between begin_progress and here, so the bar and the busy cursor are always
    // paired with their end.
    end_progress();
    set_cursor_by_id(kArrowCursor, 0);
  }
}
