// The Camera Motion Blur dialog: the live preview and the bias slider. While it is open a drag
// on the document draws the path: the pen's samples, thinned by time and distance, each point
// between the first and the last smoothed with its neighbours unless it turns a corner.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/FixedPoint.h"
#include "document/tree/picture.h"
#include "effects/path_blur/path_blur.h"
#include "paint/stroke_selection.h"
#include "prefs/tablet_packet_reader.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "tools/delegates/event_delegate.h"
#include "effects/focus/document_dialog_events.h"
#include "windows/BrslEditArea.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kPreviewItem = 3, kBiasItem = 4 };
constexpr int16_t kPathBlurTexts = 400;
constexpr int16_t kBiasTitle = 6;
constexpr int16_t kTitleFont = 3, kValueFont = 4, kLabelSize = 9;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kNormalCursor = -1;
constexpr int32_t kDrawCursor = 2;
constexpr int32_t kCornerDistance = 0x50000;  // 5 pixels

struct PathBlurDialogState {
  TbxDialogPtr dialog = nullptr;
  LegacySlider* slider = nullptr;
  int32_t value = 0;  // the bias in 16.16, linked to the slider
  bool masked = false;
};

PathBlurDialogState& dialog_state() {
  static PathBlurDialogState state;
  return state;
}

struct PathSample {
  int32_t x = 0, y = 0;  // 16.16 document coordinates
};

// Each drag on the document while the dialog is open replaces the path.
class VarBlurEventDelegate final : public IEventDelegate {
 public:
  int32_t MouseDown(DocMousePoint& point) override {
    set_cursor_by_id(kDrawCursor, 0);
    track_blur_path(point.view, point.port, point.window_h, point.window_v, point.ticks);
    invalidate_effect_preview();
    RestoreOwnerPort();
    return 0;
  }
};

void close_dialog() {
  PathBlurDialogState& st = dialog_state();
  end_effect_preview();
  if (st.slider) slider_dispose(st.slider);
  st.slider = nullptr;
  if (st.dialog) tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
  disable_main_menus(false);
}

// The middle sample of three, smoothed with its neighbours unless it lies 5 pixels or more off
// their chord (a corner is kept).
PathSample smoothed(const PathSample& o, const PathSample& m, const PathSample& n) {
  const int32_t length = fixed_hypot(n.x - o.x, n.y - o.y);
  if (length != 0) {
    const int32_t c = tbx_fixed_div(n.x - o.x, length), s = tbx_fixed_div(n.y - o.y, length);
    const int32_t e = std::abs(tbx_fixed_mul(c, m.y - o.y) - tbx_fixed_mul(s, m.x - o.x));
    if (e >= kCornerDistance) return m;
  }
  return PathSample{(o.x + 2 * m.x + n.x) >> 2, (o.y + 2 * m.y + n.y) >> 2};
}

void append_point(BlurPath& path, const PathSample& p) {
  if (path.count < kMostBlurPathPoints) path.points[path.count++] = BlurPathPoint{p.x, p.y};
}

}  // namespace

void track_blur_path(BrslEditArea* view, TbxWindowRecord* window, int32_t window_h, int32_t window_v, uint32_t ticks) {
  BlurPath* path = blur_path();
  if (!path || !view || !window) return;
  TabletPacketReader* reader = TabletPacketReader::Instance();
  tbx_set_current_port(&window->port);
  reader->RebuildPressureMap(false);
  reader->BeginStroke(ShortPoint{static_cast<int16_t>(window_v), static_cast<int16_t>(window_h)},
                      static_cast<int32_t>(ticks));
  ShortPoint origin{0, 0};
  tbx_screen_to_port_point(&origin);
  const int32_t offset_h = static_cast<int32_t>(origin.h) << 16, offset_v = static_cast<int32_t>(origin.v) << 16;
  const auto to_document = [view](int32_t x, int32_t y) {
    FixedPoint at{};
    view->WindowFixedToDocFixed(FixedPoint{x, y}, at);
    return PathSample{at.x, at.y};
  };
  // The pen's packets when the tablet reader follows the stroke; the mouse's moves otherwise.
  const bool packets = reader->tablet_reader_active();
  int32_t x = 0, y = 0, pressure = 0, time = 0, tilt = 0, bearing = 0, wheel = 0;
  const auto read_packet = [&]() {
    if (!reader->ReadPacket(&x, &y, &pressure, &time, &tilt, &bearing, &wheel, nullptr)) return false;
    x += offset_h;
    y += offset_v;
    return true;
  };
  // False once the pen or the button is up.
  const auto next_sample = [&]() {
    if (!packets) {
      ShortPoint at{};
      int16_t kind = 0;
      wait_for_mouse_change(&window->port, &at, &kind);
      if (kind != 5) return false;
      x = static_cast<int32_t>(at.h) << 16;
      y = static_cast<int32_t>(at.v) << 16;
      time = static_cast<int32_t>(tbx_ticks_since_start());
      return true;
    }
    while (reader->tablet_reader_active()) {
      tbx_set_current_port(&window->port);
      if (read_packet()) return true;
      if (!reader->tablet_reader_active()) break;
      // The packets come in through the window messages.
      tbx::pump_messages_for_query();
      if (!tbx_mouse_button_held() && !read_packet()) break;
    }
    return false;
  };
  if (!packets || !read_packet()) {
    x = window_h << 16;
    y = window_v << 16;
    time = static_cast<int32_t>(ticks);
  }
  PathSample ring[4];
  int ring_at = 0;
  ring[0] = to_document(x, y);
  int32_t taken = 1;
  int32_t last_time = time;
  int32_t last_h = (x + 0x8000) >> 16, last_v = (y + 0x8000) >> 16;
  while (next_sample()) {
    const int32_t h = (x + 0x8000) >> 16, v = (y + 0x8000) >> 16;
    const int32_t d2 = (h - last_h) * (h - last_h) + (v - last_v) * (v - last_v);
    const auto dt = static_cast<int16_t>(time - last_time);
    if ((dt < 3 && d2 < 10) || (dt >= 3 && d2 < 2)) continue;
    last_time = time;
    last_h = h;
    last_v = v;
    ring_at = (ring_at + 1) % 4;
    ring[ring_at] = to_document(x, y);
    ++taken;
    if (taken == 2) {
      path->points[0] = BlurPathPoint{ring[(ring_at + 3) % 4].x, ring[(ring_at + 3) % 4].y};
      path->count = 1;
    } else if (taken >= 3) {
      append_point(*path, smoothed(ring[(ring_at + 2) % 4], ring[(ring_at + 3) % 4], ring[ring_at]));
    }
  }
  if (taken > 1) append_point(*path, ring[ring_at]);
  restore_saved_brush();
}

void draw_path_blur_item(TbxDialogPtr, int16_t item) {
  PathBlurDialogState& st = dialog_state();
  if (item == kBiasItem) {
    slider_sync_to_value(st.slider);
  } else if (item == kPreviewItem) {
    set_cursor_by_id(kBusyCursor, 0);
    picture* shown = nullptr;
    ShortRect rect{};
    preview_source_rect(&shown, &rect, false);
    if (shown) render_path_blur(shown, rect, rect, st.masked, true);
    set_cursor_by_id(kNormalCursor, 0);
    draw_effect_preview();
  }
}

bool run_path_blur_dialog(picture* target, const ShortRect& area, bool masked, BrslEditArea* view) {
  PathBlurDialogState& st = dialog_state();
  set_cursor_by_id(kNormalCursor, 0);
  TbxDialogPtr d = new_dialog_centered(kPathBlurDialog, nullptr, kTbxInFront);
  if (!d) return false;
  st.dialog = d;
  st.masked = masked;
  install_user_item_proc(d, kPreviewItem, draw_path_blur_item);
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  tbx_set_current_port(&d->port);
  if (!begin_effect_preview(d, target, &area, &preview_at, preserve_transparency_on() ? 0 : 1, 0, 0)) {
    tbx_free_dialog(d);
    st.dialog = nullptr;
    return false;
  }
  st.value = static_cast<int32_t>(path_blur_bias() * 65536 + 0.5);
  ShortRect r = dialog_item_rect(d, kBiasItem);
  widest_label_width = 0;
  note_label_width(kPathBlurTexts, kBiasTitle, kTitleFont, kLabelSize);
  r.left = static_cast<int16_t>(r.left + widest_label_width);
  r.right = static_cast<int16_t>(r.right - measure_text_in_font(reinterpret_cast<const unsigned char*>("\x05" "99.00"),
                                                               kValueFont, kLabelSize));
  r.top = static_cast<int16_t>(r.top + 1);
  r.bottom = static_cast<int16_t>(r.bottom - 1);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kPathBlurTexts, kBiasTitle);
  const std::string title_text(reinterpret_cast<const char*>(title + 1), title[0]);
  st.slider = slider_create(&r, 0, 0x10000, &st.value, &d->port, nullptr, title_text.c_str(), slider_text_percent,
                            tbx_fixed_ratio(1, 100), 1);
  if (!st.slider) {
    close_dialog();
    return false;
  }
  install_user_item_proc(d, kBiasItem, draw_path_blur_item);
  const double kept_bias = path_blur_bias();
  set_cursor_by_id(kNormalCursor, 0);
  tbx_show_window(d);
  disable_main_menus(true);
  draw_default_button_ring(d);
  VarBlurEventDelegate delegate;
  delegate.Attach(view, d);
  TbxWindowRecord* document_window = view ? view->GetToolboxWindow() : nullptr;
  for (;;) {
    const int16_t item = next_document_dialog_item(d, document_window, delegate, kDrawCursor, true, kCancelItem);
    switch (item) {
      case kOkItem:
        path_blur_bias() = st.value / 65536.0;
        close_dialog();
        return true;
      case kCancelItem:
        path_blur_bias() = kept_bias;
        close_dialog();
        return false;
      case kBiasItem: {
        ShortPoint at{};
        tbx_set_current_port(&d->port);
        tbx_mouse_position(&at);
        if (slider_hit_test(at, st.slider)) {
          slider_track_click(st.slider, &at);
          path_blur_bias() = st.value / 65536.0;
          invalidate_effect_preview();
        }
        break;
      }
      default:
        break;
    }
  }
}
