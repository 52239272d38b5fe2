/*
 * Fits a legacy slider between an optional icon and title at the left and its value text at the
 * right. The constructor centres a track in the frame, Attached narrows it by the measured widths
 * and creates the legacy slider from what is left. Both work on the number linkedValue points to,
 * so Click can tell a real change by comparing it before and after tracking. Moves and resizes are
 * applied to the view's track and to the legacy slider's own rectangles alike. Two derived sliders
 * bind this to brush size and document zoom, both on logarithmic scales.
 */
#include "RarozOda/views/BLSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/values/fixed_math.h"
#include "brushes/brush_size.h"
#include "brushes/controls/slider_value_texts.h"
#include "commands/control_binding.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/controls/BrslDocScaleSlider.h"

namespace {

constexpr int16_t kLabelStyle = 6;
constexpr int16_t kTrackHeight = 14;
constexpr uint32_t kPictureType = fourcc("PIKT");
constexpr int16_t kBrushSizeControl = 80;
constexpr int16_t kBrushSizeIcon = 800;
constexpr int16_t kScaleIcon = 801;
constexpr int32_t kBrushSizeMaximum = 433848;  // ln 750
// Base-ten exponents in 16.16: -39321 / 65536 is -0.6, and ten to that power is about 0.25; 59179
// / 65536 is about 0.903, which gives about 8.0.
constexpr int32_t kScaleMinimum = -39321;      // about 25 %
constexpr int32_t kScaleMaximum = 59179;       // about 800 %

// A null handle, or one whose block is gone, gives an empty rectangle, so callers simply get a
// width and height of 0.
ShortRect picture_bounds(TbxHandle picture) {
  return picture != nullptr && *picture != nullptr ? reinterpret_cast<const AlphaPictureHeader*>(*picture)->bounds
                                                   : ShortRect{};
}

// Swaps red and blue between the two layouts: 0x00112233 from the system becomes 0x00332211.
PackedRgb system_packed(int index) {
  const DWORD c = GetSysColor(index);  // 0x00BBGGRR
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void offset(ShortRect& r, int16_t dh, int16_t dv) { tbx_offset_rect(&r, dh, dv); }

// The top-left corner stays put; only the right and bottom edges move.
void grow(ShortRect& r, int16_t dh, int16_t dv) {
  r.right = static_cast<int16_t>(r.right + dh);
  r.bottom = static_cast<int16_t>(r.bottom + dv);
}

// The tracking procedure of the scale slider: the front view follows the thumb.
int track_zoom() {
  TbxPortState state{};
  tbx_save_port_state(&state);
  zoom_slider_changed();
  tbx_restore_port_state(&state, true);
  return 0;
}

}  // namespace

BLSlider::BLSlider(const ShortRect& f) : BLSlider(f, 0, 0, 0) {}

// The shift leaves 16 bits for the whole part, so limits and value must lie within -32768 to
// 32767.
BLSlider::BLSlider(const ShortRect& f, int32_t lo, int32_t hi, int32_t value)
    : BLView(f), minimum(lo << 16), maximum(hi << 16), ownValue(value << 16) {
  opaque = 0;
  trackRect = frame;
  // The track is at most 14 high and centred: in a frame 30 high it moves down (30 - 14) / 2 = 8.
  trackRect.bottom = std::min<int16_t>(trackRect.bottom, static_cast<int16_t>(trackRect.top + kTrackHeight));
  const int16_t room = static_cast<int16_t>(((frame.bottom - frame.top) - (trackRect.bottom - trackRect.top)) / 2);
  offset(trackRect, 0, room);
}

BLSlider::~BLSlider() {
  if (legacySlider != nullptr) slider_dispose(legacySlider);
  if (icon != nullptr) tbx_release_resource_memory(icon);
}

void BLSlider::SetTickCount(int32_t n) {
  tickCount = n;
  offset(trackRect, 0, 5);
}

void BLSlider::SetIcon(int16_t resource_id) {
  if (icon != nullptr) tbx_release_resource_memory(icon);
  icon = tbx_find_resource(kPictureType, resource_id);
}

void BLSlider::SetValue(float value) { ownValue = static_cast<int32_t>(static_cast<double>(value) * 65536.0 + 0.5); }

void BLSlider::Attached() {
  // Icon and title each take their width plus a gap of 5 from the left: with a track at 10, an
  // icon 20 wide and a title 40 wide, the track starts at 80.
  if (icon != nullptr) {
    const ShortRect b = picture_bounds(icon);
    trackRect.left = static_cast<int16_t>(trackRect.left + (b.right - b.left) + 5);
  }
  char title_text[256] = {};
  const bool titled = title[0] != 0;
  if (titled) {
    trackRect.left = static_cast<int16_t>(trackRect.left + measure_ui_label(title, kLabelStyle) + 5);
    tbx_pstr_to_cstr(title, title_text);
  }
  if (valueTextProc != nullptr) {
    unsigned char text[256] = {};
    // Room for the value text is measured once, on the maximum with its unit, so that text should
    // be the widest one the procedure produces.
    valueTextProc(maximum, text, 1);
    trackRect.right = static_cast<int16_t>(trackRect.right - ((text[0] ? measure_ui_label(text, kLabelStyle) : 0) + 7));
  }
  TbxWindowRecord* window = GetPort();
  ShortRect place = trackRect;
  place.top = static_cast<int16_t>(place.top + 2);
  // The address in linkedValue is handed over here, so it must be set before attaching and stay
  // valid as long as the slider is used.
  legacySlider = slider_create(&place, minimum, maximum, linkedValue, window != nullptr ? &window->port : nullptr,
                               trackingProc, titled ? title_text : nullptr, valueTextProc, step, 1);
  if (legacySlider == nullptr) return;
  slider_set_draw_proc(legacySlider, &BLSlider::DrawTitle);
  // DrawTitle casts its untyped owner straight back to BLSlider; with two base classes, the
  // pointer stored must be exactly of that type.
  legacySlider->owner = this;
}

// Returns the width the text takes, 0 for no text; without an owner or a rectangle it only
// measures.
int16_t BLSlider::DrawTitle(void* owner, const ShortRect* rect, int16_t, int16_t h, int16_t, const unsigned char* text,
                            PackedRgb) {
  if (text == nullptr || text[0] == 0) return 0;
  const auto width = static_cast<int16_t>(measure_ui_label(text, kLabelStyle));
  auto* self = static_cast<BLSlider*>(owner);
  if (self == nullptr || rect == nullptr) return width;
  // A transparent title has the parent repaint what lies behind it, limited to this rectangle; the
  // clip is saved around that and put back before the label is drawn.
  if (self->transparentTitle && self->parent != nullptr) {
    TbxRgnHandle saved = tbx_new_region();
    tbx_get_clip_region(saved);
    TbxRgnHandle area = tbx_new_region();
    tbx_rect_region(area, rect);
    self->parent->RepaintThrough(area);
    tbx_free_region(area);
    tbx_set_clip_region(saved);
    tbx_free_region(saved);
  } else {
    self->PrepareBackground();
    tbx_erase_rect(rect);
  }
  const LegacySlider* s = self->legacySlider;
  const ShortRect label{static_cast<int16_t>((s ? s->frame_rect.top : rect->top) - 4), h,
                        static_cast<int16_t>((s ? s->frame_rect.bottom : rect->bottom) + 3),
                        static_cast<int16_t>(h + width)};
  draw_ui_label(text, &label, kLabelStyle, 0, 0);
  return width;
}

void BLSlider::DrawContent() {
  PrepareBackground();
  // The linked number may have been changed elsewhere since the last draw, so the legacy slider is
  // brought up to date first.
  slider_sync_to_value(legacySlider);
  if (icon != nullptr) {
    ShortRect place = picture_bounds(icon);
    const int16_t height = static_cast<int16_t>(place.bottom - place.top);
    offset(place, static_cast<int16_t>(frame.left - place.left),
           static_cast<int16_t>(trackRect.top + ((trackRect.bottom - trackRect.top) - height) / 2 - place.top));
    TbxWindowRecord* window = GetPort();
    alpha_blit_dimmable(window != nullptr ? &window->port : nullptr, icon, &place, &place, 0);
  }
  if (tickCount > 0) DrawTicks();
}

void BLSlider::DrawTicks() {
  set_fore_color_packed(system_packed(COLOR_INACTIVECAPTION));
  const int16_t x0 = static_cast<int16_t>(trackRect.left + 9), x1 = static_cast<int16_t>(trackRect.right - 10);
  const int16_t y = static_cast<int16_t>(trackRect.top - 4);
  auto tick = [y](int16_t x, int16_t length) {
    tbx_move_pen_to(x, y);
    tbx_draw_line_to(x, static_cast<int16_t>(y - (length - 1)));
  };
  tick(x0, 7);
  tick(x1, 7);
  const int32_t n = tickCount;
  // Adding n - 2 rounds the division up: with 4 ticks over 100 pixels the inner ones fall at 34
  // and 67. For n of 1 or 2 the loop does not run, so n - 1 is never a zero divisor.
  for (int32_t j = 1; j <= n - 2; ++j) tick(static_cast<int16_t>(x0 + ((x1 - x0) * j + n - 2) / (n - 1)), 4);
}

bool BLSlider::Click(const TbxEventRecord& event) {
  if (!tbx_point_in_rect(event.where, &trackRect)) return true;
  tbx_clip_rect(&frame);
  PrepareBackground();
  const int32_t before = *linkedValue;
  ShortPoint point = event.where;
  slider_track_click(legacySlider, &point);
  // This call is virtual: the brush size slider uses it to update the brush before its listeners
  // hear.
  if (*linkedValue != before) BroadcastValue();
  return true;
}

void BLSlider::BroadcastValue() { BLBroadcaster::BroadcastValue(linkedValue); }

void BLSlider::MoveBy(int16_t dh, int16_t dv) {
  BLView::MoveBy(dh, dv);
  offset(trackRect, dh, dv);
  if (legacySlider == nullptr) return;
  offset(legacySlider->frame_rect, dh, dv);
  offset(legacySlider->track_rect, dh, dv);
  offset(legacySlider->thumb_rect, dh, dv);
}

void BLSlider::ResizeBy(int16_t dh, int16_t dv) {
  BLView::ResizeBy(dh, dv);
  grow(trackRect, dh, dv);
  if (legacySlider == nullptr) return;
  grow(legacySlider->frame_rect, dh, dv);
  grow(legacySlider->track_rect, dh, dv);
  grow(legacySlider->thumb_rect, dh, dv);
}

// Works on a length-prefixed string in place: length 4 with "  25" becomes length 2 with "25". The
// two ranges can overlap, hence memmove.
void brush_size_slider_text(int32_t value, unsigned char* out, uint8_t with_unit) {
  slider_text_exp1(value, out, with_unit);
  // The controls' text is padded to four places; the slider shows it without the blanks.
  size_t lead = 0;
  while (lead < out[0] && out[1 + lead] == ' ') ++lead;
  if (lead == 0) return;
  std::memmove(out + 1, out + 1 + lead, out[0] - lead);
  out[0] = static_cast<unsigned char>(out[0] - lead);
}

void scale_slider_text(int32_t value, unsigned char* out, uint8_t with_percent) {
  // The value is a base-ten exponent: 0 gives 100 percent, and 19728, about 0.301, gives 200.
  const int16_t percent = round_float_to_short(static_cast<float>(std::pow(10.0, value / 65536.0) * 100.0));
  char text[16] = {};
  const int n = std::snprintf(text, sizeof text, with_percent ? "%d%%" : "%d", percent);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text, static_cast<size_t>(n));
}

BLBrushSizeSlider::BLBrushSizeSlider(const ShortRect& f) : BLSlider(f) {
  SetIcon(kBrushSizeIcon);
  linkedValue = &brush_size_state().size_log;
  minimum = 0;
  maximum = kBrushSizeMaximum;
  // On a natural-log scale one step multiplies the size by about 1.05.
  step = 3277;  // 0.05
  valueTextProc = brush_size_slider_text;
}

// Bound controls and the brush size are set first, so listeners find the new size already in
// place.
void BLBrushSizeSlider::BroadcastValue() {
  set_bound_controls_long(kBrushSizeControl, *linkedValue, false);
  set_size_log(*linkedValue, true);
  BLSlider::BroadcastValue();
}

BLScaleSlider::BLScaleSlider(const ShortRect& f, BrslEditArea* v) : BLSlider(f), view(v) {
  SetIcon(kScaleIcon);
  // Without a view the slider keeps editing its own value.
  if (view != nullptr) linkedValue = &view->ViewState().zoomExponent;
  minimum = kScaleMinimum;
  maximum = kScaleMaximum;
  step = tbx_fixed_ratio(1, 64);
  // Runs while the thumb is being dragged, whereas the broadcast in Click comes only once tracking
  // has returned.
  trackingProc = track_zoom;
  valueTextProc = scale_slider_text;
}
