#include "selection/paint_bucket.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "paint/stroke_points.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/seed_fill.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

struct BucketPress {
  bool armed = false;
  canvas* owner = nullptr;
  picture* target = nullptr;
  int32_t h = 0, v = 0;  // target coordinates
  uint32_t colour = 0;   // the clicked colour
  ShortPoint window_start{};
  ShortRect band{};  // window coordinates
  bool band_shown = false;
};

BucketPress& press() {
  static BucketPress p;
  return p;
}

uint32_t clicked_colour() { return press().colour; }

bool within_tolerance(uint32_t pixel) {
  const uint32_t c = clicked_colour();
  const int32_t t = bucket_settings().tolerance;
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int32_t>((pixel >> shift) & 0xFF) - static_cast<int32_t>((c >> shift) & 0xFF)) > t) return false;
  return true;
}

void frame_band(const DocMousePoint& point, const ShortRect& r) {
  if (!point.port) return;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&point.port->port);
  tbx_set_pen_mode(kTbxPatXor);
  tbx_frame_rect(&r);
  tbx_reset_pen();
  tbx_set_current_port(saved);
}

}  // namespace

BucketSettings& bucket_settings() {
  static BucketSettings settings;
  return settings;
}

void sync_fill_controls() {
  const BucketSettings& s = bucket_settings();
  set_bound_controls_long(kBucketFeatherControl, static_cast<int32_t>(s.feather) << 16, false);
  set_bound_controls_long(kBucketToleranceControl, static_cast<int32_t>(s.tolerance) << 16, false);
  set_bound_controls_bool(kBucketAntialiasControl, s.antialias != 0, false);
}

bool bucket_mouse_down(DocMousePoint& point, bool) {
  BucketPress& p = press();
  p = BucketPress{};
  canvas* c = point.doc;
  picture* target = get_paint_picture();
  if (!c || !target) return false;
  const int32_t h = point.doc_h - (target->is_canvas ? 0 : target->origin_h);
  const int32_t v = point.doc_v - (target->is_canvas ? 0 : target->origin_v);
  IPictureDatabase* db = target->plane_database(plane_colour);
  if (!db || h < 0 || v < 0 || h >= target->width || v >= target->height) return false;
  const uint32_t colour = db->GetPixel(static_cast<int16_t>(v), static_cast<int16_t>(h)) & 0x00FFFFFF;
  // A click on the lock-out colour fills nothing; a mask channel being filled has no colours.
  const ChannelEntry* e = c->current_channel;
  const bool channel = e && e->kind >= kChannelEntryCanvasMask && e->kind <= kChannelEntryLayerMask;
  const BucketSettings& s = bucket_settings();
  if (!channel && s.lock_out_enabled && colour == (s.lock_out_colour & 0x00FFFFFF)) return false;
  p.armed = true;
  p.owner = c;
  p.target = target;
  p.h = h;
  p.v = v;
  p.colour = colour;
  p.window_start = ShortPoint{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  return true;
}

void bucket_mouse_drag(DocMousePoint& point) {
  BucketPress& p = press();
  if (!p.armed) return;
  if (p.band_shown) frame_band(point, p.band);
  const ShortPoint s = p.window_start;
  p.band = ShortRect{static_cast<int16_t>(std::min<int32_t>(s.v, point.window_v)), static_cast<int16_t>(std::min<int32_t>(s.h, point.window_h)),
                     static_cast<int16_t>(std::max<int32_t>(s.v, point.window_v)), static_cast<int16_t>(std::max<int32_t>(s.h, point.window_h))};
  frame_band(point, p.band);
  p.band_shown = true;
}

void bucket_mouse_up(DocMousePoint& point) {
  BucketPress& p = press();
  if (!p.armed) return;
  p.armed = false;
  if (p.band_shown) frame_band(point, p.band);
  canvas* c = p.owner;
  picture* target = p.target;
  FillState& fill = fill_state();
  fill.owner = c;
  fill.target = target;
  fill.bounds = ShortRect{0, 0, target->height, target->width};
  const bool limited = p.band_shown && (p.band.right - p.band.left >= kBucketLimitMinimum || p.band.bottom - p.band.top >= kBucketLimitMinimum);
  if (limited && point.view) {
    const ShortPoint a = point.view->WindowPointToDoc(ShortPoint{p.band.top, p.band.left});
    const ShortPoint b = point.view->WindowPointToDoc(ShortPoint{p.band.bottom, p.band.right});
    const int16_t oh = target->is_canvas ? 0 : target->origin_h, ov = target->is_canvas ? 0 : target->origin_v;
    fill.bounds.top = std::max<int16_t>(fill.bounds.top, static_cast<int16_t>(std::min(a.v, b.v) - ov));
    fill.bounds.left = std::max<int16_t>(fill.bounds.left, static_cast<int16_t>(std::min(a.h, b.h) - oh));
    fill.bounds.bottom = std::min<int16_t>(fill.bounds.bottom, static_cast<int16_t>(std::max(a.v, b.v) - ov));
    fill.bounds.right = std::min<int16_t>(fill.bounds.right, static_cast<int16_t>(std::max(a.h, b.h) - oh));
  }
  fill.area = fill.bounds;
  fill.matches = within_tolerance;
  fill.convert_layer_pixels = false;
  if (!alloc_fill_bitmap()) return;
  seed_fill_region(p.h, p.v);
  const ShortRect area = fill.area;
  IPictureDatabase* db = target->plane_database(plane_colour);
  if (db && area.right > area.left && area.bottom > area.top) {
    if (target->is_canvas)
      checkpoint_canvas_pixels(c, area, kBucketFillOperation);
    else
      checkpoint_given_layer(c, target, &area, kBucketFillOperation);
    const uint32_t colour = current_colours().current & 0x00FFFFFF;
    const int32_t width = area.right - area.left;
    const auto count = static_cast<int16_t>(width);
    // While painting is limited by the selection, the fill goes through it as every other edit.
    const bool restricted = c->draw_in_selection != 0;
    std::vector<uint32_t> row(static_cast<size_t>(width)), stored(static_cast<size_t>(width));
    for (int32_t y = area.top; y < area.bottom; ++y) {
      const auto r = static_cast<int16_t>(y);
      db->pb_get(r, area.left, count, stored.data());
      row = stored;
      // The canvas keeps its selection mask in the top byte; a layer's filled pixels turn opaque.
      for (int32_t x = area.left; x < area.right; ++x) {
        uint32_t& px = row[static_cast<size_t>(x - area.left)];
        if (fill_bit(x, y)) px = (target->is_canvas ? (px & 0xFF000000u) : 0u) | colour;
      }
      if (restricted) merge_row_by_mask(target, r, area.left, count, row.data(), stored.data(), !target->is_canvas);
      db->pb_put(r, area.left, count, row.data());
    }
    end_undo_checkpoint();
    set_document_changed(c->document_changed, true);
    const int16_t oh = target->is_canvas ? 0 : target->origin_h, ov = target->is_canvas ? 0 : target->origin_v;
    update_canvas_area(c, ShortRect{static_cast<int16_t>(area.top + ov), static_cast<int16_t>(area.left + oh),
                                    static_cast<int16_t>(area.bottom + ov), static_cast<int16_t>(area.right + oh)});
  }
  free_fill_bitmap();
  update_menu_state();
}
