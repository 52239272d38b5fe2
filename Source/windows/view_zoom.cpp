/*
 * Sets the zoom of a document view and brings the layout, scroll bars, level index, title and
 * menus into step with it. The level index, the fit and the zoom commands each arrive at a 16.16
 * factor (0x10000 is 100 percent) and hand it to set_view_zoom, which passes it through the
 * slider, lays the view out and then searches for the matching level. The index is one static
 * value for the whole program and follows the front edit area, even when another area was zoomed.
 */
#include "windows/view_zoom.h"

#include <algorithm>
#include <cmath>

#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "commands/control_binding.h"
#include "commands/document_menus.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "palettes/popup_object.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "TbxWindowRecord.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/controls/BrslDocScaleSlider.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/view_toggles.h"

namespace {

struct Ratio {
  int16_t numerator;
  int16_t denominator;
};
// The position in this table is the level index itself, so the order is fixed: kActualPixelsLevel
// (7) must stay 1/1 and kNoDocumentZoomLevel (11) must stay 5/1.
constexpr Ratio kLevels[kZoomLevelCount] = {{1, 20}, {1, 10}, {1, 4}, {1, 3}, {1, 2},  {2, 3},  {3, 4},  {1, 1}, {3, 2},
                                            {2, 1},  {4, 1},  {5, 1}, {6, 1}, {8, 1}, {10, 1}, {12, 1}, {16, 1}};

// The control that shows the brush's dab at the view's zoom.
constexpr int16_t kBrushDabPreviewControl = 23;

int16_t& level_index() {
  static int16_t index = kNoDocumentZoomLevel;
  return index;
}

// A zoom just above one half is taken as exactly one half.
int32_t snapped(int32_t zoom) { return zoom >= 0x8001 && zoom <= 0x800F ? 0x8000 : zoom; }

// The level search, in single precision, for the front edit area.
void search_level() {
  BrslEditArea* front = current_edit_area();
  if (!front || !front->GetCanvas()) {
    level_index() = kNoDocumentZoomLevel;
    return;
  }
  const float zoom = static_cast<float>(front->ViewState().zoom) / 65536.0f;
  // i + 7 runs over the levels 0 to 16. The tolerance absorbs the rounding of the slider's
  // logarithm; the closest levels lie 0.05 apart, so at most one can match. Without a match the
  // index and its controls keep their last value.
  for (int16_t i = -7; i <= 9; ++i) {
    const float factor = static_cast<float>(zoom_level(static_cast<int16_t>(i + 7))) / 65536.0f;
    if (std::fabs(zoom - factor) < 0.0005f) {
      level_index() = static_cast<int16_t>(i + 7);
      set_bound_controls_short(kZoomFactorControl, level_index(), false);
      break;
    }
  }
  if (TbxWindowRecord* w = front->GetToolboxWindow()) tbx_set_current_port(&w->port);
}

}  // namespace

// The index must be 0 to 16, as it is not checked here. Whole levels are exact products, such as 5
// * 0x10000 for level 11; the others are rounded by the fixed-point division.
int32_t zoom_level(int16_t index) {
  const Ratio& r = kLevels[index];
  return r.denominator == 1 ? r.numerator * 0x10000 : tbx_fixed_ratio(r.numerator, r.denominator);
}

int16_t zoom_level_index() { return level_index(); }

void set_zoom_level_index(int16_t index) { level_index() = index; }

void update_zoom_level_index() { search_level(); }

void zoom_to_level_index() {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return;
  const int16_t i = level_index();
  const int32_t factor = (i >= 0 && i < kZoomLevelCount) ? zoom_level(i) : 0x10000;
  // An exact comparison, unlike the search's: a zoom that only came within the tolerance of its
  // level is set again.
  if (area->ViewState().zoom == factor) return;
  set_view_zoom(factor, area, false, nullptr);
}

void sync_zoom_level_popup(LegacyPopup* popup) {
  if (!popup || !popup->value_ptr) return;
  *popup->value_ptr = static_cast<int16_t>(level_index() + 1);
  popup_sync_marks(popup, 1);
}

void register_zoom_level_popup() { register_popup_preparation("Zoom Factor", sync_zoom_level_popup); }

void set_view_zoom(int32_t zoom, BrslEditArea* area, bool redraw, const int32_t* centre) {
  if (!area || !area->GetCanvas()) return;
  TbxWindowRecord* w = area->GetToolboxWindow();
  if (w) {
    tbx_set_current_port(&w->port);
    tbx_clip_rect(&w->port.portRect);
  }
  CanvasViewState& s = area->ViewState();
  // The whole pixels become 16.16, so each coordinate must stay within -32768 to 32767.
  if (centre) s.docCentre = FixedPoint{centre[0] * 65536, centre[1] * 65536};
  s.zoom = zoom;
  if (LegacySlider* slider = area->GetZoomSlider()) {
    // The slider's range limits the zoom: every zoom passes once through its logarithm.
    // The redraw flag decides whether the slider repaints now; the thumb's stops (the filter)
    // are for dragging, never for a zoom set here.
    if (redraw)
      slider_set_value(slider, slider_value_of_zoom(zoom), 0);
    else
      slider_set_value_silently(slider, slider_value_of_zoom(zoom));
    // Read back from the exponent rather than from the argument, so the slider has to be set
    // first. The result can differ from the requested zoom by rounding or by the slider's range.
    s.zoom = zoom_of_slider_value(s.zoomExponent);
  }
  // Has to follow the slider's round trip, which can return 0x8003 for a requested 0x8000; the
  // snap makes that 0x8000 again. Values below one half are left alone.
  s.zoom = snapped(s.zoom);
  BrslDocWindow* doc = area->GetDocWindow();
  // Not repainted now is not left stale: the zoom box shows the new zoom with the window's next
  // update, not whenever something else happens to repaint it.
  if (!redraw && doc && doc->scaleSlider && doc->scaleSlider->slider) doc->scaleSlider->slider->Invalidate();
  // The layout, the refresh and the level search below use the view's zoom, so it must be final by
  // this point.
  if (doc) doc->LayoutEditArea();
  area->RefreshView();
  if (doc) doc->UpdateScrollBars();
  redraw_bound_controls(kBrushDabPreviewControl, false);
  erase_current_brush_ghost();
  search_level();
  area->GetCanvas()->update_window_title();
  rebuild_document_menus();
  update_menu_state();
}

void rotated_canvas_extent(int32_t* out_width, int32_t* out_height) {
  int32_t w = 0, h = 0;
  if (BrslEditArea* area = current_edit_area(); area && area->GetCanvas()) {
    const canvas* c = area->GetCanvas();
    const int32_t* m = area->ViewState().rotation;
    const int32_t cw = c->width * 0x10000, ch = c->height * 0x10000;
    // The four corners (0,0), (0,h), (w,0) and (w,h) are turned by the 2 by 2 matrix. Their
    // bounding box is the extent: a quarter turn of 1200 by 900 gives 900 by 1200.
    const int32_t xs[4] = {0, 0, cw, cw}, ys[4] = {0, ch, 0, ch};
    int32_t min_x = INT32_MAX, max_x = INT32_MIN, min_y = INT32_MAX, max_y = INT32_MIN;
    for (int i = 0; i < 4; ++i) {
      const int32_t x = tbx_fixed_mul(xs[i], m[0]) + tbx_fixed_mul(ys[i], m[1]);
      const int32_t y = tbx_fixed_mul(xs[i], m[2]) + tbx_fixed_mul(ys[i], m[3]);
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
    // The difference is taken in 64 bits because the two ends may lie further apart than 32 bits
    // hold. Adding 0xFFFF rounds up, so 100.25 pixels give 101.
    w = static_cast<int32_t>((static_cast<int64_t>(max_x) - min_x + 0xFFFF) >> 16);
    h = static_cast<int32_t>((static_cast<int64_t>(max_y) - min_y + 0xFFFF) >> 16);
  }
  if (out_width) *out_width = w;
  if (out_height) *out_height = h;
}

// The image's extent comes from the front edit area but the rulers from the one passed in, so both
// must be the same area for a meaningful scale.
float fit_scale(BrslEditArea* area, const ShortRect& content) {
  int32_t w = 0, h = 0;
  rotated_canvas_extent(&w, &h);
  if (w <= 0 || h <= 0) return 0.0f;
  // The rulers take their width; the image is centred on a whole pixel of the room left beside
  // them, so an odd room gives up its last row or column too.
  const ShortRect& v = area->ViewRect();
  ShortRect room;
  edit_area_content_rect(area, room);
  const auto ruler_room = [](int16_t view_lo, int16_t view_hi, int16_t lo, int16_t hi) {
    // An edge that has not moved means no ruler and no loss. Otherwise the usable room is cut to
    // an even size: a view of 0 to 600 with room from 21 has 579 left, uses 578 and loses 22.
    return lo == view_lo ? 0 : (view_hi - view_lo) - 2 * ((hi - lo) / 2);
  };
  const int32_t ruler_v = ruler_room(v.top, v.bottom, room.top, room.bottom);
  const int32_t ruler_h = ruler_room(v.left, v.right, room.left, room.right);
  // The tighter direction decides: 600 free pixels for 1200 and 800 for 1000 give 0.5, not 0.8. A
  // window smaller than its bars and rulers gives a negative result.
  return std::min(static_cast<float>(content.bottom - content.top - horizontal_scroll_bar_height() - ruler_v) / h,
                  static_cast<float>(content.right - content.left - vertical_scroll_bar_width() - ruler_h) / w);
}

void zoom_to_fit(bool allow_enlarge) {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return;
  ShortRect content{};
  if (TbxWindowRecord* w = area->GetToolboxWindow()) tbx_window_screen_rect(w, kTbxContentRect, &content);
  float scale = fit_scale(area, content);
  // Covers an empty image as well as a window with no room left, including the zero rectangle that
  // remains when the area has no window.
  if (scale <= 0.0f) return;
  if (!allow_enlarge) scale = std::min(scale, 1.0f);
  // Adding 0.5 before the cut rounds to the nearest 16.16 step.
  set_view_zoom(static_cast<int32_t>(std::trunc(scale * 65536.0f + 0.5f)), area, false, nullptr);
  BrslDocWindow* doc = area->GetDocWindow();
  HWND native = doc ? doc->NativeWindow() : nullptr;
  // A full-screen or maximized window keeps its present centre; in other windows the image is
  // centred.
  if (!full_screen_flag() && !(native && IsZoomed(native))) {
    canvas* c = area->GetCanvas();
    // 0x8000 is one half in 16.16, so a width of 1200 gives 600.0. The layout is repeated below
    // because set_view_zoom made its own with the old centre.
    area->ViewState().docCentre = FixedPoint{c->width * 0x8000, c->height * 0x8000};
    if (doc) doc->LayoutEditArea();
    area->RefreshView();
    if (doc) doc->UpdateScrollBars();
  }
  area->Invalidate();
}

void end_scale_slider_entry() {
  BrslEditArea* area = current_edit_area();
  if (BrslDocScaleSlider* slider = area ? area->GetScaleSlider() : nullptr) slider->EndTextEntry(area);
}

void zoom_in_command() {
  if (BrslEditArea* area = current_edit_area()) set_view_zoom(area->NextZoomStep(true), area, true, nullptr);
}

void zoom_out_command() {
  if (BrslEditArea* area = current_edit_area()) set_view_zoom(area->NextZoomStep(false), area, true, nullptr);
}

void zoom_to_actual_pixels_command() {
  if (BrslEditArea* area = current_edit_area()) set_view_zoom(0x10000, area, false, nullptr);
}
