#include "prefs/tracking_preferences.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "color/packed_hls.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "paint/stroke_selection.h"
#include "prefs/tablet_packet_reader.h"
#include "tbx_dialog_answers.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "windows/preferences/preferences_panel.h"

const TrackingSliderRange kVelocityScaleRange{0x199A, 0x640000, 0x10000};
const TrackingSliderRange kVelocityPowerRange{-0x40000, 0x40000, tbx_fixed_ratio(1, 10)};
const TrackingSliderRange kPressureScaleRange{0x28F, 0x10000, tbx_fixed_ratio(1, 100)};
const TrackingSliderRange kPressurePowerRange{-0x40000, 0x40000, tbx_fixed_ratio(1, 10)};

namespace {

constexpr int16_t kOkItem = 1, kCancelItem = 2, kLastItem = 12;
constexpr int16_t kFrameItemA = 10, kFrameItemB = 12;
constexpr int16_t kTitleFont = 3, kValueFont = 4, kLabelSize = 9;
constexpr Fixed kFullHueSpeed = 0x4B0000;  // 75 pixels per time unit
constexpr uint32_t kDabSaturationLightness = 0xFF8000;

// The page while it is open: the drawing procedure reaches it through the dialog's items.
struct TrackingPageState {
  TbxDialogPtr dialog = nullptr;
  BrushTrackingRecord* record = nullptr;
  ShortRect rects[kLastItem + 1] = {};
  LegacySlider* sliders[4] = {};  // items 4 to 7
};

TrackingPageState& page() {
  static TrackingPageState state;
  return state;
}

LegacySlider* slider_of_item(int16_t item) {
  if (item < kTrackingVelocityScale || item > kTrackingPressurePower) return nullptr;
  return page().sliders[item - kTrackingVelocityScale];
}

// ln 0.5 / ln(average / maximum) as 16.16, rounded; the slider clamps it to its range.
Fixed half_point_power(double average, double maximum) {
  const double power = std::log(0.5) / std::log(average / maximum) * 65536.0 + 0.5;
  if (std::isnan(power)) return 0;
  return static_cast<Fixed>(std::trunc(std::clamp(power, -2147483648.0, 2147483647.0)));
}

std::string title_of(int16_t index) {
  unsigned char text[256] = {};
  get_indexed_pstring(text, kTrackingTitleList, index);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void erase_and_frame_test_area() {
  const ShortRect& r = page().rects[kTrackingTestArea];
  tbx_erase_rect(&r);
  tbx_frame_rect(&r);
}

void draw_test_dab(int32_t x, int32_t y, Fixed pressure, Fixed speed, TbxRgnHandle area) {
  const uint32_t hls = static_cast<uint32_t>(tracking_dab_hue(speed)) << 24 | kDabSaturationLightness;
  set_fore_color_packed(hls_to_rgb(hls));
  const int32_t r = 5 * pressure;
  const ShortRect oval{static_cast<int16_t>((y - r + 0x8000) >> 16), static_cast<int16_t>((x - r + 0x8000) >> 16),
                       static_cast<int16_t>(((y + r + 0x8000) >> 16) + 1),
                       static_cast<int16_t>(((x + r + 0x8000) >> 16) + 1)};
  TbxRgnHandle saved = tbx_new_region();
  tbx_get_clip_region(saved);
  tbx_set_clip_region(area);
  tbx_fill_oval(&oval);
  tbx_set_clip_region(saved);
  tbx_free_region(saved);
}

// The stroke drawn into the test area: read with linear pressure, its samples measured and drawn
// as dabs coloured by speed, and the four sliders set from what it measured.
void run_test_stroke(const TbxEventRecord& down) {
  TrackingPageState& st = page();
  const ShortRect& area_rect = st.rects[kTrackingTestArea];
  TbxRgnHandle area = tbx_new_region();
  tbx_rect_region(area, &area_rect);
  TabletPacketReader* reader = TabletPacketReader::Instance();
  const PressureCurve saved_curve = pressure_curve();
  pressure_curve() = PressureCurve{0x10000, 0x10000};
  reader->RebuildPressureMap(true);

  tbx_set_current_port(&st.dialog->port);
  ShortPoint where = down.where;
  tbx_screen_to_port_point(&where);
  reader->BeginStroke(where, static_cast<int32_t>(down.when));
  erase_and_frame_test_area();
  ShortPoint origin{0, 0};
  tbx_screen_to_port_point(&origin);
  const int32_t offset_h = static_cast<int32_t>(origin.h) << 16;
  const int32_t offset_v = static_cast<int32_t>(origin.v) << 16;

  TrackingStrokeMeasure m;
  while (reader->tablet_reader_active()) {
    int32_t x = 0, y = 0, p = 0, t = 0, tilt = 0, bearing = 0, wheel = 0;
    if (!reader->ReadPacket(&x, &y, &p, &t, &tilt, &bearing, &wheel, nullptr)) {
      if (!reader->tablet_reader_active()) break;  // the pen went up
      // The packets come in through the window messages: let the waiting ones in, and end when
      // none is left and the pen is no longer down.
      tbx::pump_messages_for_query();
      if (!reader->ReadPacket(&x, &y, &p, &t, &tilt, &bearing, &wheel, nullptr)) {
        if (!reader->tablet_reader_active() || !tbx_mouse_button_held()) break;
        continue;
      }
    }
    x += offset_h;
    y += offset_v;
    Fixed speed = 0;
    if (!measure_tracking_sample(m, x, y, p, t, &speed)) continue;
    const ShortPoint at{static_cast<int16_t>((y + 0x8000) >> 16), static_cast<int16_t>((x + 0x8000) >> 16)};
    if (tbx_point_in_rect(at, &area_rect)) draw_test_dab(x, y, p, speed, area);
  }

  restore_saved_brush();
  pressure_curve() = saved_curve;
  reader->RebuildPressureMap(true);
  set_fore_color_packed(0);

  const TrackingDerivation d = derive_tracking(m);
  if (d.velocity) {
    slider_set_value(slider_of_item(kTrackingVelocityScale), d.velocity_scale, 0);
    slider_set_value(slider_of_item(kTrackingVelocityPower), d.velocity_power, 0);
  }
  if (d.pressure) {
    slider_set_value(slider_of_item(kTrackingPressureScale), d.pressure_scale, 0);
    slider_set_value(slider_of_item(kTrackingPressurePower), d.pressure_power, 0);
  }
  tbx_free_region(area);
}

void create_sliders(TrackingPageState& st) {
  struct SliderRow {
    int16_t item;
    int16_t title;
    int32_t* value;
    const TrackingSliderRange* range;
  };
  const SliderRow rows[4] = {
      {kTrackingVelocityScale, kVelocityScaleTitle, &st.record->velocity_scale, &kVelocityScaleRange},
      {kTrackingVelocityPower, kVelocityPowerTitle, &st.record->velocity_power, &kVelocityPowerRange},
      {kTrackingPressureScale, kPressureScaleTitle, &st.record->pressure_scale, &kPressureScaleRange},
      {kTrackingPressurePower, kPressurePowerTitle, &st.record->pressure_power, &kPressurePowerRange},
  };
  widest_label_width = 0;
  for (const SliderRow& row : rows) note_label_width(kTrackingTitleList, row.title, kTitleFont, kLabelSize);
  static const unsigned char kWidestValue[] = "\x05" "99.00";
  const int16_t value_width = measure_text_in_font(kWidestValue, kValueFont, kLabelSize);
  for (int i = 0; i < 4; ++i) {
    const SliderRow& row = rows[i];
    ShortRect r = st.rects[row.item];
    r.top = static_cast<int16_t>(r.top + 1);
    r.bottom = static_cast<int16_t>(r.bottom - 1);
    r.left = static_cast<int16_t>(r.left + widest_label_width);
    r.right = static_cast<int16_t>(r.right - value_width);
    const std::string title = title_of(row.title);
    st.sliders[i] = slider_create(&r, row.range->min, row.range->max, row.value, &st.dialog->port, nullptr,
                                  title.c_str(), slider_text_fixed2, row.range->step, 1);
  }
}

void close_page(TrackingPageState& st) {
  for (LegacySlider*& s : st.sliders) {
    if (s) slider_dispose(s);
    s = nullptr;
  }
  dispose_dialog_popups(st.dialog);
  ShortPoint& at = preferences_panel_position();
  window_global_origin(st.dialog, &at.h, &at.v);
  tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  st.record = nullptr;
  disable_main_menus(false);
}

}  // namespace

bool measure_tracking_sample(TrackingStrokeMeasure& m, int32_t x, int32_t y, Fixed pressure, int32_t time,
                             Fixed* speed) {
  auto become_previous = [&] {
    m.has_previous = true;
    m.previous_x = x;
    m.previous_y = y;
    m.previous_time = time;
  };
  if (!m.has_previous) {
    become_previous();
    return false;
  }
  if (time == m.previous_time) return false;
  const Fixed v = tbx_fixed_div(fixed_hypot(x - m.previous_x, y - m.previous_y),
                                static_cast<Fixed>(static_cast<uint32_t>(time - m.previous_time) << 16));
  if (v < 0) {
    become_previous();
    return false;
  }
  m.max_speed = std::max(m.max_speed, v);
  m.max_pressure = std::max(m.max_pressure, pressure);
  m.speed_sum += v;
  m.pressure_sum += pressure;
  ++m.count;
  become_previous();
  if (speed) *speed = v;
  return true;
}

TrackingDerivation derive_tracking(const TrackingStrokeMeasure& m) {
  TrackingDerivation d;
  if (m.count < 1) return d;
  const double average_speed = m.speed_sum / m.count;
  const double average_pressure = m.pressure_sum / m.count;
  if (average_speed != m.max_speed && m.max_speed > 0) {
    d.velocity = true;
    d.velocity_scale = m.max_speed;
    d.velocity_power = half_point_power(average_speed, m.max_speed);
  }
  if (average_pressure != m.max_pressure && m.max_pressure > 0) {
    d.pressure = true;
    d.pressure_scale = m.max_pressure;
    d.pressure_power = half_point_power(average_pressure, m.max_pressure);
  }
  return d;
}

int32_t tracking_dab_hue(Fixed speed) {
  const int32_t hue = tbx_fixed_div(speed, kFullHueSpeed) / 257;
  return hue > 255 ? 0 : hue;
}

void draw_tracking_item(TbxDialogPtr dialog, int16_t item) {
  TrackingPageState& st = page();
  if (!dialog || dialog != st.dialog) return;
  tbx_set_current_port(&dialog->port);
  if (item == kTrackingTestArea) {
    erase_and_frame_test_area();
    const ShortRect& r = st.rects[kTrackingTestArea];
    unsigned char prompt[256] = {};
    get_indexed_pstring(prompt, kTrackingPromptList, kTrackingPrompt);
    const int16_t width = tbx_pstr_width(prompt);
    tbx_move_pen_to(static_cast<int16_t>((r.left + r.right - width) / 2), static_cast<int16_t>((r.top + r.bottom - 9) / 2));
    tbx_draw_pstr(prompt);
  } else if (LegacySlider* s = slider_of_item(item)) {
    slider_sync_to_value(s);
  }
}

int16_t brush_tracking_page(BrushTrackingRecord* record) {
  set_cursor_by_id(-1, 0);
  if (!record) return kPreferencesCancel;
  TbxDialogPtr d = new_dialog_centered(kBrushTrackingPageTemplate, nullptr, kTbxInFront);
  if (!d) return kPreferencesCancel;
  TrackingPageState& st = page();
  st.dialog = d;
  st.record = record;
  // Every page of the sequence stands where the previous one stood.
  const ShortPoint& at = preferences_panel_position();
  if (at.h >= 0 && at.v >= 0) move_window_on_screen(d, at.h, at.v);
  clear_dialog_popups(d);
  for (int16_t item = 1; item <= kLastItem; ++item) st.rects[item] = dialog_item_rect(d, item);
  for (int16_t item = kTrackingTestArea; item <= kTrackingPressurePower; ++item)
    install_user_item_proc(d, item, draw_tracking_item);
  install_user_item_proc(d, kFrameItemA, draw_etched_item_frame);
  install_user_item_proc(d, kFrameItemB, draw_etched_item_frame);
  tbx_set_current_port(&d->port);
  create_sliders(st);
  int16_t next_page = kPanelTracking;
  LegacyPopup popup;
  popup_attach(&popup, tbx_selected_resource_file(), d, kBrushTrackingPageTemplate, kTrackingPagePopup, -1,
               kPanelPopupMenu, nullptr, &next_page, nullptr, 1, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);

  bool open = true;
  // What a hit item does; false when it closes the page.
  auto handle_item = [&](int16_t item, const TbxEventRecord& event) {
    switch (item) {
      case kOkItem:
        next_page = kPreferencesOk;
        return false;
      case kCancelItem:
        next_page = kPreferencesCancel;
        return false;
      case kTrackingTestArea:
        if (event.what == kTbxMouseDown) run_test_stroke(event);
        return true;
      case kTrackingVelocityScale:
      case kTrackingVelocityPower:
      case kTrackingPressureScale:
      case kTrackingPressurePower: {
        ShortPoint mouse{};
        tbx_set_current_port(&d->port);
        tbx_mouse_position(&mouse);
        if (LegacySlider* s = slider_of_item(item); s && slider_hit_test(mouse, s)) slider_track_click(s, &mouse);
        return true;
      }
      case kTrackingPagePopup:
        return !(popup_track_click(&popup) && next_page != kPanelTracking);
      default:
        return true;
    }
  };
  // Runs without a display answer the page as they answer the layer's modal dialogs: an answer
  // queued for it is the item the user hits first.
  tbx::ModalAnswer answer;
  if (tbx::take_answer("dialog", kBrushTrackingPageTemplate, tbx::dialog_text(d), &answer))
    open = handle_item(answer.item, TbxEventRecord{});

  TbxEventRecord event{};
  while (open) {
    get_next_event(kTbxEveryEvent, &event);
    if (event.what == kTbxOsEvent || event.what == kTbxUpdateEvent || !tbx_event_is_for_dialog(&event)) {
      open = dispatch_event(&event, d, 0, nullptr);
      tbx_set_current_port(&d->port);
      continue;
    }
    int16_t item = 0;
    bool hit = dialog_key_filter(&event, d, &item);
    if (!hit) {
      TbxDialogPtr which = nullptr;
      hit = tbx_dialog_handle_event(&event, &which, &item) && which == d;
    }
    if (hit) open = handle_item(item, event);
    if (open && event.what == kTbxNullEvent) {
      open = dispatch_event(&event, d, 0, nullptr);
      tbx_set_current_port(&d->port);
    }
  }
  close_page(st);
  return next_page;
}
