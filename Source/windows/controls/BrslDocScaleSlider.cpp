/*
 * Shows and edits the zoom of a document view through a logarithmic slider and a percentage label
 * that becomes a text field. The slider is bound to the view's zoomExponent; dragging it passes
 * through zoom_slider_snap and then zoom_slider_changed, which applies the zoom to the front view.
 * A typed percentage takes the same path by hand in CloseTextField. The drawing goes into the
 * document window's Toolbox port, while the native child window supplies clicks and paint
 * requests. The outer view builds the zoom picture and the slider when attached and forwards keys
 * to the slider, so its calls do nothing useful before that.
 */
#include "windows/controls/BrslDocScaleSlider.h"

#include <cmath>
#include <cstring>

#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/port_scopes.h"
#include "app/dialogs/unit_fields.h"
#include "app/text/pstring_helpers.h"
#include "document/tree/canvas.h"
#include "palettes/palette_text_entry.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/controls/BrslDocButton.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"

namespace {

constexpr int16_t kSmallFont = 4;
constexpr int16_t kSmallFontSize = 9;
constexpr int16_t kTextCursor = 98;
constexpr int16_t kFunctionKey = 16;

// The width of the widest label, "1600%", in the small interface font, measured in the window the
// control draws into: the slider is made while no port is current, and a width taken without a
// port is not that of the small font, which left the slider and the field each sizing the label
// apart (the slider stopping short, the old label showing beside the field).
int16_t label_width(TbxWindowRecord* window) {
  // The length byte is a literal of its own because a hex escape takes in all the hex digits that
  // follow: joined, the digits of 1600 would become part of it.
  static const unsigned char widest[] = "\x05" "1600%";
  PortScope scope(window ? &window->port : nullptr);
  return measure_text_in_font(widest, kSmallFont, kSmallFontSize);
}

// All in the coordinates of the document window's port, the same as the control's rectangle, and
// computed afresh on each use so that nothing goes stale when the control moves.
struct SliderGeometry {
  ShortRect slider;       // given to the LegacySlider
  ShortRect sliderClick;  // where a click goes to the slider
  ShortRect labelClick;   // where a click opens the text field
  ShortRect textView;
  ShortRect textCursor;
};

// An example with left 15, top 0, right 165, bottom 14 and a label 30 wide: the slider spans 19 to
// 122, its click area 15 to 131, the label's click area 126 to 165 and the text view 127 to 161.
// ShortRect takes top, left, bottom, right.
SliderGeometry geometry_of(const LongRect& r, TbxWindowRecord* window) {
  const int16_t w = label_width(window);
  const int16_t L = static_cast<int16_t>(r.left), T = static_cast<int16_t>(r.top);
  const int16_t R = static_cast<int16_t>(r.right), B = static_cast<int16_t>(r.bottom);
  SliderGeometry g;
  g.slider = ShortRect{static_cast<int16_t>(B - 12), static_cast<int16_t>(L + 4), B, static_cast<int16_t>(R - w - 13)};
  g.sliderClick = ShortRect{T, L, B, static_cast<int16_t>(R - w - 4)};
  // Overlaps the slider's click area by 5 pixels; Click tests the slider first, so the shared
  // strip belongs to it.
  g.labelClick = ShortRect{T, static_cast<int16_t>(R - w - 9), B, R};
  g.textView = g.labelClick;
  g.textView.right = static_cast<int16_t>(g.textView.right - 3);
  tbx_inset_rect(&g.textView, 1, 1);
  g.textCursor = ShortRect{T, L, B, R};
  tbx_inset_rect(&g.textCursor, 1, 1);
  g.textCursor.left = static_cast<int16_t>(g.textCursor.right - w - 4);
  return g;
}

TbxWindowRecord* toolbox_window_of(BrslDocWindow* window) { return window ? window->window : nullptr; }

// The percentage shown for a slider value: the largest integer not above 10^((v + 8)/65536) * 100.
double percent_of(int32_t value) { return std::floor(std::pow(10.0, (value + 8) / 65536.0) * 100.0); }

// Fills in the port of the area's window and puts the caller's port back. The fore colour is left
// at 0, not at what it was before. A null area or window means no fill.
void fill_white(BrslEditArea* area, const ShortRect& r) {
  TbxWindowRecord* w = area ? area->GetToolboxWindow() : nullptr;
  if (!w) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&w->port);
  set_fore_color_packed(0xFFFFFF);
  tbx_fill_rect(&r);
  set_fore_color_packed(0);
  tbx_set_current_port(saved);
}

}  // namespace

// One list for the whole program: each RebuildDetents replaces the levels for all sliders.
std::vector<int32_t>& zoom_slider_detents() {
  static std::vector<int32_t> detents;
  return detents;
}

// Relies on the list being in ascending order. With levels -19727, 0 and 19728, a move from -30000
// to 30000 stops at 19728 and the reverse move at -19727. Both comparisons are strict, so a thumb
// resting on a level is free to leave it.
int32_t zoom_slider_snap(int32_t old_value, int32_t new_value) {
  const std::vector<int32_t>& d = zoom_slider_detents();
  if (new_value > old_value) {
    for (auto it = d.rbegin(); it != d.rend(); ++it)
      if (old_value < *it && *it < new_value) return *it;
  } else if (new_value < old_value) {
    for (int32_t v : d)
      if (new_value < v && v < old_value) return v;
  }
  return new_value;
}

// A zoom of 65536 is 100 percent, so value 0 gives 65536 and the minimum, -131072, gives 1
// percent.
int32_t zoom_of_slider_value(int32_t value) {
  return static_cast<int32_t>(std::trunc(std::pow(10.0, value / 65536.0) * 65536.0 + 0.5));
}

// The cut is toward zero after adding a half: twice the size, 131072, gives 19728, while half the
// size, 32768, gives -19727. Going there and back is not exact: 19728 returns as 131071, so zooms
// should not be compared for equality after a round trip.
int32_t slider_value_of_zoom(int32_t zoom) {
  if (zoom <= 0) return kZoomSliderMinimum;
  return static_cast<int32_t>(std::trunc(std::log10(zoom / 65536.0) * 65536.0 + 0.5));
}

// Takes no argument: the value is read from the front view's zoomExponent, which the slider has
// already written when that view is its own. The zoom is set first so that the surround, the
// canvas and the title are all redrawn for the new scale.
int zoom_slider_changed() {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return 0;
  set_view_zoom(zoom_of_slider_value(area->ViewState().zoomExponent), area, true, nullptr);
  area->PaintSurround();
  redraw_canvas_rect(area->GetCanvas(), nullptr, nullptr);
  area->UpdateWindowTitle();
  return 0;
}

void zoom_slider_value_text(int32_t value, unsigned char* out, uint8_t with_percent) {
  // The 8 added in percent_of makes up for the rounding of slider values. At 200 percent the value
  // is 19728, which alone gives 199.998 and would be floored to 199; with the 8 it gives about
  // 200.05 and shows 200.
  format_compact_number(static_cast<float>(percent_of(value)), out, with_percent != 0);
}

// ---- BrslDocSlider -------------------------------------------------------------------------------

BrslDocSlider::BrslDocSlider(const LongRect& r) : BrslDocCustomControl(r), savedClip(tbx_new_region()) {}

BrslDocSlider::~BrslDocSlider() {
  // The field is disposed directly and not through CloseTextField, so a destroyed control neither
  // applies a typed value nor paints.
  if (slider) slider_dispose(slider);
  if (textField) tbx_text_dispose(textField);
  if (savedClip) tbx_free_region(savedClip);
}

BrslEditArea* BrslDocSlider::OwnEditArea() {
  BrslDocWindow* w = GetDocWindow();
  return w ? w->GetEditArea() : nullptr;
}

void BrslDocSlider::Attached() {
  BrslDocCustomControl::Attached();
  BrslDocWindow* w = GetDocWindow();
  BrslEditArea* area = OwnEditArea();
  // The slider then stays null, which is why other methods test it.
  if (!w || !area) return;
  const SliderGeometry g = geometry_of(rect, w->window);
  // The slider is given the address of the view's zoomExponent, so the edit area must outlive it.
  slider = slider_create(&g.slider, kZoomSliderMinimum, kZoomSliderMaximum, &area->ViewState().zoomExponent,
                         w->window ? &w->window->port : nullptr, zoom_slider_changed, "", zoom_slider_value_text,
                         tbx_fixed_ratio(1, 64), 1);
  if (slider) slider->filter_proc = zoom_slider_snap;
  RebuildDetents(area);
}

void BrslDocSlider::RebuildDetents(BrslEditArea* area) {
  std::vector<int32_t>& d = zoom_slider_detents();
  d.clear();
  if (!area) return;
  // The view's order is kept without sorting, and zoom_slider_snap depends on it. Levels must be
  // above zero to have a logarithm.
  for (int32_t z : area->ZoomLevels())
    d.push_back(static_cast<int32_t>(std::trunc(std::log10(z / 65536.0) * 65536.0 + 0.5)));
}

void BrslDocSlider::CloseTextField(BrslEditArea* area, bool commit) {
  if (!textField) return;
  tbx_text_deactivate(textField);
  // The text is copied into a Pascal string before the field is disposed; the length is capped at
  // 255 because it must fit the first byte.
  unsigned char text[256] = {};
  const int16_t n = static_cast<int16_t>(std::min<int32_t>(textField->teLength, 255));
  text[0] = static_cast<unsigned char>(n);
  if (n > 0 && textField->hText && *textField->hText) std::memcpy(text + 1, *textField->hText, n);
  double p = 0;
  const bool parsed = parse_real_in_range(text, &p, 1.0, 0.0, false);  // no limits, no report
  if (commit && parsed && slider) {
    // Percent to slider value: 200 gives log10(2) * 65536 + 0.5, cut to 19728, and 100 gives 0.
    // For 0 or less x is not used, as it could not be converted to an integer.
    const double x = std::log10(p * 0.01);
    // No finite logarithm for 0 or less: the slider's minimum, 1 percent.
    const int32_t v = p > 0 ? static_cast<int32_t>(std::trunc(x * 65536.0 + 0.5)) : kZoomSliderMinimum;
    slider_set_value_silently(slider, v);
    // The zoom is applied here with the same steps as in zoom_slider_changed, and is again read
    // from the front view's variable, not from v.
    if (BrslEditArea* current = current_edit_area(); current && current->GetCanvas()) {
      set_view_zoom(zoom_of_slider_value(current->ViewState().zoomExponent), current, true, nullptr);
      current->PaintSurround();
      redraw_canvas_rect(current->GetCanvas(), nullptr, nullptr);
      current->UpdateWindowTitle();
    }
  }
  tbx_text_dispose(textField);
  // A null textField is what marks the label as closed for keys, painting and the cursor.
  textField = nullptr;
  fill_white(area, rect_from_win32_rect(rect));
}

bool BrslDocSlider::HandleKey(int16_t key, BrslEditArea* area) {
  // While the field is open it takes all character codes but this one, so that they do not act
  // elsewhere as well.
  if (key == kFunctionKey || !textField) return false;
  // Return (13) and Enter (3) apply the percentage and close the field.
  if (key == 13 || key == 3) {
    CloseTextField(area, true);
  } else {
    tbx_text_activate(textField);
    set_fore_color_packed(0);
    tbx_text_key(key, textField);
  }
  Invalidate();
  return true;
}

bool BrslDocSlider::HandleCommandKey(uint32_t message) {
  if (!textField) return false;
  tbx_text_activate(textField);
  set_fore_color_packed(0);
  // The text the field opened with goes along as the undo value. A key that is not taken returns
  // false without a repaint, leaving it to the caller.
  if (!text_field_command_key(textField, message, typedFrom)) return false;
  Invalidate();
  return true;
}

void BrslDocSlider::EndTextEntry(BrslEditArea* area, bool commit) {
  if (!textField) return;
  CloseTextField(area, commit);
  Invalidate();
}

void BrslDocSlider::Click(DocMousePoint* point) {
  if (!point) return;
  // The record's point is relative to the control; adding the rectangle's corner brings it to port
  // coordinates. With top 400, a click 5 pixels down becomes 405.
  const ShortPoint p{static_cast<int16_t>(rect.top + point->window_v), static_cast<int16_t>(rect.left + point->window_h)};
  const SliderGeometry g = geometry_of(rect, toolbox_window_of(GetDocWindow()));
  BrslDocWindow* w = GetDocWindow();
  BrslEditArea* area = OwnEditArea();
  if (tbx_point_in_rect(p, &g.sliderClick)) {
    // A click on the slider drops what was typed.
    if (textField) CloseTextField(area, false);
    if (slider) {
      ShortPoint at = p;
      // Tracking works in the current port, so the document window's must be set before it starts.
      if (w && w->window) tbx_set_current_port(&w->window->port);
      slider_track_click(slider, &at);
    }
  } else {
    // A click beside the slider ends any entry in a palette's field before this one may open.
    end_palette_text_entry();
    if (tbx_point_in_rect(p, &g.labelClick) && w && w->window) {
      tbx_set_current_port(&w->window->port);
      tbx_set_text_font(kSmallFont);
      tbx_set_text_size(kSmallFontSize);
      // With the field already open, the click only places the caret; the text typed so far stays.
      if (textField) {
        tbx_text_activate(textField);
        tbx_text_click(p, false, textField);
        tbx_text_update(&textField->viewRect, textField);
      } else if ((textField = tbx_text_new(&g.labelClick, &g.textView))) {
        TbxTextStyle style;
        int16_t line_height = 0, ascent = 0;
        tbx_text_get_style(0, &style, &line_height, &ascent, textField);
        style.font = kSmallFont;
        style.size = kSmallFontSize;
        tbx_text_set_style(kTbxStyleFont | kTbxStyleSize, &style, true, textField);
        tbx_text_set_alignment(kTbxTextJustCenter, textField);
        // Without an edit area the field opens with value 0, which is 100.
        const int32_t value = area ? area->ViewState().zoomExponent : 0;
        unsigned char shown[256] = {};
        format_compact_number(static_cast<float>(percent_of(value)), shown, false);
        std::string text(reinterpret_cast<char*>(shown + 1), shown[0]);
        // Drops padding blanks. If the text were all blanks, the search would return npos and the
        // erase would empty it.
        text.erase(0, text.find_first_not_of(' '));
        tbx_text_set_text(text.data(), static_cast<int32_t>(text.size()), textField);
        typedFrom = text;
        fill_white(area, g.labelClick);
        tbx_text_update(&g.textView, textField);
        // The whole number is selected, so the first character typed replaces it.
        tbx_text_set_selection(0, static_cast<int32_t>(text.size()), textField);
        tbx_text_activate(textField);
        // The pointer already lies over the new field, so the cursor is updated now and not at the
        // next mouse move.
        AdjustCursor(point);
      }
    }
  }
  Invalidate();
}

void BrslDocSlider::Paint() {
  // This pair draws nothing. It validates the native window, which would otherwise keep getting
  // WM_PAINT; the real drawing follows in the document window's port.
  if (native) {
    PAINTSTRUCT ps;
    BeginPaint(native, &ps);
    EndPaint(native, &ps);
  }
  BrslDocWindow* w = GetDocWindow();
  if (!w || !w->window) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&w->window->port);
  // The clip region and the port belong to the whole document window and are both put back at the
  // end, or later drawing there would be cut to this control.
  tbx_get_clip_region(savedClip);
  const ShortRect r = rect_from_win32_rect(rect);
  tbx_clip_rect(&r);
  tbx_erase_rect(&r);
  if (textField) {
    // The field stands where the label was. The slider writes its label in its own font, wider
    // than the small one the field is measured in, so it is kept left of the field's area.
    ShortRect slider_only = r;
    slider_only.right = geometry_of(rect, w->window).labelClick.left;
    tbx_clip_rect(&slider_only);
  }
  slider_sync_to_value(slider);
  if (textField) {
    // The clip widens again for the text, which lies outside the slider's part. Drawing it after
    // the slider keeps it on top.
    tbx_clip_rect(&r);
    tbx_text_update(&textField->viewRect, textField);
  }
  tbx_set_clip_region(savedClip);
  tbx_set_current_port(saved);
}

void BrslDocSlider::AdjustCursor(DocMousePoint* point) {
  if (!point) return;
  const ShortPoint p{static_cast<int16_t>(rect.top + point->window_v), static_cast<int16_t>(rect.left + point->window_h)};
  const SliderGeometry g = geometry_of(rect, toolbox_window_of(GetDocWindow()));
  // Without an open field the label gets the id -1 too, even though a click there would open one.
  set_cursor_by_id(textField && tbx_point_in_rect(p, &g.textCursor) ? kTextCursor : -1, false);
}

void BrslDocSlider::RectChanged() {
  // The field's rectangles were set for the old position, so it is closed and its text dropped.
  if (textField) {
    CloseTextField(OwnEditArea(), false);
    Invalidate();
  }
  if (slider) {
    // Brings the frame to 5 pixels right of the control's left edge and 4 above its bottom. With
    // the frame at 20 and the control moved to 35, dh is 20 and the frame lands at 40; a second
    // call then gives 0. Frame, track and thumb shift together, so the thumb keeps its place on
    // the track.
    const int16_t dh = static_cast<int16_t>(rect.left - slider->frame_rect.left + 5);
    const int16_t dv = static_cast<int16_t>(rect.bottom - slider->frame_rect.bottom - 4);
    tbx_offset_rect(&slider->frame_rect, dh, dv);
    tbx_offset_rect(&slider->track_rect, dh, dv);
    tbx_offset_rect(&slider->thumb_rect, dh, dv);
    slider->track_width = static_cast<int16_t>(slider->track_rect.right - slider->track_rect.left);
  }
  BrslDocCustomControl::RectChanged();
}

// ---- BrslDocScaleSlider --------------------------------------------------------------------------

BrslDocScaleSlider::BrslDocScaleSlider(const LongRect& r) : BrslView(r) { SetHelpId(9); }

void BrslDocScaleSlider::Attached() {
  // A 13 by 13 pixel picture, set in by 1; the slider starts at 15 and takes the rest of the
  // width. It is a plain BrslDocButton with an empty UpdateState, so it keeps picture 0.
  auto* picture = new BrslDocButton(LongRect{rect.left + 1, rect.top + 1, rect.left + 14, rect.top + 14});
  picture->SetPictureId(0, 26);
  picture->SetPicture(0);
  AddChild(picture);
  slider = new BrslDocSlider(LongRect{rect.left + 15, rect.top, rect.right, rect.bottom});
  AddChild(slider);
}

LegacySlider* BrslDocScaleSlider::GetZoomSlider() { return slider ? slider->GetLegacySlider() : nullptr; }

void BrslDocScaleSlider::EndTextEntry(BrslEditArea* area) {
  // Ending the entry from outside applies what was typed, unlike a click on the slider or a move
  // of the control, which drop it.
  if (slider) slider->EndTextEntry(area, true);
}

bool BrslDocScaleSlider::HandleKey(int16_t key, BrslEditArea* area) {
  return slider ? slider->HandleKey(key, area) : false;
}

bool BrslDocScaleSlider::HandleCommandKey(uint32_t message) {
  return slider ? slider->HandleCommandKey(message) : false;
}
