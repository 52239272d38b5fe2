/*
 * Averages samples along rays through a centre and runs that blur as one undoable effect.
 * run_zoom_blur picks the target, shows the dialog unless played back, grows the area where colour
 * can spread, takes the undo checkpoint and then calls render_zoom_blur, which also draws the
 * dialog's preview. The ray scales, the centre and the growth are all worked out from the
 * program-wide settings, so these have to be final before the pass begins.
 */
#include "effects/zoom_blur.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "effects/sampled_blur.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "tbx_fixed.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// The centre in the target's own coordinates, 16.16. With none chosen yet (a record played before
// the dialog ever ran) it is the target's middle, where the dialog starts it; the sums are wide so
// that a centre far off a moved layer cannot wrap.
void zoom_centre_in(const picture* target, int32_t* cx, int32_t* cy) {
  const ZoomBlurSettings& s = zoom_blur_settings();
  // Both fields have to hold the marker to mean none; one coordinate that happens to equal it is
  // still a position.
  const bool none = s.centre_x == kNoZoomCentre && s.centre_y == kNoZoomCentre;
  // A chosen centre is in canvas pixels, so the target's origin comes off: 100 on the canvas is 70
  // in a layer whose origin is at 30.
  const int64_t x = none ? int64_t{target->width / 2} * 65536 : int64_t{s.centre_x} - int64_t{target->origin_h} * 65536;
  const int64_t y = none ? int64_t{target->height / 2} * 65536 : int64_t{s.centre_y} - int64_t{target->origin_v} * 65536;
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  *cx = static_cast<int32_t>(std::clamp(x, lo, hi));
  *cy = static_cast<int32_t>(std::clamp(y, lo, hi));
}

constexpr int32_t kBusyCursor = 4;
constexpr int32_t kNormalCursor = -1;
// Caps the cost per pixel: a 600-pixel ray is sampled every 5 pixels.
constexpr int32_t kMostSamples = 120;


}  // namespace

ZoomBlurSettings& zoom_blur_settings() {
  static ZoomBlurSettings settings;
  return settings;
}

ZoomBlurMode zoom_blur_mode(const picture* target) { return sampled_blur_mode(target); }

void zoom_blur_scales(double amount, bool zoom_in, int32_t* start, int32_t* end) {
  const double m = 1.0 - amount;
  // One end of the ray is scale 1.0, the pixel itself. Amount 0.1 gives 58982 (0.9) as the start
  // when zooming in and 72818 (1.11) as the end when zooming out. Below m = 0.1 the outward scale
  // stays at 10, which also keeps an amount of 1 from dividing by zero.
  if (zoom_in) {
    *start = static_cast<int32_t>(m * 65536 + 0.5);
    *end = 0x10000;
  } else {
    *start = 0x10000;
    *end = m < 0.1 ? 0xA0000 : static_cast<int32_t>(65536 / m + 0.5);
  }
}

bool render_zoom_blur(picture* target, const ShortRect& area, const ShortRect& source_area, bool merge_by_mask,
                      bool preview) {
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  if (!db || w <= 0 || h <= 0) return false;
  const ZoomBlurMode mode = zoom_blur_mode(target);
  const BlurMaskPlane mask = mode == ZoomBlurMode::mask_channel ? blur_mask_plane(target) : BlurMaskPlane{};
  if (mode == ZoomBlurMode::mask_channel && !mask.db) return false;
  // Results go to a scratch plane first, so that every sample reads the picture as it was.
  BlurScratchPlane scratch;
  std::vector<uint32_t> row, copy;
  if (!take_blur_buffers(target, w, preview, &scratch, &row, &copy)) return false;
  uint32_t* out = nullptr;
  if (preview) {
    out = fill_preview_source_pixmap();
    if (!out) return true;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {0};
    get_indexed_pstring(title, kZoomBlurTexts, kZoomBlurProgressTitle);
    begin_progress(title);
  }
  const ZoomBlurSettings& s = zoom_blur_settings();
  int32_t s0 = 0, s1 = 0;
  zoom_blur_scales(s.amount, s.zoom_in != 0, &s0, &s1);
  int32_t cx = 0, cy = 0;
  zoom_centre_in(target, &cx, &cy);
  const bool edged = mode == ZoomBlurMode::transparency || mode == ZoomBlurMode::top_byte;
  BlurSamples samples(target, mode, mask);
  int16_t rows_written = 0;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    read_blur_base_row(target, mode, mask, y, area, source_area, row.data());
    // The loop below overwrites row in place, so the merge needs the pixels as read kept apart.
    if (merge_by_mask) copy = row;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t dx = (area.left + i) * 65536 - cx, dy = y * 65536 - cy;
      // Scaling about the centre: with the centre at 100, a pixel at 200 and scales 0.9 and 1.0,
      // the ray runs from 190 to 200.
      int32_t sx = tbx_fixed_mul(dx, s0) + cx, sy = tbx_fixed_mul(dy, s0) + cy;
      const int32_t ex = tbx_fixed_mul(dx, s1) + cx, ey = tbx_fixed_mul(dy, s1) + cy;
      const int32_t length = fixed_hypot(sx - ex, sy - ey);
      // About one sample per pixel of ray length, rounded to nearest. The minimum of 2 keeps the
      // divisions below from dividing by zero where the ray has no length, as at the centre
      // itself.
      int32_t n = static_cast<int32_t>((int64_t{length} + 0x8000) / 65536);
      n = std::clamp(n, 2, kMostSamples);
      const int32_t step_x = (ex - sx) / n, step_y = (ey - sy) / n;
      // The far end is not sampled: the ray from 190 to 200 takes 10 samples, at 190 to 199.
      for (int32_t k = 0; k < n; ++k, sx += step_x, sy += step_y) samples.add(sx, sy);
      uint32_t& px = row[static_cast<size_t>(i)];
      px = samples.mean(px, n);
    }
    if (merge_by_mask) merge_row_by_mask(target, y, area.left, static_cast<int16_t>(w), row.data(), copy.data(), edged);
    if (preview) {
      for (int32_t i = 0; i < w; ++i) out[i] = blur_preview_value(mode, row[static_cast<size_t>(i)]);
      out += fill_row_tail_white(out, static_cast<int16_t>(w));
      ++rows_written;
      continue;
    }
    scratch.db->pb_put(y, area.left, static_cast<int16_t>(w), row.data());
    // Progress as a fraction of 65536: row 50 of 200 gives 16384.
    const int64_t done = int64_t{y - area.top} * 65536 / h;
    // On abort the target's pixels are still untouched, because results have gone to the scratch
    // plane; what has to go is the undo step that run_zoom_blur opened before this call.
    if (set_progress(static_cast<uint16_t>(std::min<int64_t>(done, 0xFFFF)), true)) {
      end_progress();
      undo_last_operation(true);
      set_cursor_by_id(kNormalCursor, 0);
      return false;
    }
  }
  if (preview) {
    // By now out points just past the last row written, not at the start of the pixmap.
    copy_preview_source_rows(out, rows_written);
    return true;
  }
  end_progress();
  copy_blur_scratch_back(scratch, target, mode, mask, area, row.data());
  set_cursor_by_id(kNormalCursor, 0);
  return true;
}

namespace {

// How far the rays can carry colour beyond the area, in whole pixels on each side.
ShortRect zoom_blur_growth(const ShortRect& area, int32_t cx, int32_t cy) {
  const ZoomBlurSettings& s = zoom_blur_settings();
  int32_t s0 = 0, s1 = 0;
  // The trip through float leaves amounts in steps of 1/65536, as the slider gives them,
  // unchanged.
  zoom_blur_scales(1.0 - static_cast<double>(static_cast<float>(1.0 - s.amount)), s.zoom_in != 0, &s0, &s1);
  double lo_x = 1e18, lo_y = 1e18, hi_x = -1e18, hi_y = -1e18;
  const int32_t xs[2] = {area.left, area.right - 1}, ys[2] = {area.top, area.bottom - 1};
  for (int32_t scale : {s0, s1}) {
    // The inverse scale; a ray that starts at the centre reaches everywhere.
    const double inverse = scale > 0 ? std::trunc(65536.0 / (scale / 65536.0) + 0.5) / 65536.0 : 1e9;
    for (int32_t x : xs)
      for (int32_t y : ys) {
        // Runs the ray backwards: a corner divided by the scale is the farthest pixel whose ray
        // still reaches it. With the centre at 0, scale 0.9 and an area ending at 100, the last
        // pixel 99 maps to just over 110, which rounds up to 111 and grows that side by 11.
        const double px = (x * 65536.0 - cx) * inverse + cx, py = (y * 65536.0 - cy) * inverse + cy;
        lo_x = std::min(lo_x, px);
        hi_x = std::max(hi_x, px);
        lo_y = std::min(lo_y, py);
        hi_y = std::max(hi_y, py);
      }
  }
  // A side the rays do not cross comes out as 0 or -1 and must not shrink the area; the upper
  // limit keeps the value within 16 bits.
  auto grow = [](double by) { return static_cast<int16_t>(std::clamp(by, 0.0, 32000.0)); };
  return ShortRect{grow(area.top - std::floor(lo_y / 65536)), grow(area.left - std::floor(lo_x / 65536)),
                   grow(std::ceil(hi_y / 65536) - area.bottom), grow(std::ceil(hi_x / 65536) - area.right)};
}

}  // namespace

void run_zoom_blur(bool play_back) {
  BrslEditArea* view = current_edit_area();
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c) return;
  EffectTarget chosen;
  if (!choose_effect_target(c, play_back, &chosen)) return;
  const bool merge = !chosen.plain;
  picture* target = chosen.target;
  ShortRect area = chosen.area;
  // Cancel leaves here, before a checkpoint exists, so there is nothing to undo.
  if (!play_back && !run_zoom_blur_dialog(target, area, merge, view)) return;
  clear_user_abort();
  // Copied before the growth below, because the renderer has to know which pixels belonged to the
  // original area.
  const ShortRect source_area = area;
  const ZoomBlurMode mode = zoom_blur_mode(target);
  if (mode == ZoomBlurMode::transparency || mode == ZoomBlurMode::top_byte) {
    int32_t cx = 0, cy = 0;
    zoom_centre_in(target, &cx, &cy);
    const ShortRect by = zoom_blur_growth(area, cx, cy);
    spread_blur_area(c, target, &area, by);
  }
  const TileLossWatch watch;
  // The checkpoint has to cover the grown area and precede the render, whose abort path undoes the
  // last operation.
  if (target != c) checkpoint_current_layer(c, &target->op_rect_local, kZoomBlurOpcode);
  else checkpoint_canvas_rect(c, area, mode == ZoomBlurMode::mask_channel, kZoomBlurOpcode);
  finish_blur_pass(c, watch, render_zoom_blur(target, area, source_area, merge, false), record_zoom_blur);
  clear_user_abort();
}
