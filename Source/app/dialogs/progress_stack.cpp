/*
 * Keeps a stack of progress displays and draws the one on top as a diamond moving along a bar. A
 * begin saves the current frame and starts a fresh one; set_progress opens the window when it is
 * due, repaints it and moves the marker; end_progress closes the window and brings the outer frame
 * back. They share the single state from progress_state, so a begin needs its own end_progress,
 * with the suppressed flag the same at both, or the depth gets out of step.
 */
#include "app/dialogs/progress_stack.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "tbx_alert.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "user_constants.h"
#include "win32_user.h"

namespace {

constexpr int16_t kMarkerHalf = 3;
// The marker's x runs from the bar's left + 5 at value 0 to left + 205 at 65535, since 65535 * 201
// >> 16 is 200; 0x8000 gives left + 105.
constexpr int16_t kMarkerStart = 5;
constexpr int32_t kMarkerTravel = 201;

// kProgressDeferredWindow is not a real pointer, so this test must come before any use of the
// window's fields.
bool has_window(const ProgressFrame& f) { return f.window && f.window != kProgressDeferredWindow; }

// Draws under the device the progress began with and the window's port, then gives the caller
// back its own.
class ProgressDrawing {
 public:
  explicit ProgressDrawing(const ProgressFrame& f) : device_(tbx_get_current_device()), port_(tbx_current_port()) {
    if (f.device) tbx_set_current_device(f.device);
    // A frame without a window has no port to set yet; create_window then makes the new window's
    // port current, and the destructor still puts the caller's back.
    if (has_window(f)) tbx_set_current_port(&f.window->port);
  }
  ~ProgressDrawing() {
    tbx_set_current_device(device_);
    tbx_set_current_port(port_);
  }
  ProgressDrawing(const ProgressDrawing&) = delete;
  ProgressDrawing& operator=(const ProgressDrawing&) = delete;

 private:
  TbxGDHandle device_;
  TbxCGrafPort* port_;
};

// Records the diamond at marker_position, which is 0 for a new window and so not yet on the bar.
// Later moves only shift the region by the difference in x, so the region and marker_position must
// change together.
void record_marker_shape(ProgressFrame& f) {
  int16_t b = static_cast<int16_t>(f.bar_rect.bottom - 1);
  int16_t x = f.marker_position;
  tbx_begin_region(f.marker_region);
  tbx_move_pen_to(x, b);
  tbx_draw_line_to(static_cast<int16_t>(x + kMarkerHalf), static_cast<int16_t>(b - kMarkerHalf));
  tbx_draw_line_to(x, static_cast<int16_t>(b - 2 * kMarkerHalf));
  tbx_draw_line_to(static_cast<int16_t>(x - kMarkerHalf), static_cast<int16_t>(b - kMarkerHalf));
  tbx_draw_line_to(x, b);
  tbx_end_region(f.marker_region);
}

void erase_region(TbxRgnHandle region) {
  RgbColor16 fore, back;
  tbx_get_fore_color(&fore);
  tbx_get_back_color(&back);
  tbx_set_fore_color(&back);
  tbx_fill_region(region);
  tbx_set_fore_color(&fore);
}

void move_marker(ProgressFrame& f, int16_t x) {
  if (!f.marker_region) return;
  auto dh = static_cast<int16_t>(x - f.marker_position);
  if (f.deferred) {
    // Only the part of the old marker that the new one leaves uncovered is erased.
    tbx_copy_region(f.marker_region, f.scratch_region);
    tbx_offset_region(f.marker_region, dh, 0);
    tbx_diff_region(f.scratch_region, f.marker_region, f.scratch_region);
    erase_region(f.scratch_region);
  } else {
    erase_region(f.marker_region);
    tbx_offset_region(f.marker_region, dh, 0);
  }
  f.marker_position = x;
  tbx_fill_region(f.marker_region);
}

void create_window(ProgressFrame& f) {
  f.window = tbx_new_dialog(kProgressDialogId, nullptr, kTbxInFront);
  if (!f.window) return;
  ShortRect monitor = main_monitor_rect(get_screen_geometry());
  const ShortRect& bounds = f.window->port.portRect;
  int32_t width = bounds.right - bounds.left;
  int32_t height = bounds.bottom - bounds.top;
  auto left = static_cast<int16_t>(monitor.left + (monitor.right - monitor.left - width) / 2);
  auto top = static_cast<int16_t>(monitor.top + (monitor.bottom - monitor.top - height) / 4);
  tbx_move_window(f.window, left, top, true);
  tbx_set_current_port(&f.window->port);
  int16_t kind = 0;
  void* handle = nullptr;
  get_dialog_item(f.window, kProgressBarItem, &kind, &handle, &f.bar_rect);
  tbx_set_dialog_item(f.window, kProgressBarItem, kind, reinterpret_cast<void*>(&draw_progress_marker), &f.bar_rect);
  f.marker_region = tbx_new_region();
  f.scratch_region = tbx_new_region();
  record_marker_shape(f);
  tbx_show_window(f.window);
  SetWindowLongA(f.window->nativeWindow, GWL_USERDATA, static_cast<LONG_PTR>(kProgressWindowTag));
}

void set_title_text(const unsigned char* title) { tbx_set_alert_params(nullptr, nullptr, nullptr, title); }

}  // namespace

ProgressState& progress_state() {
  static ProgressState state;
  return state;
}

void begin_progress(const unsigned char* title) { begin_progress_mode(title, true); }

void begin_titled_progress(int16_t list, int16_t item) {
  unsigned char title[256] = {};
  get_indexed_pstring(title, list, item);
  begin_progress(title);
}

void begin_progress_mode(const unsigned char* title, bool deferred) {
  ProgressState& s = progress_state();
  if (s.suppressed) return;
  if (s.depth < kProgressMaxDepth) {
    ++s.depth;
    s.saved[s.depth - 1] = s.current;
  }
  ProgressFrame& f = s.current;
  // The frame is cleared before the title is copied, so title must not point into the current
  // frame's own title.
  f = ProgressFrame{};
  clear_user_abort();
  f.device = tbx_get_current_device();
  pstring_copy(f.title, title);
  set_title_text(f.title);
  f.deferred = deferred ? 1 : 0;
  f.start_ticks = tbx_ticks_since_start();
  set_cursor_by_id(kProgressCursorId, 1);
  if (deferred) {
    f.window = kProgressDeferredWindow;
    return;
  }
  ProgressDrawing drawing(f);
  create_window(f);
  if (f.window) tbx_draw_dialog(f.window);
}

bool set_progress(uint16_t value, bool check_abort) {
  ProgressState& s = progress_state();
  if (s.suppressed) return false;
  if (check_abort && check_user_abort()) return true;
  if (s.depth == 0) return false;
  ProgressFrame& f = s.current;
  if (!f.window) return false;
  if (f.window == kProgressDeferredWindow) {
    // While the window is held back f.value stays 0, so the marker later goes straight to the
    // first value shown.
    if (tbx_ticks_since_start() - f.start_ticks <= kProgressDeferTicks || value >= kProgressLateValue) return false;
    ProgressDrawing drawing(f);
    create_window(f);
    if (!f.window) return false;
  }
  if (f.window->updateRgn && !tbx_region_is_empty(f.window->updateRgn)) {
    ProgressDrawing drawing(f);
    tbx_begin_window_redraw(f.window);
    tbx_draw_dialog(f.window);
    tbx_end_window_redraw(f.window);
  }
  // Lower or equal values are ignored, so the marker does not go back. One pixel takes about 326
  // value steps, and calls that stay within it move nothing.
  if (value > f.value) {
    f.value = value;
    auto x = static_cast<int16_t>(f.bar_rect.left + ((static_cast<int32_t>(value) * kMarkerTravel) >> 16) +
                                  kMarkerStart);
    if (x != f.marker_position) {
      ProgressDrawing drawing(f);
      move_marker(f, x);
    }
  }
  return false;
}

bool set_progress_fraction(float fraction, bool check_abort) {
  // Clamping keeps the conversion to 16 bits in range: 1.0 gives 65535.5, cut to 65535, and 0.5
  // gives 32768.
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  return set_progress(static_cast<uint16_t>(fraction * 65535.0f + 0.5f), check_abort);
}

void end_progress() {
  ProgressState& s = progress_state();
  if (s.suppressed || s.depth == 0) return;
  ProgressFrame& f = s.current;
  if (has_window(f)) {
    // Moves the marker to the end before closing. An abort seen here skips that, and the result is
    // ignored because the operation is over.
    set_progress(0xFFFF, true);
    // The dialog goes before the regions, which its bar item's drawing procedure uses.
    tbx_free_dialog(f.window);
    tbx_free_region(f.marker_region);
    tbx_free_region(f.scratch_region);
  }
  s.current = s.saved[s.depth - 1];
  --s.depth;
  // Puts the outer progress's title back where the nested begin had set its own.
  set_title_text(s.current.title);
}

// Places the marker from f.value, not from marker_position, which brings a newly recorded diamond
// from x 0 to its place on the bar.
void draw_progress_marker(TbxDialogPtr, int16_t) {
  ProgressState& s = progress_state();
  if (s.depth == 0) return;
  ProgressFrame& f = s.current;
  if (!has_window(f)) return;
  auto x = static_cast<int16_t>(f.bar_rect.left + ((static_cast<int32_t>(f.value) * kMarkerTravel) >> 16) +
                                kMarkerStart);
  move_marker(f, x);
}
