// The Camera Motion Blur dialog: the live preview and the bias slider. While it is open a drag
// on the document draws the path: the pen's samples, thinned by time and distance, each point
// between the first and the last smoothed with its neighbours unless it turns a corner.
#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/picture.h"
#include "effects/path_blur/path_blur.h"
#include "effects/pen/pen_samples.h"
#include "effects/sampled_blur_dialog.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "tools/delegates/event_delegate.h"
#include "effects/focus/document_dialog_events.h"
#include "windows/BrslEditArea.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kPreviewItem = 3, kBiasItem = 4 };
constexpr int16_t kPathBlurTexts = 400;
constexpr int16_t kBiasTitle = 6;
constexpr int32_t kNormalCursor = -1;
constexpr int32_t kDrawCursor = 2;

// Shared through a static because the item drawing procedure receives just the dialog and an item
// number. It therefore serves one open dialog at a time.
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


// Each drag on the document while the dialog is open replaces the path.
class VarBlurEventDelegate final : public IEventDelegate {
 public:
  int32_t MouseDown(DocMousePoint& point) override {
    // The drag is followed to its end before the preview is invalidated, so the redraw uses the
    // finished path.
    set_cursor_by_id(kDrawCursor, 0);
    track_blur_path(point.view, point.port, point.window_h, point.window_v, point.ticks);
    invalidate_effect_preview();
    RestoreOwnerPort();
    return 0;
  }
};

void close_dialog() {
  PathBlurDialogState& st = dialog_state();
  close_blur_dialog(st.dialog, st.slider);
}

// Once the path holds 500 points, further ones are dropped and the path ends there.
void append_point(BlurPath& path, const PenSample& p) {
  if (path.count < kMostBlurPathPoints) path.points[path.count++] = BlurPathPoint{p.x, p.y};
}

}  // namespace

// Smoothing needs a sample's successor, so the path lags one sample behind the pen. The samples A,
// B, C, D store A at the second, B smoothed by A and C at the third, C smoothed by B and D at the
// fourth, and D after the drag.
void track_blur_path(BrslEditArea* view, TbxWindowRecord* window, int32_t window_h, int32_t window_v, uint32_t ticks) {
  BlurPath* path = blur_path();
  if (!path || !view || !window) return;
  PenSample ring[4];
  int32_t taken = 0;
  follow_pen(view, window, window_h, window_v, ticks, [&](const PenSample& sample) {
    ring[taken % 4] = sample;
    ++taken;
    // The old path is overwritten here and not at the press, so a single sample leaves it alone.
    if (taken == 2) {
      path->points[0] = BlurPathPoint{ring[0].x, ring[0].y};
      path->count = 1;
    } else if (taken >= 3) {
      append_point(*path, smoothed_pen_point(ring[(taken - 3) % 4], ring[(taken - 2) % 4], ring[(taken - 1) % 4]));
    }
  });
  // The last sample has no successor and goes in unsmoothed.
  if (taken > 1) append_point(*path, ring[(taken - 1) % 4]);
}

void draw_path_blur_item(TbxDialogPtr, int16_t item) {
  PathBlurDialogState& st = dialog_state();
  if (item == kBiasItem) {
    slider_sync_to_value(st.slider);
  } else if (item == kPreviewItem) {
    // The preview passes the same rectangle as area and source, so it shows no growth beyond it.
    // The renderer reads the shared path and bias, which must be current before the preview is
    // invalidated.
    render_effect_preview([&st](picture* shown, const ShortRect& rect) {
      render_path_blur(shown, rect, rect, st.masked, true);
    });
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
  // Up to here there is just the dialog to free; once the preview has begun, a failure goes
  // through abandon_blur_dialog instead.
  if (!begin_effect_preview(d, target, &area, &preview_at, preserve_transparency_on() ? 0 : 1, 0, 0)) {
    tbx_free_dialog(d);
    st.dialog = nullptr;
    return false;
  }
  // Rounded to the nearest 1/65536: a bias of 0.1 becomes 6554, and OK stores it as about 0.100006
  // even if the slider was not moved.
  st.value = static_cast<int32_t>(path_blur_bias() * 65536 + 0.5);
  // The slider is linked to the address of the value, which lives in the static state and so
  // outlasts this call.
  st.slider = make_blur_slider(d, kBiasItem, kPathBlurTexts, kBiasTitle, &st.value);
  if (!st.slider) {
    abandon_blur_dialog(st.dialog);
    return false;
  }
  install_user_item_proc(d, kBiasItem, draw_path_blur_item);
  // Needed because slider moves write straight into the shared bias. The path has no such copy, so
  // one drawn before Cancel stays.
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
      case kBiasItem:
        if (track_slider_under_pointer(d, st.slider)) {
          // Stored during the dialog, not just at OK, because the preview takes its bias from the
          // shared value.
          path_blur_bias() = st.value / 65536.0;
          invalidate_effect_preview();
        }
        break;
      default:
        break;
    }
  }
}
