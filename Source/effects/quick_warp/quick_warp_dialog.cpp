// The Quick Warp dialog: five warp types as radio buttons, the power and the angle factor as
// sliders whose ranges follow the type, and a preview of the whole target warped at the
// preview's size. The preview writes the settings each time it renders, so a Cancel leaves
// them as last previewed.
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/pixmaps.h"
#include "app/graphics/port_scopes.h"
#include "commands/menu_state.h"
#include "document/tree/picture.h"
#include "effects/focus/focus_target.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/quick_warp/quick_warp.h"
#include "paint/picture_sampling.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

// The five radio buttons are numbered in type order, so an item number less kFirstTypeItem is the
// warp type: item 8 is type 2. Renumbering the dialog's items breaks pick_type and the loop in
// quick_warp_dialog.
enum : int16_t { kPreviewItem = 3, kPowerItem = 4, kAngleFactorItem = 5, kFirstTypeItem = 6, kLastTypeItem = 10 };
enum : int16_t { kPowerTitle = 120, kAngleFactorTitle = 121 };
constexpr int32_t kBusyCursor = 4;

// The sliders' ranges for each type, and the values that picking the type sets.
struct WarpTypeRanges {
  // All five are 16.16 fixed point: 0x100 is 1/256, 0x20000 is 2.0 and 0x100000 is 16.0. One
  // initial value serves both sliders.
  int32_t power_min, power_max, angle_min, angle_max, initial;
};
// Indexed by warp type, so the rows must stay in the order of the radio buttons. The casts in the
// fourth row give -10.0, the lower end of a range from -10.0 to 10.0.
constexpr WarpTypeRanges kTypeRanges[5] = {
    {0x100, 0x100000, 0, 0x30000, 0x20000},
    {0, 0x10000, 0, 0x10000, 0},
    {0, 0x10000, 0, 0x10000, 0},
    {static_cast<int32_t>(0xFFF60000u), 0xA0000, static_cast<int32_t>(0xFFF60000u), 0xA0000, 0},
    {0, 0x10000, 0, 0x10000, 0},
};

// For the other types the power slider is hidden, its area is erased and clicks on it are ignored.
bool shows_power(int16_t type) { return type == kWarpLens || type == kWarpRipple; }

// One static instance holds all of this, because the draw and change callbacks carry no context of
// their own. The slider rows keep pointers to power and angle_factor, so both must stay in place
// while the dialog is open.
struct QuickWarpDialogState {
  SliderEffectDialog frame;
  TbxPixMapHandle preview = nullptr;
  ShortRect preview_rect;
  ShortRect power_rect;  // where the power slider shows; hiding the item moves its own rectangle away
  int32_t power = 0, angle_factor = 0;  // 16.16, linked to the sliders
  int16_t type = 0;
};

QuickWarpDialogState& dialog_state() {
  static QuickWarpDialogState state;
  return state;
}

// Adding a half before the cut rounds to the nearest step: 2.0 becomes 131072.5 and is cut to
// 0x20000.
int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// A type outside the table (from a stored record) keeps the lens's ranges.
const WarpTypeRanges& ranges_of(int16_t type) { return kTypeRanges[type >= 0 && type < 5 ? type : 0]; }

void apply_ranges(int16_t type) {
  QuickWarpDialogState& st = dialog_state();
  const WarpTypeRanges& r = ranges_of(type);
  st.frame.set_slider_range(kPowerItem, r.power_min, r.power_max);
  st.frame.set_slider_range(kAngleFactorItem, r.angle_min, r.angle_max);
}

void erase_power_area() {
  QuickWarpDialogState& st = dialog_state();
  PortScope scope(&st.frame.dialog()->port);
  // Works from the rectangle saved at opening and starts two pixels higher, so that the strip just
  // above the slider is cleared too.
  ShortRect r = st.power_rect;
  r.top = static_cast<int16_t>(r.top - 2);
  tbx_erase_rect(&r);
}

void draw_quick_warp_item(TbxDialogPtr, int16_t item) {
  QuickWarpDialogState& st = dialog_state();
  if (!st.frame.dialog()) return;
  if (item == kPreviewItem) {
    render_quick_warp_preview();
  } else if (item == kPowerItem) {
    if (shows_power(st.type))
      st.frame.sync_slider(kPowerItem);
    else
      erase_power_area();
  } else if (item == kAngleFactorItem) {
    st.frame.sync_slider(kAngleFactorItem);
  }
}

int preview_on_change() {
  render_quick_warp_preview();
  return 0;
}

// Only marks the preview as needing a redraw; the rendering follows when draw_quick_warp_item is
// called for kPreviewItem.
void redraw_preview() {
  QuickWarpDialogState& st = dialog_state();
  PortScope scope(&st.frame.dialog()->port);
  tbx_request_redraw_rect(&st.preview_rect);
}

// Requires a type of 0 to 4, since it indexes kTypeRanges directly; the dialog loop passes nothing
// else. Picking the current type again also resets both values.
void pick_type(int16_t type) {
  QuickWarpDialogState& st = dialog_state();
  TbxDialogPtr d = st.frame.dialog();
  // A stored type outside the table has no button to clear: type 7 would address item 13.
  if (st.type >= 0 && st.type < 5) tbx_set_dialog_item_value(d, static_cast<int16_t>(st.type + kFirstTypeItem), 0);
  tbx_set_dialog_item_value(d, static_cast<int16_t>(type + kFirstTypeItem), 1);
  st.type = type;
  redraw_preview();
  // The new ranges go in before the values and the sync_slider calls, so the thumbs are placed
  // against the new type's limits. Picking type 0 leaves both values at 2.0, any other type at 0.
  apply_ranges(type);
  st.power = st.angle_factor = kTypeRanges[type].initial;
  if (shows_power(type)) {
    tbx_show_dialog_item(d, kPowerItem);
    st.frame.sync_slider(kPowerItem);
  } else {
    tbx_hide_dialog_item(d, kPowerItem);
    erase_power_area();
  }
  st.frame.sync_slider(kAngleFactorItem);
}

void close_dialog() {
  QuickWarpDialogState& st = dialog_state();
  st.frame.close();
  dispose_pixmap32(st.preview);
  // The null handle makes render_quick_warp_preview return early until the next opening has
  // allocated a new pixmap.
  st.preview = nullptr;
  update_menu_state();
}

}  // namespace

void render_quick_warp_preview() {
  QuickWarpDialogState& st = dialog_state();
  QuickWarpSettings& s = quick_warp_settings();
  // The draw callback is handed over in open(), before the pixmap exists, so a draw request
  // arriving that early must end here.
  if (!st.frame.dialog() || !st.preview || !s.target) return;
  set_cursor_by_id(kBusyCursor, 0);
  PortScope scope(&st.frame.dialog()->port);
  const int16_t rows = static_cast<int16_t>(st.preview_rect.bottom - st.preview_rect.top);
  const int16_t columns = static_cast<int16_t>(st.preview_rect.right - st.preview_rect.left);
  const ShortRect area = quick_warp_work_area(s.target);
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  // The settings are filled before the loop because quick_warp_map receives only the two
  // fractions. The inverse is derived from power and so has to be refreshed after it.
  s.power = st.power / 65536.0;
  refresh_quick_warp_inverse(s);
  s.angle_factor = st.angle_factor / 65536.0;
  s.type = st.type;
  TbxPixMap* map = *st.preview;
  auto* base = static_cast<uint8_t*>(map->baseAddr);
  // The two high bits of a pixmap's rowBytes are flags, not part of the row length.
  const uint32_t row_bytes = map->rowBytes & 0x3FFF;
  // With 200 columns the step is 0.005 and fx runs from 0 to 0.995, within the range that the
  // mapping expects.
  const double row_step = 1.0 / rows, column_step = 1.0 / columns;
  double fy = 0.0;
  for (int16_t j = 0; j < rows; ++j, fy += row_step) {
    auto* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(j) * row_bytes);
    double fx = 0.0;
    for (int16_t i = 0; i < columns; ++i, fx += column_step) {
      double sx = 0.0, sy = 0.0;
      quick_warp_map(fx, fy, &sx, &sy);
      // Each preview pixel is a single bilinear sample of the full-size target, with no averaging.
      // On a target 1000 pixels wide, a source fraction of 0.25 samples 250 pixels right of the
      // area's left edge.
      out[i] = sample_database_bilinear(s.target, quick_warp_position(area.left, w, sx),
                                        quick_warp_position(area.top, h, sy));
    }
  }
  draw_pixmap_in_dialog(st.preview, st.frame.dialog(), st.preview_rect);
  set_cursor_by_id(kDefaultCursorId, 0);
}

// The caller's three values are read on entry and written on OK alone; a Cancel or a failure
// returns false and leaves them as they were.
bool quick_warp_dialog(double* power, double* angle_factor, int16_t* type) {
  QuickWarpDialogState& st = dialog_state();
  QuickWarpSettings& s = quick_warp_settings();
  FocusTarget t;
  if (!choose_quick_warp_target(false, &t)) return false;
  s.target = t.target;
  // The preview here is drawn by this dialog itself: the whole target, not a panned part.
  if (!st.frame.open(kQuickWarpDialog, nullptr, ShortRect{}, kPreviewItem, 0, draw_quick_warp_item)) return false;
  st.frame.pan_preview = false;
  st.preview_rect = st.frame.item_rect(kPreviewItem);
  // Has to be read before the power item is first hidden, because hiding changes the item's own
  // rectangle.
  st.power_rect = st.frame.item_rect(kPowerItem);
  st.preview = new_pixmap32(static_cast<int16_t>(st.preview_rect.bottom - st.preview_rect.top),
                            static_cast<int16_t>(st.preview_rect.right - st.preview_rect.left));
  if (!st.preview) {
    error_alert(kOutOfMemoryAlert);
    st.frame.close();
    return false;
  }
  st.power = to_fixed(*power);
  st.angle_factor = to_fixed(*angle_factor);
  st.type = *type;
  const int32_t arrow_step = tbx_fixed_ratio(1, 100);
  // The range of 1/256 to 16 given here is provisional: apply_ranges replaces it with the type's
  // own before the dialog is shown. The rows point at the state's values, which are therefore
  // loaded first.
  const std::vector<EffectSliderRow> sliders = {
      {kPowerItem, kPowerTitle, 0x100, 0x100000, arrow_step, slider_text_fixed1, preview_on_change, &st.power},
      {kAngleFactorItem, kAngleFactorTitle, 0x100, 0x100000, arrow_step, slider_text_fixed1, preview_on_change,
       &st.angle_factor},
  };
  if (!st.frame.add_sliders(sliders, {kPowerTitle, kAngleFactorTitle}, "99.00")) {
    error_alert(kOutOfMemoryAlert);
    dispose_pixmap32(st.preview);
    st.preview = nullptr;
    return false;
  }
  // A stored value outside the type's range keeps its value; its thumb stops at the end.
  apply_ranges(st.type);
  // Nothing has been drawn yet, so hiding is enough here; pick_type must erase the area as well.
  if (!shows_power(st.type)) tbx_hide_dialog_item(st.frame.dialog(), kPowerItem);
  // A type outside the table checks no button, and OK hands it back unchanged unless the user
  // picks another.
  if (st.type >= 0 && st.type < 5)
    tbx_set_dialog_item_value(st.frame.dialog(), static_cast<int16_t>(st.type + kFirstTypeItem), 1);
  st.frame.show();
  for (;;) {
    const int16_t item = st.frame.next_item();
    if (item == SliderEffectDialog::kOk) {
      *power = st.power / 65536.0;
      *angle_factor = st.angle_factor / 65536.0;
      *type = st.type;
      close_dialog();
      return true;
    }
    if (item == SliderEffectDialog::kCancel) {
      close_dialog();
      return false;
    }
    // A click on the hidden power slider, or a track_slider that returns false, falls through to
    // the type test, which items 4 and 5 cannot meet, so nothing happens.
    if ((item == kAngleFactorItem || (item == kPowerItem && shows_power(st.type))) && st.frame.track_slider(item))
      redraw_preview();
    else if (item >= kFirstTypeItem && item <= kLastTypeItem)
      pick_type(static_cast<int16_t>(item - kFirstTypeItem));
  }
}
