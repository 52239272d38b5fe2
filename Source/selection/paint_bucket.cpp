#include "selection/paint_bucket.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "commands/slider_procedures.h"
#include "commands/menu_table.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "effects/fill_sources.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "paint/paint_target.h"
#include "paint/stroke_points.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/fills/paint_bucket_records.h"
#include "selection/seed_fill.h"
#include "selection/selection_state.h"
#include "selection/xor_lines.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

struct BucketPress {
  bool armed = false;
  canvas* owner = nullptr;
  picture* target = nullptr;
  int32_t h = 0, v = 0;  // target coordinates
  ShortPoint window_start{};
  ShortRect limit{};  // target coordinates, centred on the click
  ShortRect band{};   // the limit's outline, window coordinates
  bool band_shown = false;
};

BucketPress& press() {
  static BucketPress p;
  return p;
}

}  // namespace

BucketSettings& bucket_settings() {
  static BucketSettings settings;
  return settings;
}

void refresh_bucket_controls() {
  const BucketSettings& s = bucket_settings();
  set_bound_controls_long(kBucketFeatherControl, static_cast<int32_t>(fill_state().feather) << 16, false);
  set_bound_controls_long(kBucketToleranceControl, static_cast<int32_t>(fill_state().tolerance) << 16, false);
  set_bound_controls_bool(kBucketAntialiasControl, s.antialias != 0, false);
}

namespace {

// Both the option setters and the palette sliders end here: the whole value (rounded) is what
// the fill compares with, the slider value what the controls show.
int16_t whole_slider_value(int32_t value) { return static_cast<int16_t>(std::clamp((value + 0x8000) >> 16, 0, 255)); }

void take_tolerance(int32_t value, bool now) {
  BucketSettings& s = bucket_settings();
  s.tolerance_slider = value;
  fill_state().tolerance = whole_slider_value(value);
  fill_state().fill_threshold = static_cast<int16_t>(fill_state().tolerance + fill_state().feather);
  set_bound_controls_long(kBucketToleranceControl, value, now);
}

void take_feather(int32_t value, bool now) {
  BucketSettings& s = bucket_settings();
  s.feather_slider = value;
  fill_state().feather = whole_slider_value(value);
  fill_state().fill_threshold = static_cast<int16_t>(fill_state().tolerance + fill_state().feather);
  set_bound_controls_long(kBucketFeatherControl, value, now);
}

}  // namespace

void set_bucket_tolerance(int32_t value) { take_tolerance(value, false); }

void set_bucket_feather(int32_t value) { take_feather(value, false); }

int32_t* bucket_tolerance_slider_value() { return &bucket_settings().tolerance_slider; }

int32_t* bucket_feather_slider_value() { return &bucket_settings().feather_slider; }

int bucket_tolerance_slider_moved() {
  take_tolerance(*bucket_tolerance_slider_value(), true);
  return 1;
}

int bucket_feather_slider_moved() {
  take_feather(*bucket_feather_slider_value(), true);
  return 1;
}

void register_bucket_slider_procedures() {
  register_slider_procedures("Set Bucket Tolerance",
                             [](LegacySlider* s) { if (s) s->value_ptr = bucket_tolerance_slider_value(); },
                             bucket_tolerance_slider_moved);
  register_slider_procedures("Set Bucket Color Feather",
                             [](LegacySlider* s) { if (s) s->value_ptr = bucket_feather_slider_value(); },
                             bucket_feather_slider_moved);
}

void set_bucket_layer_option(int16_t value) {
  bucket_settings().layer_option = value;
  set_bound_controls_short(kBucketLayerOptionControl, value, false);
}

void set_bucket_fill_source(int16_t value) {
  fill_with_setting = value;
  // Each source notifies only when it changes.
  current_fill_color_source().SetValue(value == kFillSourceColour);
  current_fill_gradient_source().SetValue(value == kFillSourceGradient);
  set_bound_controls_short(kBucketFillSourceControl, value, false);
  // The swatch holds no value of its own: it shows the new source only when drawn again.
  redraw_bound_controls(kBucketFillSourceControl, false);
  redraw_bound_controls(kFillSourcePreviewControl, false);
  redraw_bound_controls(kFillSourceSwatchControl, false);
}

void set_bucket_antialias(bool on) {
  bucket_settings().antialias = on ? 1 : 0;
  set_bound_controls_bool(kBucketAntialiasControl, on, false);
}

bool paint_bucket_mouse_down(DocMousePoint& point, bool immediate) {
  BucketPress& p = press();
  p = BucketPress{};
  canvas* c = point.doc;
  if (!c) return false;
  // A selected mask channel is filled in the canvas's coordinates, whatever layer is current.
  const ChannelEntry* e = c->current_channel;
  const bool channel = e && e->kind >= kChannelEntryCanvasMask && e->kind <= kChannelEntryLayerMask;
  // A group holds no pixels to fill; text, shapes and dynamic layers become pixels first (asked
  // unless played back), and that click then fills at once within the whole layer.
  bool converted = false;
  if (cruiser* current = channel ? nullptr : c->current_layer) {
    if (current->kind == kind_group) return false;
    if (!is_pixel_layer_kind(current->kind) || has_pending_transform(current)) {
      if (!(immediate ? commit_layer(current) : confirm_commit_layer(current))) return false;
      converted = !immediate;
    }
  }
  picture* target = channel ? c : get_paint_picture();
  if (!target || target->width <= 0 || target->height <= 0) return false;
  IPictureDatabase* db = target->plane_database(plane_colour);
  if (!db) return false;
  // A click beside a layer fills from its nearest pixel.
  const int32_t h = std::clamp<int32_t>(point.doc_h - (target->is_canvas ? 0 : target->origin_h), 0, target->width - 1);
  const int32_t v = std::clamp<int32_t>(point.doc_v - (target->is_canvas ? 0 : target->origin_v), 0, target->height - 1);
  // A selection decides what is filled; without one, the colour region under the click.
  uint8_t rectangle = 0;
  PaintBucketOptions& options = paint_bucket_options();
  const bool selection = canvas_has_selection(c, &rectangle);
  if (channel)
    options.fill_kind = !selection ? kFillColourRegion : rectangle ? kFillChannelRectangle : kFillChannelSelection;
  else if (bucket_settings().layer_option == 1)
    options.fill_kind = kFillMaskRegion;
  else if (selection)
    options.fill_kind = rectangle ? kFillRectangleSelection : kFillSelection;
  else
    options.fill_kind = kFillColourRegion;
  FillState& fill = fill_state();
  fill.fill_canvas = c;
  fill.fill_target = target;
  const ShortRect whole{0, 0, target->height, target->width};
  if (!immediate || !fill.limit_rect_set || !tbx_intersect_rect(&fill.fill_limit_rect, &whole, &fill.fill_limit_rect)) fill.fill_limit_rect = whole;
  fill.composite_over_white = false;
  fill.transparency_codes = false;
  const uint32_t pixel = db->GetPixel(static_cast<int16_t>(v), static_cast<int16_t>(h));
  if (options.fill_kind == kFillColourRegion) {
    // Nearly transparent layer pixels are told apart by their transparency, and the pixels
    // filled from them become opaque.
    if (!target->is_canvas && !layer_preserve_transparency && pixel > 0xF9FFFFFFu) fill.transparency_codes = true;
    // A click on the lock-out colour fills nothing; a mask channel being filled has no colours.
    const BucketSettings& s = bucket_settings();
    if (!channel && s.lock_out_enabled && (pixel & 0x00FFFFFF) == (s.lock_out_colour & 0x00FFFFFF)) return false;
  }
  const bool deferred = options.fill_kind == kFillColourRegion || options.fill_kind == kFillMaskRegion;
  if (immediate || !deferred || converted) {
    const bool filled = paint_bucket_fill(static_cast<int16_t>(h), static_cast<int16_t>(v), true);
    fill.transparency_codes = false;
    // A fill that failed changed nothing, and a script that repeats it would fail again.
    if (!filled) return false;
    if (!immediate) record_bucket_options();
    if (converted && deferred) record_bucket_limit_rect();
    record_bucket_click(static_cast<int16_t>(h), static_cast<int16_t>(v));
    return false;
  }
  // The colour region fills at the release, within the rectangle dragged meanwhile.
  p.armed = true;
  p.owner = c;
  p.target = target;
  p.h = h;
  p.v = v;
  p.window_start = ShortPoint{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  return true;
}

void paint_bucket_drag(DocMousePoint& point) {
  BucketPress& p = press();
  if (!p.armed) return;
  if (p.band_shown) frame_xor_rect(point, p.band);
  p.band_shown = false;
  const int32_t oh = p.target->is_canvas ? 0 : p.target->origin_h, ov = p.target->is_canvas ? 0 : p.target->origin_v;
  // The limit is centred on the click: a drag to one side reaches as far to the other.
  const int32_t h = point.doc_h - oh, v = point.doc_v - ov;
  const int32_t left = std::min(h, 2 * p.h - h), right = std::max(h, 2 * p.h - h);
  const int32_t top = std::min(v, 2 * p.v - v), bottom = std::max(v, 2 * p.v - v);
  if (left >= right || top >= bottom || !point.view) return;
  p.limit = ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
  const ShortPoint a = point.view->DocPointToWindow(ShortPoint{static_cast<int16_t>(top + ov), static_cast<int16_t>(left + oh)});
  const ShortPoint b = point.view->DocPointToWindow(ShortPoint{static_cast<int16_t>(bottom + ov), static_cast<int16_t>(right + oh)});
  p.band = ShortRect{a.v, a.h, b.v, b.h};
  frame_xor_rect(point, p.band);
  p.band_shown = true;
}

void paint_bucket_mouse_up(DocMousePoint& point) {
  BucketPress& p = press();
  if (!p.armed) return;
  p.armed = false;
  if (p.band_shown) frame_xor_rect(point, p.band);
  canvas* c = p.owner;
  picture* target = p.target;
  FillState& fill = fill_state();
  fill.fill_canvas = c;
  fill.fill_target = target;
  const ShortRect whole{0, 0, target->height, target->width};
  fill.fill_limit_rect = whole;
  const bool limited = p.band_shown && (p.band.right - p.band.left >= kBucketLimitMinimum || p.band.bottom - p.band.top >= kBucketLimitMinimum);
  if (limited && !tbx_intersect_rect(&p.limit, &whole, &fill.fill_limit_rect)) fill.fill_limit_rect = whole;
  const bool filled = paint_bucket_fill(static_cast<int16_t>(p.h), static_cast<int16_t>(p.v), true);
  fill.transparency_codes = false;
  if (!filled) return;
  record_bucket_options();
  record_bucket_limit_rect();
  record_bucket_click(static_cast<int16_t>(p.h), static_cast<int16_t>(p.v));
}
