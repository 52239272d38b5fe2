// The equalize options: the luminance histogram of the image under the layer with a black and a
// white marker dragged along its foot, the two points as percentages, and the brightness slider.
// Every finished change renders the layer again.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/text/string_lists.h"
#include "plugins/integrated/equalize_layer.h"
#include "plugins/integrated/plugin_dialog_position.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_globals.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"

namespace Equalize {

namespace {

enum : int16_t {
  kOkItem = 1,
  kRestoreItem = 2,
  kHistogramItem = 3,
  kSliderItem = 4,
  kBlackTextItem = 5,
  kWhiteTextItem = 6,
  kCancelItem = 10,
};

constexpr int16_t kDragCursor = 2;
constexpr int16_t kMarkerStrip = 8;
constexpr int32_t kHistogramBytes = 1024;

// Reset at the start of each run. record points into the handle passed to RunOptionsDialog and
// stays in native order while the dialog runs. The shown values are the points now in the text
// items, -1 before the first drawing; the start values are what Restore and Cancel return to.
struct DialogState {
  TbxDialogPtr dialog = nullptr;
  LegacySlider* slider = nullptr;
  cruiser_plugin* layer = nullptr;
  EqualizeParams* record = nullptr;
  ShortRect area{};
  void* black_text = nullptr;
  void* white_text = nullptr;
  int16_t shown_black = -1, shown_white = -1;
  int16_t start_black = 0, start_white = 255;
  int32_t start_brightness = 0x8000;
  bool changed = false;
};

DialogState& dialog_state() {
  static DialogState state;
  return state;
}

void set_grey(bool fore, uint16_t value) {
  const RgbColor16 c{value, value, value};
  if (fore)
    tbx_set_fore_color(&c);
  else
    tbx_set_back_color(&c);
}

void show_busy() {
  TbxHandle cursor = frame().busy_cursor;
  if (cursor && *cursor) tbx_set_cursor(reinterpret_cast<const TbxCursor*>(*cursor));
}

// Renders from the live LevelsState and not from the record, so a caller has to update the state
// first.
void rerender() {
  DialogState& st = dialog_state();
  show_busy();
  RenderFloater(st.layer);
  frame().suites.floater->kmwUpdateFloater(st.layer, nullptr);
  tbx_show_arrow_cursor();
}

// The scale runs opposite to the level: 0 reads 100.0% and 255 reads 0.0%, while 128 gives 127 *
// 1000 / 255 = 498, or 49.8%.
void point_text(int16_t point, unsigned char* out) { FormatPercentTenths((255 - point) * 1000 / 255, out); }

// The stepped arrow under a level's column, pointing up at it.
TbxRgnHandle marker_region(int16_t x0, int16_t y0) {
  // The steps are 1, 3 and 5 pixels wide, centred on x0, and 8 pixels high together. The caller
  // frees the returned region.
  TbxRgnHandle region = tbx_new_region();
  TbxRgnHandle part = tbx_new_region();
  const ShortRect steps[3] = {{y0, x0, static_cast<int16_t>(y0 + 2), static_cast<int16_t>(x0 + 1)},
                              {static_cast<int16_t>(y0 + 2), static_cast<int16_t>(x0 - 1), static_cast<int16_t>(y0 + 5),
                               static_cast<int16_t>(x0 + 2)},
                              {static_cast<int16_t>(y0 + 5), static_cast<int16_t>(x0 - 2), static_cast<int16_t>(y0 + 8),
                               static_cast<int16_t>(x0 + 3)}};
  for (const ShortRect& r : steps) {
    tbx_rect_region(part, &r);
    tbx_union_region(region, part, region);
  }
  tbx_free_region(part);
  return region;
}

void DrawPointMarkers(TbxDialogPtr dialog, const ShortRect& area) {
  DialogState& st = dialog_state();
  LevelsState& s = levels_state();
  unsigned char text[8];
  if (s.black != st.shown_black && st.black_text) {
    tbx_set_text_font(0);
    tbx_set_text_size(0);
    point_text(s.black, text);
    tbx_set_item_text(st.black_text, text);
    st.shown_black = s.black;
  }
  if (s.white != st.shown_white && st.white_text) {
    tbx_set_text_font(0);
    tbx_set_text_size(0);
    point_text(s.white, text);
    tbx_set_item_text(st.white_text, text);
    st.shown_white = s.white;
  }
  tbx_set_current_port(&dialog->port);
  const int16_t y0 = static_cast<int16_t>(area.bottom - 9);
  // Level 0 stands one pixel inside the item's left edge, at one pixel a level. drag_marker and
  // the histogram bars use the same offset, so the three must change together.
  TbxRgnHandle black = marker_region(static_cast<int16_t>(area.left + 1 + s.black), y0);
  set_grey(true, 0);
  tbx_fill_region(black);
  tbx_free_region(black);
  // Drawn after the black marker, so it lies on top where the two overlap.
  TbxRgnHandle white = marker_region(static_cast<int16_t>(area.left + 1 + s.white), y0);
  set_grey(true, 0xFFFF);
  tbx_fill_region(white);
  set_grey(true, 0);
  tbx_frame_region(white);
  tbx_free_region(white);
}

void DrawDialogItem(TbxDialogPtr dialog, int16_t item) {
  DialogState& st = dialog_state();
  LevelsState& s = levels_state();
  if (!st.dialog || dialog != st.dialog) return;
  if (item == kSliderItem) {
    slider_sync_to_value(st.slider);
    return;
  }
  if (item != kHistogramItem) return;
  RgbColor16 back{};
  tbx_get_back_color(&back);
  set_grey(true, 0);
  set_grey(false, 0xFFFF);
  ShortRect box = st.area;
  box.bottom = static_cast<int16_t>(box.bottom - kMarkerStrip);
  tbx_erase_rect(&box);
  tbx_frame_rect(&box);
  const ShortRect inner{static_cast<int16_t>(box.top + 1), static_cast<int16_t>(box.left + 1),
                        static_cast<int16_t>(box.bottom - 1), static_cast<int16_t>(box.right - 1)};
  const int32_t height = inner.bottom - inner.top - 5;
  uint32_t most = 0;
  for (int i = 0; s.histogram && i < 256; ++i) most = std::max(most, s.histogram[i]);
  // An empty histogram draws no bars.
  for (int i = 0; s.histogram && most > 0 && i < 256; ++i) {
    // Scales each count to the largest in 16.16 fixed point: a count half as large gives 0x8000,
    // and with a height of 100 a bar of 50 pixels. Bars that come down to 0 are left out.
    const int32_t h = (tbx_fixed_div(static_cast<Fixed>(s.histogram[i]), static_cast<Fixed>(most)) * height) >> 16;
    if (h <= 0) continue;
    tbx_move_pen_to(static_cast<int16_t>(inner.left + i), static_cast<int16_t>(inner.bottom - 1));
    tbx_draw_line_to(static_cast<int16_t>(inner.left + i), static_cast<int16_t>(inner.bottom - h));
  }
  tbx_set_back_color(&back);
  DrawPointMarkers(dialog, st.area);
}

// Widened by the two pixels a marker extends to each side of its column, so that one at level 0 is
// erased whole.
ShortRect strip_to_erase(const ShortRect& area) {
  return ShortRect{static_cast<int16_t>(area.bottom - kMarkerStrip), static_cast<int16_t>(area.left + 1 - 2),
                   area.bottom, static_cast<int16_t>(area.right - 1 + 2)};
}

// Changes the points in LevelsState alone. RunOptionsDialog compares them with the record
// afterwards, so the layer is rendered once per drag and not at each step.
void drag_marker(const TbxEventRecord& event) {
  DialogState& st = dialog_state();
  LevelsState& s = levels_state();
  tbx_set_current_port(&st.dialog->port);
  ShortPoint click = event.where;
  tbx_screen_to_port_point(&click);
  const ShortRect erase = strip_to_erase(st.area);
  if (s.drag_cursor && *s.drag_cursor) tbx_set_cursor(reinterpret_cast<const TbxCursor*>(*s.drag_cursor));
  int16_t level = static_cast<int16_t>(click.h - (st.area.left + 1));
  // The nearer marker is taken, and at equal distance the white one. With points 40 and 200, a
  // click at level 100 is 60 from black and 100 from white, so it moves black.
  const bool black = std::abs(level - s.black) < std::abs(level - s.white);
  for (;;) {
    ShortPoint at{};
    int16_t result = 0;
    if (wait_for_mouse_change(nullptr, &at, &result) != 0 || result == 2) break;
    level = static_cast<int16_t>(at.h - (st.area.left + 1));
    if (black) {
      // The dragged point cannot meet or cross the other: with white at 200, dragging black to 250
      // leaves it at 199, and white stops one level above black in the same way.
      s.black = std::max<int16_t>(level, 0);
      if (s.black >= s.white) s.black = static_cast<int16_t>(s.white - 1);
    } else {
      s.white = level <= s.black ? static_cast<int16_t>(s.black + 1) : std::min<int16_t>(level, 255);
    }
    tbx_erase_rect(&erase);
    DrawPointMarkers(st.dialog, st.area);
  }
}

// Both pointers end up null, so the next run allocates afresh and a repeated call does nothing.
void release_blocks() {
  LevelsState& s = levels_state();
  FreeToneTables();
  if (s.histogram) frame().suites.block->kmwDisposeBlock(s.histogram);
  s.histogram = nullptr;
}

void note_position() {
  DialogState& st = dialog_state();
  if (note_dialog_position(st.dialog, *st.record)) st.changed = true;
}

// The slider goes before the dialog, because it was created on the dialog's port. The points in
// LevelsState and the record pointer survive, and the OK branch uses them after this call.
void close_dialog() {
  DialogState& st = dialog_state();
  slider_dispose(st.slider);
  st.slider = nullptr;
  tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  release_blocks();
  frame().suites.user->kmwEndModal();
}

// Writes each start value to the state and the record together, so the event loop's change tests
// see no difference. The thumb is read back after slider_set_value, which has to come first.
void back_to_start() {
  DialogState& st = dialog_state();
  LevelsState& s = levels_state();
  s.black = st.record->blackPoint = st.start_black;
  s.white = st.record->whitePoint = st.start_white;
  s.brightness = st.record->brightness = st.start_brightness;
  slider_set_value(st.slider, st.start_brightness, 0);
  s.thumb = st.record->brightnessThumb = st.slider->thumb_pos;
}

}  // namespace

// Edits the record in place and returns true if there is a change to keep, with the outcome in
// status. From the first swap on the record is in native order, so each later return swaps it
// back. created marks a layer that OnMenuHit has just made: it opens with the automatic points and
// counts as changed from the start.
bool RunOptionsDialog(cruiser_plugin* layer, TbxHandle handle, bool created, int32_t* status) {
  DialogState& st = dialog_state();
  LevelsState& s = levels_state();
  if (!handle || !*handle) {
    *status = kPluginErrorParameter;
    return false;
  }
  st = DialogState{};
  st.layer = layer;
  st.record = reinterpret_cast<EqualizeParams*>(*handle);
  SwapParams(st.record);
  show_busy();
  if (const int32_t result = LoadParams(*st.record)) {
    SwapParams(st.record);
    *status = result;
    return false;
  }
  *status = 0;
  if (!s.histogram) {
    void* block = nullptr;
    if (frame().suites.block->kmwAllocateBlock(kHistogramBytes, &block) != 0) {
      FreeToneTables();
      SwapParams(st.record);
      *status = kPluginErrorMemory;
      return false;
    }
    s.histogram = static_cast<uint32_t*>(block);
  }
  CountHistogram(layer, s.histogram);
  // The automatic points go to the state only; the record keeps its own, and those become the
  // start values. Restore on a new layer therefore gives the record's points, not the automatic
  // ones.
  AutomaticPoints(s.histogram, s.black, s.white);
  st.start_black = st.record->blackPoint;
  st.start_white = st.record->whitePoint;
  st.start_brightness = st.record->brightness;
  if (!created) {
    s.black = st.record->blackPoint;
    s.white = st.record->whitePoint;
  }
  st.dialog = tbx_new_dialog(kResourceId, nullptr, kTbxInFront);
  if (!st.dialog) {
    release_blocks();
    SwapParams(st.record);
    *status = kPluginErrorMemory;
    return false;
  }
  TbxDialogPtr d = st.dialog;
  tbx_set_current_port(&d->port);
  // A new layer's record holds just the default place, so its window stays where it was created.
  if (!created) move_window_on_screen(d, st.record->dialogLeft, st.record->dialogTop);
  s.drag_cursor = tbx_get_cursor(kDragCursor);
  if (!s.drag_cursor) {
    alert_message_text(kNoCursorMessage);
    tbx_exit_program();
  }
  st.black_text = dialog_item_handle(d, kBlackTextItem);
  st.white_text = dialog_item_handle(d, kWhiteTextItem);
  st.area = dialog_item_rect(d, kHistogramItem);
  install_user_item_proc(d, kHistogramItem, DrawDialogItem);
  install_user_item_proc(d, kSliderItem, DrawDialogItem);
  unsigned char title[256] = {0};
  get_indexed_pstring(title, kResourceId, kSliderTitleItem);
  const std::string title_text(reinterpret_cast<const char*>(title + 1), title[0]);
  // Room for the title left of the well and the percentage right of it.
  const ShortRect slider_at = slider_well_rect(d, kSliderItem, kResourceId, {kSliderTitleItem});
  // The slider gets the address of s.brightness, so the event loop finds a change by comparing the
  // state with the record.
  st.slider = slider_create(&slider_at, 0, 0x10000, &s.brightness, &d->port, nullptr, title_text.c_str(), FormatPercent,
                            256, 1);
  if (!st.slider) {
    close_dialog();
    SwapParams(st.record);
    *status = kPluginErrorMemory;
    return false;
  }
  // BuildCurve scales the thumb by this length, so it has to match the slider before the first
  // render.
  s.track_length = st.slider->track_width;
  st.shown_black = st.shown_white = -1;
  DrawPointMarkers(d, st.area);
  // A stored thumb position may belong to a track of another width, so it is taken again from the
  // slider.
  s.thumb = st.record->brightnessThumb = st.slider->thumb_pos;
  rerender();
  st.changed = created;
  frame().suites.user->kmwBeginModal(0);
  tbx_show_arrow_cursor();
  tbx_show_window(d);
  draw_default_button_ring(d);

  TbxEventRecord event{};
  for (;;) {
    const int16_t item = next_options_dialog_item(frame().suites.user, d, kOkItem, kCancelItem, &event);
    switch (item) {
      case kOkItem:
        // This needs the open window, so it comes before close_dialog.
        note_position();
        close_dialog();
        // A new layer's automatic points may so far be in the state alone, so they are copied even
        // when nothing was dragged.
        st.record->blackPoint = s.black;
        st.record->whitePoint = s.white;
        st.record->brightness = s.brightness;
        st.record->brightnessThumb = s.thumb;
        SwapParams(st.record);
        *status = 0;
        return st.changed;
      case kRestoreItem:
        back_to_start();
        st.area = dialog_item_rect(d, kHistogramItem);
        {
          // The old markers are wiped first, since DrawPointMarkers erases nothing itself.
          const ShortRect erase = strip_to_erase(st.area);
          tbx_set_current_port(&d->port);
          tbx_erase_rect(&erase);
        }
        DrawPointMarkers(d, st.area);
        rerender();
        st.changed = true;
        break;
      case kHistogramItem:
        drag_marker(event);
        if (s.black != st.record->blackPoint || s.white != st.record->whitePoint) {
          st.record->blackPoint = s.black;
          st.record->whitePoint = s.white;
          rerender();
          st.changed = true;
        }
        break;
      case kSliderItem:
        track_slider_under_pointer(d, st.slider);
        // A click that leaves the value alone renders nothing. The thumb is copied before the
        // render, since the curve is built from it and not from the brightness.
        if (s.brightness != st.record->brightness) {
          st.record->brightness = s.brightness;
          s.thumb = st.record->brightnessThumb = st.slider->thumb_pos;
          rerender();
          st.changed = true;
        }
        break;
      case kCancelItem: {
        // The window's place goes into the record on Cancel as well, read while the window still
        // exists.
        int16_t h = 0, v = 0;
        window_global_origin(d, &h, &v);
        st.record->dialogLeft = h;
        st.record->dialogTop = v;
        // A new layer needs no way back here, because kPluginStopped makes OnMenuHit undo its
        // creation. An existing one is rendered with its start values before close_dialog frees
        // the tables; after that RenderFloater would do nothing.
        if (!created) {
          back_to_start();
          rerender();
        }
        close_dialog();
        SwapParams(st.record);
        *status = kPluginStopped;
        return false;
      }
      default:
        break;
    }
  }
}

}  // namespace Equalize
