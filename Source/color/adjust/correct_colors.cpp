/*
 * Runs a modal dialog that edits red, green, blue and master tone curves in four modes, and
 * applies the result to the image. Edits change the curves in tone_curve_state; show_curves turns
 * them into the tonal tables and refreshes the preview. Accepting applies and records those
 * tables, while cancelling resets them. dialog_state holds what lives as long as the window, and
 * correct_colors_settings holds the values the popup and sliders write to. The script handler
 * skips the curves and loads four finished tables directly.
 */
#include "color/adjust/correct_colors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "brushes/controls/brush_control_state.h"
#include "color/adjust/brightness_contrast.h"
#include "color/adjust/colour_target.h"
#include "color/adjust/tonal_tables.h"
#include "color/adjust/tone_curves.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_display_solo.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

// The numbers are used in arithmetic and range tests, so their order matters. Buttons 5 to 8 stand
// for channels 0 to 3, items 11 to 41 belong to the modes, and 27 to 41 are five knot fields for
// each of three channels.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kCurveItem = 3,
  kModeItem = 4,
  kRedButton = 5,
  kMasterButton = 8,
  kChannelNameItem = 9,
  kResetItem = 10,
  kWidthItem = 11,
  kAutoItem = 12,
  kBlackPointItem = 13,
  kWhitePointItem = 14,
  kReadoutItem = 15,
  kUnitsItem = 16,
  kContrastItem = 17,
  kBrightnessItem = 18,
  kFirstAdvancedItem = 19,
  kFirstKnotField = 27,
  kLastItem = 41,
};
constexpr int16_t kMessageList = 1;
constexpr int16_t kChannelNames = 473;
constexpr int16_t kInputLabel = 477, kOutputLabel = 478;
constexpr int16_t kSliderTitleList = 2;
constexpr int16_t kWidthTitle = 135, kContrastTitle = 136, kBrightnessTitle = 137;
constexpr int32_t kMissCursor = 2, kFreehandCursor = 148, kDragCursor = 224;
// The knots are 64 levels apart except the last, which sits at 255 because a curve has no level
// 256.
constexpr int16_t kKnotLevels[kToneKnots] = {0, 64, 128, 192, 255};
constexpr uint32_t kChannelColours[kToneChannels] = {0xFF0000, 0x00DF00, 0x0000FF, 0x555555};
constexpr int16_t kSnap = 2;  // how near a click must come to a curve or a knot

// State of one open dialog, reset as a whole by open_dialog. solo and script_forced record what
// close_dialog has to put back, and saved_script has a meaning only while script_forced is set.
struct CorrectColorsDialog {
  TbxDialogPtr dialog = nullptr;
  LegacySlider* width = nullptr;
  LegacySlider* contrast = nullptr;
  LegacySlider* brightness = nullptr;
  LegacyPopup mode_popup;
  ShortRect area{};  // 256 x 256: column left + x is level x, row bottom - 1 - y output y
  bool solo = false;
  int16_t saved_script = 0;
  bool script_forced = false;
  bool freehand_point = false;
  ShortPoint last_freehand{};
  ShortPoint readout{};  // the level and output the freehand readouts show
};

// One instance serves the whole program. A null dialog pointer means closed, and the drawing and
// item procedures test it before they touch the window.
CorrectColorsDialog& dialog_state() {
  static CorrectColorsDialog state;
  return state;
}

ToneCurve& current_curve() {
  ToneCurveState& s = tone_curve_state();
  return s.curves[std::clamp<int16_t>(s.channel, 0, kMasterTone)];
}

void set_colour(uint32_t rgb) { set_fore_color_packed(rgb); }

// Single source for which items a mode owns: switching, hiding at opening and drawing all ask
// here. An unknown mode owns none.
bool mode_shows(int16_t mode, int16_t item) {
  switch (mode) {
    case kToneModeContrast:
      return item == kContrastItem || item == kBrightnessItem;
    case kToneModeCurve:
      return item >= kWidthItem && item <= kWhitePointItem;
    case kToneModeFreehand:
      return item == kReadoutItem || item == kUnitsItem;
    case kToneModeAdvanced:
      return item >= kFirstAdvancedItem && item <= kLastItem;
    default:
      return false;
  }
}

bool mode_item(int16_t item) { return item >= kWidthItem && item <= kLastItem; }

// Fields run channel by channel: channel 1, knot 2 is 27 + 5 + 2 = 34, and channel 2, knot 4 is
// 41, the last item.
int16_t knot_field(int16_t channel, int16_t knot) { return static_cast<int16_t>(kFirstKnotField + 5 * channel + knot); }

// The colours of the curve area's pixels by code: grid lines, background and the channels.
enum CurvePixel : uint8_t { kPixelBlack, kPixelWhite, kPixelMaster, kPixelGrey, kPixelBackground, kPixelRed, kPixelGreen, kPixelBlue };
// Indexed by CurvePixel, so the two lists must keep the same order.
constexpr uint32_t kCurvePixelColours[] = {0x000000, 0xFFFFFF, 0x555555, 0x808080, 0xA0A0A0, 0xFF0000, 0x00DF00, 0x0000FF};
constexpr CurvePixel kChannelPixels[kToneChannels] = {kPixelRed, kPixelGreen, kPixelBlue, kPixelMaster};

// Bounds are inclusive and y counts upwards, while rectangles count downwards and exclude their
// far edge. With a.bottom = 300, y0 = y1 = 0 fills the one row from 299 to 300.
void paint_run(const ShortRect& a, CurvePixel code, int x0, int x1, int y0, int y1) {
  set_colour(kCurvePixelColours[code]);
  const ShortRect r{static_cast<int16_t>(a.bottom - 1 - y1), static_cast<int16_t>(a.left + x0), static_cast<int16_t>(a.bottom - y0),
                    static_cast<int16_t>(a.left + x1 + 1)};
  tbx_fill_rect(&r);
}

void draw_curve_grid(const ShortRect& a, int from, int to) {
  // Each grid line is a pair: black at 63, 127 and 191, then white one level higher at 64, 128 and
  // 192. Horizontal lines are limited to the requested columns, so a partial redraw stays partial.
  for (int pass = 0; pass < 2; ++pass) {
    const CurvePixel code = pass == 0 ? kPixelBlack : kPixelWhite;
    for (int level : {63, 127, 191}) {
      const int at = level + pass;
      if (at >= from && at <= to) paint_run(a, code, at, at, 0, 255);
      paint_run(a, code, from, to, at, at);
    }
  }
}

// One channel's curve over columns from ... to: each column covers the rows from its level to
// half-way to its neighbours', so that steep curves stay joined.
void draw_channel_curve(const ShortRect& a, int16_t channel, int from, int to) {
  const ToneCurve& c = tone_curve_state().curves[channel];
  const auto level = [&](int x) { return std::clamp<int>(c.levels[std::clamp(x, 0, 255)], 0, 255); };
  for (int x = from; x <= to; ++x) {
    const int y = level(x);
    int low = y, high = y;
    for (int n : {x - 1, x + 1}) {
      if (n < 0 || n > 255) continue;
      // With levels 10, 20 and 40 in neighbouring columns, the middle column spans 15 to 30. The
      // next one reaches down to the same 30, so the two meet.
      const int mid = (y + level(n)) / 2;
      low = std::min(low, mid);
      high = std::max(high, mid);
    }
    paint_run(a, kChannelPixels[channel], x, x, low, high);
  }
}

void draw_knot_handles(const ShortRect& a, int16_t channel) {
  const ToneCurve& c = tone_curve_state().curves[channel];
  set_colour(kChannelColours[channel]);
  for (int16_t level : kKnotLevels) {
    const int16_t h = static_cast<int16_t>(a.left + level);
    const int16_t v = static_cast<int16_t>(a.bottom - 1 - std::clamp<int>(c.levels[level], 0, 255));
    // Builds a diamond from horizontal lines that shorten by one pixel at both ends per step,
    // seven pixels across at the middle. erase_knot_handles relies on this reach of three columns
    // to either side.
    for (int16_t d = 0; d <= 3; ++d) {
      tbx_move_pen_to(static_cast<int16_t>(h - 3 + d), static_cast<int16_t>(v - d));
      tbx_draw_line_to(static_cast<int16_t>(h + 3 - d), static_cast<int16_t>(v - d));
      tbx_move_pen_to(static_cast<int16_t>(h - 3 + d), static_cast<int16_t>(v + d));
      tbx_draw_line_to(static_cast<int16_t>(h + 3 - d), static_cast<int16_t>(v + d));
    }
  }
}

// The colour being edited takes precedence; the current colour stands in when none is set.
uint32_t active_colour() {
  const EditedColour& e = edited_colour();
  return e.IsSet() ? *e.rgb : current_colours().current;
}

// Where the main colour's byte of a colour channel lies on that channel's curve.
void draw_curve_marker(const ShortRect& a, int16_t channel) {
  // Channel 0 is the byte at bit 16, channel 1 at bit 8, channel 2 at bit 0: for 0x4080C0, channel
  // 1 gives 128. The master channel would need a negative shift, so callers keep it out.
  const int level = static_cast<int>(active_colour() >> (16 - 8 * channel) & 0xFF);
  const int out = std::clamp<int>(tone_curve_state().curves[channel].levels[level], 0, 255);
  const ShortRect m{static_cast<int16_t>(a.bottom - 1 - out - 2), static_cast<int16_t>(a.left + level - 2),
                    static_cast<int16_t>(a.bottom - 1 - out + 3), static_cast<int16_t>(a.left + level + 3)};
  set_colour(kChannelColours[channel]);
  tbx_fill_rect(&m);
}

// Columns from ... to of the curve area: background, grid and every channel's curve, later
// channels over earlier ones.
void draw_curve_columns(int from, int to) {
  CorrectColorsDialog& st = dialog_state();
  if (!st.dialog) return;
  // Callers may pass columns beyond the edges, such as level - 2 for level 0. Clamping brings them
  // into the 256 levels that exist.
  from = std::clamp(from, 0, 255);
  to = std::clamp(to, 0, 255);
  if (from > to) return;
  const ShortRect& a = st.area;
  // The columns are rebuilt from the background up, which also wipes markers and knot handles in
  // them. Callers that still want those must draw them again.
  paint_run(a, kPixelBackground, from, to, 0, 255);
  draw_curve_grid(a, from, to);
  for (int16_t ch = 0; ch < kToneChannels; ++ch) draw_channel_curve(a, ch, from, to);
  set_colour(0x000000);
}

void erase_curve_marker(int16_t channel) {
  if (channel >= kMasterTone) return;
  const int level = static_cast<int>(active_colour() >> (16 - 8 * channel) & 0xFF);
  // Repaints the five columns the marker covers. This finds the right place only while the active
  // colour is the one the marker was drawn with.
  draw_curve_columns(level - 2, level + 2);
}

void erase_knot_handles(int16_t channel) {
  if (channel >= kMasterTone) return;
  for (int16_t level : kKnotLevels) draw_curve_columns(level - 3, level + 3);
}

void redraw_curve_area() {
  CorrectColorsDialog& st = dialog_state();
  if (!st.dialog) return;
  const ShortRect& a = st.area;
  const ShortRect frame{static_cast<int16_t>(a.top - 1), static_cast<int16_t>(a.left - 1), static_cast<int16_t>(a.bottom + 1),
                        static_cast<int16_t>(a.right + 1)};
  set_colour(0x000000);
  tbx_frame_rect(&frame);
  const int16_t channel = tone_curve_state().channel;
  draw_curve_columns(0, 255);
  const int16_t mode = correct_colors_settings().mode;
  // Knot handles belong to the advanced mode and the colour marker to the others. The master curve
  // has neither, as it matches no single colour byte and has no knots.
  if (mode == kToneModeAdvanced && channel < kMasterTone) draw_knot_handles(a, channel);
  if (mode != kToneModeAdvanced && channel < kMasterTone) draw_curve_marker(a, channel);
  set_colour(0x000000);
}

void draw_channel_button(TbxDialogPtr d, int16_t channel) {
  ShortRect r = dialog_item_rect(d, static_cast<int16_t>(kRedButton + channel));
  set_colour(kChannelColours[channel]);
  tbx_fill_rect(&r);
  if (channel == tone_curve_state().channel) {
    set_colour(0xFFFFFF);
    // The pen size belongs to the port and would affect later frames and lines, so it is set back
    // to 1 after the highlight.
    tbx_set_pen_size(2, 2);
    const ShortRect inside{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.bottom - 2),
                           static_cast<int16_t>(r.right - 2)};
    tbx_frame_rect(&inside);
    tbx_set_pen_size(1, 1);
  }
  set_colour(0x000000);
}

std::string level_text(int16_t value) {
  char text[16];
  if (correct_colors_settings().units_levels)
    std::snprintf(text, sizeof text, "%d", value);
  else
    std::snprintf(text, sizeof text, "%d%%", value * 100 / 255);
  return text;
}

void show_freehand_readouts(TbxDialogPtr d) {
  const CorrectColorsDialog& st = dialog_state();
  const ShortRect r = dialog_item_rect(d, kReadoutItem);
  tbx_erase_rect(&r);
  const std::string lines[2] = {indexed_string(kMessageList, kInputLabel) + " " + level_text(st.readout.h),
                                indexed_string(kMessageList, kOutputLabel) + " " + level_text(st.readout.v)};
  for (int i = 0; i < 2; ++i) {
    tbx_move_pen_to(static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.top + 12 + 16 * i));
    tbx_draw_text(lines[i].data(), static_cast<int32_t>(lines[i].size()));
  }
}

void draw_units_toggle(TbxDialogPtr d) {
  const ShortRect r = dialog_item_rect(d, kUnitsItem);
  tbx_erase_rect(&r);
  tbx_frame_rect(&r);
  const char* text = correct_colors_settings().units_levels ? "0-255" : "%";
  tbx_move_pen_to(static_cast<int16_t>(r.left + 4), static_cast<int16_t>(r.bottom - 5));
  tbx_draw_text(text, static_cast<int32_t>(std::char_traits<char>::length(text)));
}

void width_text(int32_t value, unsigned char* out, uint8_t) { format_slider_fixed_value(value, out); }

// The curves changed: the tables follow, and the canvas shows them.
void show_curves() {
  // The order matters: the tables are composed from the curves, then their identity state is
  // worked out, and only then is the preview refreshed. The dialog's port is made current again
  // because callers go on drawing in it.
  compose_tonal_tables();
  update_tonal_tables_identity();
  refresh_tone_preview();
  if (TbxDialogPtr d = dialog_state().dialog) tbx_set_current_port(&d->port);
}

void fill_knot_fields(TbxDialogPtr d) {
  // The master channel is left out, since it has no knot fields.
  for (int16_t ch = 0; ch < kMasterTone; ++ch)
    for (int16_t k = 0; k < kToneKnots; ++k)
      set_item_text_number(dialog_item_handle(d, knot_field(ch, k)), tone_curve_state().curves[ch].knot_offsets[k]);
}

// A field that does not hold a whole number from -100 to 100 keeps its knot's offset.
void read_knot_offset_fields(TbxDialogPtr d) {
  for (int16_t ch = 0; ch < kMasterTone; ++ch)
    for (int16_t k = 0; k < kToneKnots; ++k) {
      int16_t v = 0;
      if (read_item_short_checked(dialog_item_handle(d, knot_field(ch, k)), &v, -100, 100))
        tone_curve_state().curves[ch].knot_offsets[k] = v;
    }
}

void force_roman() {
  CorrectColorsDialog& st = dialog_state();
  // Done once per dialog. A second successful call would overwrite saved_script with the forced
  // script, and close_dialog would then restore the wrong one.
  if (!st.script_forced) st.script_forced = force_roman_key_script(&st.saved_script);
}

void switch_correct_colors_mode(TbxDialogPtr d, int16_t from, int16_t to) {
  // The old mode's items go, with what their sliders drew beside their wells.
  ShortRect panel{};
  bool any = false;
  // Gathers the union of the old mode's item rectangles while hiding them. The first rectangle is
  // taken as it is, because merging with the initial zero rectangle would stretch the panel to the
  // port's corner.
  for (int16_t item = kWidthItem; item <= kLastItem; ++item) {
    if (!mode_shows(from, item)) continue;
    const ShortRect r = dialog_item_rect(d, item);
    panel = any ? ShortRect{std::min(panel.top, r.top), std::min(panel.left, r.left), std::max(panel.bottom, r.bottom),
                            std::max(panel.right, r.right)}
                : r;
    any = true;
    if (!mode_shows(to, item)) tbx_hide_dialog_item(d, item);
  }
  // The extra 12 pixels on both sides take in what the sliders drew outside their items.
  panel.left = static_cast<int16_t>(panel.left - 12);
  panel.right = static_cast<int16_t>(panel.right + 12);
  tbx_erase_rect(&panel);
  for (int16_t item = kWidthItem; item <= kLastItem; ++item)
    if (mode_shows(to, item)) tbx_show_dialog_item(d, item);
  tbx_request_redraw_rect(&panel);
  // Offsets may have changed since the fields were last filled, for example by a reset, so they
  // are written again on entry. The switch itself rebuilds no curve; it shows the curves as the
  // last mode left them.
  if (to == kToneModeAdvanced) {
    fill_knot_fields(d);
    force_roman();
  }
  redraw_curve_area();
}

void sync_contrast_sliders() {
  CorrectColorsDialog& st = dialog_state();
  CorrectColorsSettings& s = correct_colors_settings();
  const ToneCurve& c = current_curve();
  if (st.contrast) slider_set_value(st.contrast, slider_of_tone_param(c.contrast_param), 0);
  if (st.brightness) slider_set_value(st.brightness, slider_of_tone_param(c.brightness_param), 0);
  // The settings must follow the channel too. contrast_brightness_slider_action reads both values
  // from them, so a stale one would carry the previous channel's setting into this curve when the
  // other slider moves.
  s.contrast = slider_of_tone_param(c.contrast_param);
  s.brightness = slider_of_tone_param(c.brightness_param);
}

void select_tone_channel(TbxDialogPtr d, int16_t channel) {
  // Stored first because the buttons, the sliders and the curve area below read the channel from
  // the shared state.
  tone_curve_state().channel = channel;
  unsigned char name[256] = {};
  get_indexed_pstring(name, kMessageList, static_cast<int16_t>(kChannelNames + channel));
  tbx_set_item_text(dialog_item_handle(d, kChannelNameItem), name);
  for (int16_t ch = 0; ch < kToneChannels; ++ch) draw_channel_button(d, ch);
  if (correct_colors_settings().mode == kToneModeContrast) sync_contrast_sliders();
  redraw_curve_area();
}

void reset_correct_colors() {
  reset_tone_curves();
  // The identity tables are set directly, so show_curves is not needed; the controls of the active
  // mode are then brought in line and the preview refreshed.
  set_tonal_tables_identity();
  if (correct_colors_settings().mode == kToneModeContrast) sync_contrast_sliders();
  if (correct_colors_settings().mode == kToneModeAdvanced && dialog_state().dialog) fill_knot_fields(dialog_state().dialog);
  redraw_curve_area();
  refresh_tone_preview();
}

ShortPoint level_point(ShortPoint p) {
  const ShortRect& a = dialog_state().area;
  // ShortPoint takes v first, so the result holds the output in v and the level in h. With
  // a.bottom = 300 and a.left = 20, a mouse at v = 290, h = 30 gives output 9 at level 10.
  return ShortPoint{static_cast<int16_t>(std::clamp<int>(a.bottom - 1 - p.v, 0, 255)),
                    static_cast<int16_t>(std::clamp<int>(p.h - a.left, 0, 255))};
}

// Whether the point lies on the current channel's curve (within kSnap rows); in knot mode also
// within kSnap columns of a knot (the one at 255 from 253 up), whose index goes to *knot.
bool hit_test_curve(ShortPoint p, bool knots, int16_t* knot) {
  const ShortRect& a = dialog_state().area;
  if (p.h < a.left - kSnap || p.h >= a.right + kSnap || p.v < a.top || p.v >= a.bottom) return false;
  const ShortPoint at = level_point(p);
  // Closeness is measured vertically in the pointer's own column, so on a steep stretch a point
  // beside the curve can still miss.
  if (std::abs(current_curve().levels[at.h] - at.v) > kSnap) return false;
  if (!knots) return true;
  if (tone_curve_state().channel >= kMasterTone) return false;
  for (int16_t k = 0; k < kToneKnots; ++k) {
    const bool near = k == kToneKnots - 1 ? at.h >= 253 : std::abs(at.h - kKnotLevels[k]) <= kSnap;
    if (near) {
      if (knot) *knot = k;
      return true;
    }
  }
  return false;
}

// Freehand points never leave the curve area, so a drag past its edge draws along the edge.
void clamp_to_curve_area(ShortPoint* p) {
  const ShortRect& a = dialog_state().area;
  p->h = std::clamp<int16_t>(p->h, a.left, static_cast<int16_t>(a.right - 1));
  p->v = std::clamp<int16_t>(p->v, a.top, static_cast<int16_t>(a.bottom - 1));
}

ShortPoint mouse_in(TbxDialogPtr d) {
  // The port is set before the position is read, and it stays set for the drawing that callers do
  // next.
  tbx_set_current_port(&d->port);
  ShortPoint at{};
  tbx_mouse_position(&at);
  return at;
}


void drag_point(TbxDialogPtr d) {
  ShortPoint p = mouse_in(d);
  if (!hit_test_curve(p, false, nullptr)) {
    set_cursor_by_id(kMissCursor, 0);
    return;
  }
  set_cursor_by_id(kDragCursor, 0);
  const int16_t channel = tone_curve_state().channel;
  const ShortPoint pressed = level_point(p);
  // The drag is measured from the curve's own output, not from the row pressed. A press that was
  // up to two rows off is therefore evened out at the first move, and the curve meets the pointer.
  const int16_t output = current_curve().levels[pressed.h];
  begin_curve_point_drag(channel, current_curve(), pressed.h);
  int16_t row = p.v, result = 0;
  bool marker_erased = false;
  for (;;) {
    wait_for_mouse_change(&d->port, &p, &result);
    if (result == kMouseReleased) break;
    // Sideways movement does not change the curve. It is used to bring back the marker that the
    // last vertical move erased, once the pointer stays in its row.
    if (p.v == row) {
      if (marker_erased && channel < kMasterTone) {
        draw_curve_marker(dialog_state().area, channel);
        marker_erased = false;
      }
      continue;
    }
    row = p.v;
    if (!marker_erased) {
      erase_curve_marker(channel);
      marker_erased = true;
    }
    // The distance is passed as a fraction of the full range: output 100 dragged to 151 gives 51 /
    // 255, or 0.2.
    drag_curve_point(tbx_fixed_ratio(level_point(p).v - output, 255));
    const ToneCurveState& s = tone_curve_state();
    // Repaints just the columns the drag reports as touched; the full redraw, with the marker,
    // follows on release.
    draw_curve_columns(s.drag_low, s.drag_high);
    show_curves();
  }
  redraw_curve_area();
  update_tonal_tables_identity();
}

void draw_freehand(TbxDialogPtr d, const TbxEventRecord& event) {
  CorrectColorsDialog& st = dialog_state();
  const int16_t channel = tone_curve_state().channel;
  ShortPoint p = mouse_in(d);
  clamp_to_curve_area(&p);
  ShortPoint at = level_point(p);
  // Cleared so that the test at the end tells whether this stroke changed something.
  tone_curve_state().curve_changed = 0;
  // Shift joins this click to the end of the previous stroke. That needs an earlier point in a
  // different column, since a line within one column would give one level two outputs.
  const bool line = (event.modifiers & kTbxShiftKey) && st.freehand_point && level_point(st.last_freehand).h != at.h;
  if (line)
    freehand_curve_line(channel, st.last_freehand, p, st.area);
  else
    freehand_curve_point(channel, p, st.area);
  st.freehand_point = true;
  st.last_freehand = p;
  st.readout = at;
  show_freehand_readouts(d);
  if (line) {
    redraw_curve_area();
    show_curves();
    return;
  }
  int16_t result = 0;
  for (;;) {
    wait_for_mouse_change(&d->port, &p, &result);
    if (result == kMouseReleased) break;
    clamp_to_curve_area(&p);
    const ShortPoint now = level_point(p);
    const int16_t last_column = level_point(st.last_freehand).h;
    if (now.h == last_column) {
      if (now.v == level_point(st.last_freehand).v) continue;
      freehand_curve_point(channel, p, st.area);
    } else {
      // The mouse can skip columns between two reports, so a line fills the gap from the last
      // point.
      freehand_curve_line(channel, st.last_freehand, p, st.area);
    }
    st.last_freehand = p;
    st.readout = now;
    show_freehand_readouts(d);
    // One extra column is repainted on both sides because a column's drawn height depends on its
    // neighbours. A move from level 100 to 104 repaints 99 to 105.
    draw_curve_columns(std::min(now.h, last_column) - 1, std::max(now.h, last_column) + 1);
  }
  redraw_curve_area();
  // The tables and preview wait for the release; during the stroke only the curve area and the
  // readouts follow.
  if (tone_curve_state().curve_changed) show_curves();
}

void drag_knot(TbxDialogPtr d) {
  int16_t knot = 0;
  ShortPoint p = mouse_in(d);
  if (!hit_test_curve(p, true, &knot)) {
    set_cursor_by_id(kMissCursor, 0);
    return;
  }
  set_cursor_by_id(kDragCursor, 0);
  const int16_t channel = tone_curve_state().channel;
  ToneCurve& curve = current_curve();
  // Row -1 cannot match a point inside the curve area, so the first round already treats the press
  // as a move.
  int16_t row = -1, result = 0;
  do {
    if (p.v != row) {
      row = p.v;
      // 64 output levels make 25 offset units: the knot at 128 dragged to output 192 gets 64 * 25
      // / 64 = 25. The clamp keeps to the same -100 to 100 that the fields accept.
      int32_t offset = (level_point(p).v - kKnotLevels[knot]) * 25 / 64;
      offset = std::clamp<int32_t>(offset, -100, 100);
      // Several rows share one offset because the division truncates, so the costly rebuild runs
      // only when the offset really changes.
      if (offset != curve.knot_offsets[knot]) {
        erase_knot_handles(channel);
        curve.knot_offsets[knot] = static_cast<int16_t>(offset);
        build_knot_spline_curves(channel);
        draw_curve_columns(0, 255);
        draw_knot_handles(dialog_state().area, channel);
        show_curves();
        set_item_text_number(dialog_item_handle(d, knot_field(channel, knot)), curve.knot_offsets[knot]);
      }
    }
    wait_for_mouse_change(&d->port, &p, &result);
  } while (result != kMouseReleased);
  update_tonal_tables_identity();
}

void track(TbxDialogPtr d, LegacySlider* slider) {
  ShortPoint at = mouse_in(d);
  if (slider && slider_hit_test(at, slider)) slider_track_click(slider, &at);
}

void apply_point_colour(int16_t item, const TbxEventRecord& event) {
  ToneCurveState& s = tone_curve_state();
  uint32_t& point = item == kBlackPointItem ? s.black_point : s.white_point;
  // Option reverses the direction: the stored point goes out to the edited colour, and the curves
  // stay as they are.
  if (event.modifiers & kTbxOptionKey) {
    // The point's colour becomes the colour the colour controls edit.
    if (EditedColour& e = edited_colour(); e.IsSet()) {
      *e.rgb = point;
      apply_color_change(0);
    }
    return;
  }
  // The top byte is dropped, so the point holds nothing but its three colour bytes.
  point = active_colour() & 0x00FFFFFF;
  build_levels_curves();
  redraw_curve_area();
}

void cursor_over_curve(TbxDialogPtr d) {
  const ShortPoint p = mouse_in(d);
  const ShortRect& a = dialog_state().area;
  // Outside the curve area the cursor is left alone.
  if (p.h < a.left || p.h >= a.right || p.v < a.top || p.v >= a.bottom) return;
  switch (correct_colors_settings().mode) {
    case kToneModeFreehand:
      set_cursor_by_id(kFreehandCursor, 0);
      dialog_state().readout = level_point(p);
      show_freehand_readouts(d);
      break;
    case kToneModeCurve:
      set_cursor_by_id(hit_test_curve(p, false, nullptr) ? kDragCursor : kMissCursor, 0);
      break;
    case kToneModeAdvanced:
      set_cursor_by_id(hit_test_curve(p, true, nullptr) ? kDragCursor : kMissCursor, 0);
      break;
    default:
      set_cursor_by_id(kDefaultCursorId, 0);
      break;
  }
}

void dispose_correct_colors_sliders() {
  CorrectColorsDialog& st = dialog_state();
  for (LegacySlider** s : {&st.width, &st.contrast, &st.brightness}) {
    slider_dispose(*s);
    *s = nullptr;
  }
}

// Also used on a dialog that failed half-way through opening, hence the tests before each undoing
// step. It leaves the curves and tables untouched, which lets the OK path apply them after the
// window has gone.
void close_dialog() {
  CorrectColorsDialog& st = dialog_state();
  dispose_correct_colors_sliders();
  if (st.dialog) {
    dispose_dialog_popups(st.dialog);
    tbx_free_dialog(st.dialog);
  }
  st.dialog = nullptr;
  disable_main_menus(false);
  if (st.solo) set_channel_display_solo(false);
  st.solo = false;
  if (st.script_forced) restore_key_script(st.saved_script);
  st.script_forced = false;
}

void cancel_dialog() {
  // The tables are back to identity before the preview is refreshed, so the refresh shows the
  // image without the correction.
  reset_tone_curves();
  set_tonal_tables_identity();
  close_dialog();
  refresh_tone_preview();
  update_menu_state();
}

void apply_and_record() {
  apply_tonal_tables(kCorrectColorsOpcode);
  // A cancelled run is not recorded. The flag is cleared here because the cancel has been dealt
  // with; the script handler leaves it set and returns false instead.
  if (user_abort_requested) {
    user_abort_requested = 0;
    reset_brightness_contrast();
    return;
  }
  // Recording reads the tables that were just applied, so it must come before the reset.
  record_correct_colors();
  reset_brightness_contrast();
  if (canvas* c = current_canvas) update_canvas_area(c, c->operation_rect);
}

bool open_dialog(canvas* c) {
  CorrectColorsDialog& st = dialog_state();
  CorrectColorsSettings& s = correct_colors_settings();
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxDialogPtr d = new_dialog_centered(kCorrectColorsDialog, nullptr, kTbxInFront);
  if (!d) return false;
  // Wipes leftovers of the previous dialog, such as the last freehand point, before the new
  // pointer is stored. A failure above returns with nothing to undo.
  st = CorrectColorsDialog{};
  st.dialog = d;
  if (c->current_channel && c->current_channel->kind == kChannelEntryCanvasMask) {
    set_channel_display_solo(true);
    st.solo = true;
    refresh_tone_preview();
  }
  tbx_set_current_port(&d->port);
  use_ui_font();
  for (int16_t item = 1; item <= tbx_count_dialog_items(d); ++item) {
    int16_t kind = 0;
    tbx_get_dialog_item(d, item, &kind, nullptr, nullptr);
    // The high bit of the item kind is masked off before the comparison. The mode item is skipped
    // because the popup attached below takes charge of it.
    if ((kind & 0x7F) == kTbxUserItem && item != kModeItem) install_user_item_proc(d, item, correct_colors_item_proc);
  }
  const ShortRect r = dialog_item_rect(d, kCurveItem);
  // A two-pixel inset and a side of 256, so that one pixel stands for one level in both
  // directions.
  st.area = ShortRect{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 2), static_cast<int16_t>(r.top + 258),
                      static_cast<int16_t>(r.left + 258)};
  // These values are set before the popup and sliders are created, as those are handed the
  // addresses of the settings. The width is the point width in 16.16.
  s.mode = kToneModeContrast;
  s.contrast = s.brightness = 0;
  s.width = tone_curve_state().point_width << 16;
  clear_dialog_popups(d);
  popup_attach(&st.mode_popup, tbx_selected_resource_file(), d, 0, kModeItem, -1, kCorrectColorsModeMenu, nullptr, &s.mode,
               nullptr, 1, 0);
  const auto well = [d](int16_t item) { return slider_well_rect(d, item, kSliderTitleList, {kWidthTitle, kContrastTitle, kBrightnessTitle}); };
  const ShortRect width_at = well(kWidthItem), contrast_at = well(kContrastItem), brightness_at = well(kBrightnessItem);
  const std::string titles[3] = {indexed_string(kSliderTitleList, kWidthTitle), indexed_string(kSliderTitleList, kContrastTitle),
                                 indexed_string(kSliderTitleList, kBrightnessTitle)};
  st.width = slider_create(&width_at, 1 << 16, 256 << 16, &s.width, &d->port, nullptr, titles[0].c_str(), width_text, 1 << 16, 1);
  st.contrast = slider_create(&contrast_at, -0x10000, 0x10000, &s.contrast, &d->port, contrast_brightness_slider_action,
                              titles[1].c_str(), slider_text_percent, tbx_fixed_ratio(1, 100), 1);
  st.brightness = slider_create(&brightness_at, -0x10000, 0x10000, &s.brightness, &d->port, contrast_brightness_slider_action,
                                titles[2].c_str(), slider_text_percent, tbx_fixed_ratio(1, 100), 1);
  // If one slider is missing, cancel_dialog releases the others, frees the window and takes back
  // the solo display.
  if (!st.width || !st.contrast || !st.brightness) {
    error_alert(kOutOfMemoryAlert);
    cancel_dialog();
    return false;
  }
  tone_curve_state().curve_changed = 0;
  tone_curve_state().channel = kMasterTone;
  // Leaves the contrast mode's items visible, in step with the mode set above, before the window
  // is shown.
  for (int16_t item = kWidthItem; item <= kLastItem; ++item)
    if (!mode_shows(kToneModeContrast, item)) tbx_hide_dialog_item(d, item);
  unsigned char name[256] = {};
  get_indexed_pstring(name, kMessageList, static_cast<int16_t>(kChannelNames + kMasterTone));
  tbx_set_item_text(dialog_item_handle(d, kChannelNameItem), name);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  return true;
}

}  // namespace

CorrectColorsSettings& correct_colors_settings() {
  static CorrectColorsSettings settings;
  return settings;
}

int16_t tone_param_of_slider(int32_t value) {
  const int64_t scaled = int64_t{value} * 50 + 0x8000;
  // Maps -1.0 to 1.0 onto 0 to 100 with 50 as neutral, rounding to the nearest: 0x8000 gives 75.
  // The negative branch rounds down, as plain division would cut -49.5 to -49 and the left end
  // would give 1 instead of 0.
  return static_cast<int16_t>((scaled >= 0 ? scaled / 65536 : -((-scaled + 65535) / 65536)) + 50);
}

// The inverse: 0x320000 is 50 in 16.16, so 75 gives 25 * 65536 / 50 = 0x8000.
int32_t slider_of_tone_param(int16_t param) { return (param * 65536 - 0x320000) / 50; }

// Handed to both sliders as their action. It takes both parameters from the settings, whichever
// slider moved, so the settings have to match the current channel.
int contrast_brightness_slider_action() {
  const CorrectColorsSettings& s = correct_colors_settings();
  ToneCurve& c = current_curve();
  c.brightness_param = tone_param_of_slider(s.brightness);
  c.contrast_param = tone_param_of_slider(s.contrast);
  build_contrast_brightness_curve(c);
  redraw_curve_area();
  show_curves();
  return 0;
}

void correct_colors_item_proc(TbxDialogPtr dialog, int16_t item) {
  CorrectColorsDialog& st = dialog_state();
  if (!st.dialog || dialog != st.dialog) return;
  // Items of the other modes share the same part of the window, so a redraw request for one that
  // is not showing must draw nothing.
  if (mode_item(item) && !mode_shows(correct_colors_settings().mode, item)) return;
  switch (item) {
    case kCurveItem:
      redraw_curve_area();
      break;
    case kWidthItem:
      slider_sync_to_value(st.width);
      break;
    case kContrastItem:
      slider_sync_to_value(st.contrast);
      break;
    case kBrightnessItem:
      slider_sync_to_value(st.brightness);
      break;
    case kReadoutItem:
      show_freehand_readouts(dialog);
      break;
    case kUnitsItem:
      draw_units_toggle(dialog);
      break;
    default:
      if (item >= kRedButton && item <= kMasterButton) draw_channel_button(dialog, static_cast<int16_t>(item - kRedButton));
      break;
  }
}

void run_correct_colors() {
  canvas* c = current_canvas;
  if (!c) return;
  bool plain = false, on_layer = false;
  // The area, including a possible layer conversion, is settled before the window opens; if that
  // is declined, no curve is touched.
  if (!prepare_operation_area(c, LayerConversion::ask, &plain, &on_layer)) return;
  reset_tone_curves();
  if (!open_dialog(c)) return;
  CorrectColorsDialog& st = dialog_state();
  CorrectColorsSettings& s = correct_colors_settings();
  TbxDialogPtr d = st.dialog;
  TbxEventRecord event{};
  DialogLoopHooks hooks;
  hooks.idle = [d] { cursor_over_curve(d); };
  for (;;) {
    const int16_t item = next_dialog_item(d, &event, kCancelItem, hooks);
    switch (item) {
      case kOkItem:
        close_dialog();
        apply_and_record();
        return;
      case kCancelItem:
        cancel_dialog();
        return;
      case kCurveItem:
        if (s.mode == kToneModeCurve) drag_point(d);
        else if (s.mode == kToneModeFreehand) draw_freehand(d, event);
        else if (s.mode == kToneModeAdvanced) drag_knot(d);
        else tbx_beep(1);
        break;
      case kModeItem: {
        // The popup writes straight into s.mode, so the old value is saved first to know which
        // items to hide.
        const int16_t before = s.mode;
        if (popup_track_click(&st.mode_popup) && s.mode != before) switch_correct_colors_mode(d, before, s.mode);
        break;
      }
      case kResetItem:
        reset_correct_colors();
        break;
      case kWidthItem:
        track(d, st.width);
        // Rounds the 16.16 slider value to a whole width from 1 to 256: 10.5 becomes 11.
        tone_curve_state().point_width = static_cast<int16_t>(std::clamp((s.width + 0x8000) >> 16, 1, 256));
        redraw_curve_area();
        show_curves();
        break;
      case kAutoItem:
        if (auto_levels()) {
          build_levels_curves();
          redraw_curve_area();
        }
        break;
      case kBlackPointItem:
      case kWhitePointItem:
        apply_point_colour(item, event);
        break;
      case kUnitsItem:
        s.units_levels = s.units_levels ? 0 : 1;
        draw_units_toggle(d);
        show_freehand_readouts(d);
        break;
      case kContrastItem:
      case kBrightnessItem: {
        track(d, item == kContrastItem ? st.contrast : st.brightness);
        ToneCurve& curve = current_curve();
        if (item == kContrastItem)
          curve.contrast_param = tone_param_of_slider(s.contrast);
        else
          curve.brightness_param = tone_param_of_slider(s.brightness);
        // Repeats the slider action's work with the value the tracking ended on.
        build_contrast_brightness_curve(curve);
        redraw_curve_area();
        show_curves();
        break;
      }
      default:
        if (item >= kRedButton && item <= kMasterButton) {
          select_tone_channel(d, static_cast<int16_t>(item - kRedButton));
        } else if (item >= kFirstKnotField && item <= kLastItem) {
          force_roman();
          read_knot_offset_fields(d);
          // The fields of the three colour channels were read together, so no single channel is
          // named here, unlike in drag_knot.
          build_knot_spline_curves(-1);
          redraw_curve_area();
          show_curves();
        }
        break;
    }
  }
}

void record_correct_colors() {
  if (!tonal_tables.red) return;
  const ScriptRecordHeader h{kCorrectColorsOpcode, 0, kCorrectColorsRecordLength};
  record_to_all_sessions(&h, sizeof h, kScriptHeader);
  // The order red, green, blue, master is the record's format; the script handler reads and
  // replays the tables in the same order.
  for (const uint8_t* t : {tonal_tables.red, tonal_tables.green, tonal_tables.blue, tonal_tables.master})
    record_to_all_sessions(t, kTonalTableSize, kScriptRaw);
}

bool correct_colors_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  // The tables are collected locally, so a record that breaks off part-way returns false before a
  // live table is altered.
  uint8_t tables[4][kTonalTableSize] = {};
  const auto read_tables = [&] {
    for (auto& t : tables)
      if (session_get_bytes(session, t, kTonalTableSize, kScriptRaw) != kSessionDelivered) return false;
    return true;
  };
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_expect_end_of_line(cursor)) return false;
      // Parsing turns text into the same header and four raw tables that record_correct_colors
      // writes, so both kinds of record play alike.
      for (auto& t : tables)
        if (!script_read_hex_lines(cursor, t, kTonalTableSize)) return false;
      const ScriptRecordHeader h{kCorrectColorsOpcode, 0, kCorrectColorsRecordLength};
      session_put_bytes(session, &h, sizeof h, kScriptHeader);
      for (auto& t : tables) session_put_bytes(session, t, kTonalTableSize, kScriptRaw);
      return true;
    }
    case kScriptPrint:
      if (!read_tables()) return false;
      script_print_line("correct_colors\n");
      for (auto& t : tables) script_print_hex_lines(t, kTonalTableSize, 32);
      return true;
    case kScriptPlay: {
      if (!read_tables() || !tonal_tables.red) return false;
      uint8_t* targets[4] = {tonal_tables.red, tonal_tables.green, tonal_tables.blue, tonal_tables.master};
      // Replaces the live tables without touching the tone curves; from here on the steps match
      // those of the dialog's OK path.
      for (int i = 0; i < 4; ++i) std::copy(std::begin(tables[i]), std::end(tables[i]), targets[i]);
      apply_tonal_tables(kCorrectColorsOpcode);
      if (user_abort_requested) return false;
      record_correct_colors();
      reset_brightness_contrast();
      if (canvas* c = current_canvas) update_canvas_area(c, c->operation_rect);
      return true;
    }
    default:
      return true;
  }
}
