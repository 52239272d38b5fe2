#include "effects/zoom_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_target.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/ChannelEntry.h"
#include "tbx_fixed.h"
#include "Tiles/tile_manager.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kOutOfMemoryAlert = 11;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kNormalCursor = -1;
constexpr int32_t kMostSamples = 120;

// The Channels palette's selected row of the current canvas.
ChannelEntry* selected_channel() {
  const canvas* c = current_canvas;
  return c ? c->current_channel : nullptr;
}

// The selected mask channel's values: its database and where it lies in the target.
struct MaskPlane {
  IPictureDatabase* db = nullptr;
  int16_t dv = 0, dh = 0;  // target row + dv is the mask row
  int16_t height = 0, width = 0;
};

MaskPlane mask_plane_of(const picture* target) {
  MaskPlane m;
  ChannelEntry* entry = selected_channel();
  if (!entry || !entry->mask) return m;
  m.db = entry->mask->mask_plane.database();
  const ShortRect at = mask_bounds_in_canvas(*entry->mask);
  m.dv = static_cast<int16_t>(target->origin_v - at.top);
  m.dh = static_cast<int16_t>(target->origin_h - at.left);
  m.height = static_cast<int16_t>(at.bottom - at.top);
  m.width = static_cast<int16_t>(at.right - at.left);
  return m;
}

// A mask value 16 times over (0 to 4080) at a 16.16 point of the target, bilinear between the
// four values around it, pixel centres at half-pixel positions, clamped to the mask.
int32_t sample_mask_value(const MaskPlane& m, int32_t x, int32_t y) {
  if (!m.db || m.width <= 0 || m.height <= 0) return 0;
  const int64_t fx = int64_t{x} - 0x8000 + (int64_t{m.dh} << 16), fy = int64_t{y} - 0x8000 + (int64_t{m.dv} << 16);
  auto split = [](int64_t f, int16_t size, int16_t* at, int32_t* frac) {
    int64_t whole = f >> 16;
    *frac = static_cast<int32_t>(f & 0xFFFF);
    if (whole < 0) {
      whole = 0;
      *frac = 0;
    }
    if (whole >= size - 1) {
      whole = size - 1;
      *frac = 0;
    }
    *at = static_cast<int16_t>(whole);
  };
  int16_t c = 0, r = 0;
  int32_t wx = 0, wy = 0;
  split(fx, m.width, &c, &wx);
  split(fy, m.height, &r, &wy);
  uint8_t upper[2] = {}, lower[2] = {};
  const int16_t n = c + 1 < m.width ? 2 : 1;
  m.db->pb_get_mask_packed(r, c, n, upper, false);
  if (r + 1 < m.height) m.db->pb_get_mask_packed(static_cast<int16_t>(r + 1), c, n, lower, false);
  else std::copy(upper, upper + 2, lower);
  if (n == 1) {
    upper[1] = upper[0];
    lower[1] = lower[0];
  }
  const int64_t top = int64_t{upper[0]} * (65536 - wx) + int64_t{upper[1]} * wx;
  const int64_t bottom = int64_t{lower[0]} * (65536 - wx) + int64_t{lower[1]} * wx;
  return static_cast<int32_t>(((top * (65536 - wy) + bottom * wy) * 16) >> 32);
}

struct ScratchPlane {
  IPictureDatabase* db = nullptr;
  ~ScratchPlane() {
    if (db) db->dispose_database();
  }
};

}  // namespace

ZoomBlurSettings& zoom_blur_settings() {
  static ZoomBlurSettings settings;
  return settings;
}

ZoomBlurMode zoom_blur_mode(const picture* target) {
  const ChannelEntry* entry = selected_channel();
  const uint32_t kind = entry ? entry->kind : 0;
  if (kind >= 2 && kind <= 4) return ZoomBlurMode::mask_channel;
  if (kind == 1) return ZoomBlurMode::top_byte;
  if (target && target->layer_flag && target->transparency_flag && !preserve_transparency_on())
    return ZoomBlurMode::transparency;
  return ZoomBlurMode::colour;
}

void zoom_blur_scales(double amount, bool zoom_in, int32_t* start, int32_t* end) {
  const double m = 1.0 - amount;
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
  const MaskPlane mask = mode == ZoomBlurMode::mask_channel ? mask_plane_of(target) : MaskPlane{};
  if (mode == ZoomBlurMode::mask_channel && !mask.db) return false;
  // Results go to a scratch plane first, so that every sample reads the picture as it was.
  ScratchPlane scratch;
  if (!preview) scratch.db = IRIP::CreatePictureDatabase(target->width, target->height, 0xFF000000u, tdt_pixel32, 0.0, 0.0);
  IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(w) * 9);
  std::vector<uint32_t> row, copy;
  try {
    row.assign(static_cast<size_t>(w), 0);
    copy.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    row.clear();
  }
  if (row.empty() || (!preview && !scratch.db)) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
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
  const int32_t cx = s.centre_x - target->origin_h * 65536, cy = s.centre_y - target->origin_v * 65536;
  const bool opacity_sense = target->transparency_inverted != 0;
  const bool edged = mode == ZoomBlurMode::transparency || mode == ZoomBlurMode::top_byte;
  int16_t rows_written = 0;
  for (int16_t y = area.top; y < area.bottom; ++y) {
    if (edged) {
      const int16_t from = std::clamp<int16_t>(y, source_area.top, static_cast<int16_t>(source_area.bottom - 1));
      db->pb_get(from, area.left, static_cast<int16_t>(w), row.data());
      if (from != y)
        for (uint32_t& v : row) v |= 0xFF000000u;
      const int32_t first = source_area.left - area.left, last = source_area.right - 1 - area.left;
      for (int32_t i = 0; i < w; ++i) {
        if (i < first && first < w) row[static_cast<size_t>(i)] = (row[static_cast<size_t>(first)] & 0xFFFFFFu) | 0xFF000000u;
        if (i > last && last >= 0) row[static_cast<size_t>(i)] = (row[static_cast<size_t>(last)] & 0xFFFFFFu) | 0xFF000000u;
      }
    } else {
      db->pb_get(y, area.left, static_cast<int16_t>(w), row.data());
      if (mode == ZoomBlurMode::mask_channel)
        mask.db->pb_get_mask(static_cast<int16_t>(y + mask.dv), static_cast<int16_t>(area.left + mask.dh),
                             static_cast<int16_t>(w), row.data(), 0, false);
    }
    if (merge_by_mask) copy = row;
    for (int32_t i = 0; i < w; ++i) {
      const int32_t dx = (area.left + i) * 65536 - cx, dy = y * 65536 - cy;
      int32_t sx = tbx_fixed_mul(dx, s0) + cx, sy = tbx_fixed_mul(dy, s0) + cy;
      const int32_t ex = tbx_fixed_mul(dx, s1) + cx, ey = tbx_fixed_mul(dy, s1) + cy;
      const int32_t length = fixed_hypot(sx - ex, sy - ey);
      int32_t n = static_cast<int32_t>((int64_t{length} + 0x8000) / 65536);
      n = std::clamp(n, 2, kMostSamples);
      const int32_t step_x = (ex - sx) / n, step_y = (ey - sy) / n;
      int64_t red = 0, green = 0, blue = 0, weight = 0, value = 0;
      for (int32_t k = 0; k < n; ++k, sx += step_x, sy += step_y) {
        if (mode == ZoomBlurMode::mask_channel) {
          value += sample_mask_value(mask, sx, sy);
          continue;
        }
        TwelveBitColor t{};
        sample_color_bilinear_12bit(target, sx, sy, &t);
        if (mode == ZoomBlurMode::top_byte) {
          value += t.top;
        } else if (mode == ZoomBlurMode::transparency) {
          const int32_t wt = opacity_sense ? t.top : 4080 - t.top;
          red += (t.red * wt + 2048) >> 12;
          green += (t.green * wt + 2048) >> 12;
          blue += (t.blue * wt + 2048) >> 12;
          weight += wt;
        } else {
          red += t.red;
          green += t.green;
          blue += t.blue;
        }
      }
      auto mean = [n](int64_t sum) { return static_cast<uint32_t>(((sum + n / 2) / n + 8) >> 4); };
      uint32_t& px = row[static_cast<size_t>(i)];
      switch (mode) {
        case ZoomBlurMode::colour:
          px = (px & 0xFF000000u) | std::min<uint32_t>(mean(red), 255) << 16 | std::min<uint32_t>(mean(green), 255) << 8 |
               std::min<uint32_t>(mean(blue), 255);
          break;
        case ZoomBlurMode::mask_channel:
          px = (px & 0xFFFFFF00u) | std::min<uint32_t>(mean(value), 255);
          break;
        case ZoomBlurMode::top_byte:
          // The colour under the changed top byte is kept.
          px = (px & 0x00FFFFFFu) | std::min<uint32_t>(mean(value), 255) << 24;
          break;
        case ZoomBlurMode::transparency: {
          const int64_t d = weight >> 6;
          if (d == 0) {
            px = 0xFF000000u;
            break;
          }
          auto channel = [d](int64_t sum) {
            return static_cast<uint32_t>(std::clamp<int64_t>(((sum * 64 + d / 2) / d + 8) >> 4, 0, 255));
          };
          const uint32_t a = std::min<uint32_t>(mean(weight), 255);
          px = (opacity_sense ? a : 255 - a) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
          break;
        }
      }
    }
    if (merge_by_mask) merge_row_by_mask(target, y, area.left, static_cast<int16_t>(w), row.data(), copy.data(), edged);
    if (preview) {
      for (int32_t i = 0; i < w; ++i) {
        const uint32_t v = row[static_cast<size_t>(i)];
        out[i] = mode == ZoomBlurMode::mask_channel ? (v & 0xFF) * 0x010101u
                 : mode == ZoomBlurMode::top_byte   ? (v >> 24) * 0x010101u
                                                    : v;
      }
      out += fill_row_tail_white(out, static_cast<int16_t>(w));
      ++rows_written;
      continue;
    }
    scratch.db->pb_put(y, area.left, static_cast<int16_t>(w), row.data());
    const int64_t done = int64_t{y - area.top} * 65536 / h;
    if (set_progress(static_cast<uint16_t>(std::min<int64_t>(done, 0xFFFF)), true)) {
      end_progress();
      undo_last_operation(true);
      set_cursor_by_id(kNormalCursor, 0);
      return false;
    }
  }
  if (preview) {
    finish_preview_output(out, rows_written);
    return true;
  }
  end_progress();
  for (int16_t y = area.top; y < area.bottom; ++y) {
    scratch.db->pb_get(y, area.left, static_cast<int16_t>(w), row.data());
    if (mode == ZoomBlurMode::mask_channel)
      mask.db->pb_put_mask(static_cast<int16_t>(y + mask.dv), static_cast<int16_t>(area.left + mask.dh),
                           static_cast<int16_t>(w), row.data(), 0, false);
    else
      db->pb_put(y, area.left, static_cast<int16_t>(w), row.data());
  }
  set_cursor_by_id(kNormalCursor, 0);
  return true;
}

namespace {

// How far the rays can carry colour beyond the area, in whole pixels on each side.
ShortRect zoom_blur_growth(const ShortRect& area, int32_t cx, int32_t cy) {
  const ZoomBlurSettings& s = zoom_blur_settings();
  int32_t s0 = 0, s1 = 0;
  zoom_blur_scales(1.0 - static_cast<double>(static_cast<float>(1.0 - s.amount)), s.zoom_in != 0, &s0, &s1);
  double lo_x = 1e18, lo_y = 1e18, hi_x = -1e18, hi_y = -1e18;
  const int32_t xs[2] = {area.left, area.right - 1}, ys[2] = {area.top, area.bottom - 1};
  for (int32_t scale : {s0, s1}) {
    // The inverse scale; a ray that starts at the centre reaches everywhere.
    const double inverse = scale > 0 ? std::trunc(65536.0 / (scale / 65536.0) + 0.5) / 65536.0 : 1e9;
    for (int32_t x : xs)
      for (int32_t y : ys) {
        const double px = (x * 65536.0 - cx) * inverse + cx, py = (y * 65536.0 - cy) * inverse + cy;
        lo_x = std::min(lo_x, px);
        hi_x = std::max(hi_x, px);
        lo_y = std::min(lo_y, py);
        hi_y = std::max(hi_y, py);
      }
  }
  auto grow = [](double by) { return static_cast<int16_t>(std::clamp(by, 0.0, 32000.0)); };
  return ShortRect{grow(area.top - std::floor(lo_y / 65536)), grow(area.left - std::floor(lo_x / 65536)),
                   grow(std::ceil(hi_y / 65536) - area.bottom), grow(std::ceil(hi_x / 65536) - area.right)};
}

ShortRect grown_by(const ShortRect& r, const ShortRect& by, const ShortRect& limit) {
  return ShortRect{static_cast<int16_t>(std::max<int32_t>(r.top - by.top, limit.top)),
                   static_cast<int16_t>(std::max<int32_t>(r.left - by.left, limit.left)),
                   static_cast<int16_t>(std::min<int32_t>(r.bottom + by.bottom, limit.bottom)),
                   static_cast<int16_t>(std::min<int32_t>(r.right + by.right, limit.right))};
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
  if (!play_back && !run_zoom_blur_dialog(target, area, merge, view)) return;
  clear_user_abort();
  const ShortRect source_area = area;
  const ZoomBlurMode mode = zoom_blur_mode(target);
  if (mode == ZoomBlurMode::transparency || mode == ZoomBlurMode::top_byte) {
    const ZoomBlurSettings& s = zoom_blur_settings();
    const ShortRect by = zoom_blur_growth(area, s.centre_x - target->origin_h * 65536, s.centre_y - target->origin_v * 65536);
    const ShortRect local{0, 0, target->height, target->width};
    if (!c->selection_state.mask_selection) area = grown_by(area, by, local);
    if (target != c) {
      const ShortRect extent{target->origin_v, target->origin_h, static_cast<int16_t>(target->origin_v + target->height),
                             static_cast<int16_t>(target->origin_h + target->width)};
      target->operation_rect_local = grown_by(target->operation_rect_local, by, local);
      target->operation_rect = grown_by(target->operation_rect, by, extent);
      target->bounds = grown_by(target->bounds, by, extent);
    }
    c->operation_rect = grown_by(c->operation_rect, by, ShortRect{0, 0, c->height, c->width});
  }
  if (target != c) checkpoint_current_layer(c, &target->operation_rect_local, kZoomBlurOpcode);
  else checkpoint_canvas_rect(c, area, mode == ZoomBlurMode::mask_channel, kZoomBlurOpcode);
  if (render_zoom_blur(target, area, source_area, merge, false)) {
    end_undo_checkpoint();
    record_zoom_blur();
    c->invalidate_rect(c->operation_rect);
    set_document_changed(c->document_changed, true);
    update_menu_state();
  }
  clear_user_abort();
}
