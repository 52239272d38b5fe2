// The Zoom Blur dialog: the amount slider, the zoom-in box and a live preview; a click into the
// document while it is open moves the centre of the rays to the clicked point.

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/FixedPoint.h"
#include "document/tree/picture.h"
#include "effects/sampled_blur_dialog.h"
#include "effects/zoom_blur.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "tools/delegates/event_delegate.h"
#include "effects/focus/document_dialog_events.h"
#include "windows/BrslEditArea.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kPreviewItem = 3, kAmountItem = 4, kZoomInItem = 5 };
constexpr int32_t kNormalCursor = -1;
constexpr int32_t kPickCursor = 2;
constexpr int16_t kMissingTemplateAlert = 217;

// Static because the user-item procedure is handed just a dialog and an item number and finds the
// slider and the merge flag here. The slider also works on amount through a pointer, so that field
// must outlive it.
struct ZoomBlurDialogState {
  TbxDialogPtr dialog = nullptr;
  bool merge = false;
  int32_t amount = 0;  // 16.16, linked to the slider
  LegacySlider* slider = nullptr;
  uint8_t zoom_in = 0;
};

ZoomBlurDialogState& dialog_state() {
  static ZoomBlurDialogState state;
  return state;
}

// Receives the clicks into the document while the dialog is open: each moves the centre.
class ZoomBlurEventDelegate final : public IEventDelegate {
 public:
  // Turns the click into a document position and writes it straight into the live settings, where
  // the next preview drawing reads it. The centre moves at once, without waiting for OK.
  int32_t MouseDown(DocMousePoint& point) override {
    set_cursor_by_id(kPickCursor, 0);
    TbxEventRecord event{};
    point.ToEventRecord(event, true);
    if (view) {
      FixedPoint at{};
      view->WindowPointToDocFixed(event.where, at);
      zoom_blur_settings().centre_x = at.x;
      zoom_blur_settings().centre_y = at.y;
    }
    invalidate_effect_preview();
    // Handling the click may leave the document's port current, while the dialog draws in its own.
    RestoreOwnerPort();
    return 0;
  }
};

void user_item_proc(TbxDialogPtr dialog, int16_t item) { draw_zoom_blur_item(dialog, item); }

void set_zoom_in_box(bool on) {
  if (void* b = dialog_item_handle(dialog_state().dialog, kZoomInItem))
    tbx_set_control_value(static_cast<TbxControlHandle>(b), on ? 1 : 0);
}

void close_dialog() {
  ZoomBlurDialogState& st = dialog_state();
  close_blur_dialog(st.dialog, st.slider);
}

}  // namespace

// Draws one user item: the slider is brought in line with its linked value, and the preview is
// rendered from the live settings. Area and source area are the same rectangle here, so the
// preview does not grow its area as the real pass may.
void draw_zoom_blur_item(TbxDialogPtr, int16_t item) {
  ZoomBlurDialogState& st = dialog_state();
  if (item == kAmountItem) {
    slider_sync_to_value(st.slider);
  } else if (item == kPreviewItem) {
    render_effect_preview([&st](picture* shown, const ShortRect& rect) {
      render_zoom_blur(shown, rect, rect, st.merge, true);
    });
  }
}

// Edits the live settings while the dialog is open, since the preview renders from them; a copy
// taken at the start serves Cancel.
bool run_zoom_blur_dialog(picture* target, const ShortRect& area, bool merge, BrslEditArea* view) {
  ZoomBlurDialogState& st = dialog_state();
  ZoomBlurSettings& s = zoom_blur_settings();
  set_cursor_by_id(kNormalCursor, 0);
  TbxDialogPtr d = new_dialog_centered(kZoomBlurDialog, nullptr, kTbxInFront);
  if (!d) {
    // Ending without a word would look as if the command did nothing.
    error_alert(kMissingTemplateAlert);
    return false;
  }
  st.dialog = d;
  st.merge = merge;
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  tbx_set_dialog_item(d, kPreviewItem, kTbxUserItem, reinterpret_cast<void*>(&user_item_proc), &preview_at);
  tbx_set_current_port(&d->port);
  // Until the preview has begun there is just the dialog to free; failures after this point go
  // through abandon_blur_dialog instead.
  if (!begin_effect_preview(d, target, &area, &preview_at, 0, 0, 0)) {
    tbx_free_dialog(d);
    st.dialog = nullptr;
    return false;
  }
  // Rounded to the nearest 1/65536: 0.1 becomes 6554. OK converts this value back, so even an
  // untouched slider stores the rounded amount.
  st.amount = static_cast<int32_t>(s.amount * 65536 + 0.5);
  st.slider = make_blur_slider(d, kAmountItem, kZoomBlurTexts, kZoomBlurAmountTitle, &st.amount);
  if (!st.slider) {
    abandon_blur_dialog(st.dialog);
    return false;
  }
  const ShortRect slider_at = dialog_item_rect(d, kAmountItem);
  tbx_set_dialog_item(d, kAmountItem, kTbxUserItem, reinterpret_cast<void*>(&user_item_proc), &slider_at);
  st.zoom_in = s.zoom_in;
  set_zoom_in_box(st.zoom_in != 0);
  // Taken before the default centre is filled in, so that Cancel also brings back the state with
  // no centre chosen.
  const ZoomBlurSettings saved = s;
  ZoomBlurSettings kept = saved;
  if (s.centre_x == kNoZoomCentre && s.centre_y == kNoZoomCentre) {
    // The middle of the target in canvas pixels: origin 40 and width 200 give 140.
    s.centre_x = (target->origin_h + target->width / 2) * 65536;
    s.centre_y = (target->origin_v + target->height / 2) * 65536;
  }
  set_cursor_by_id(kNormalCursor, 0);
  tbx_show_window(d);
  disable_main_menus(true);
  draw_default_button_ring(d);
  // Local to this call, so it exists for as long as the loop below can pass it document clicks.
  ZoomBlurEventDelegate delegate;
  delegate.Attach(view, d);
  TbxWindowRecord* document_window = view ? view->GetToolboxWindow() : nullptr;
  for (;;) {
    const int16_t item = next_document_dialog_item(d, document_window, delegate, kPickCursor, false, kCancelItem);
    switch (item) {
      case kOkItem:
        s.amount = st.amount / 65536.0;
        s.zoom_in = st.zoom_in;
        close_dialog();
        return true;
      // Restores the amount, the direction and any centre moved by clicks in the document.
      case kCancelItem:
        kept = saved;
        s = kept;
        close_dialog();
        return false;
      case kAmountItem:
        track_slider_under_pointer(d, st.slider);
        // The slider changes st.amount alone; the preview reads the settings, so the value must be
        // copied before the redraw is asked for.
        s.amount = st.amount / 65536.0;
        invalidate_effect_preview();
        break;
      case kZoomInItem:
        // The state, the box on screen and the live settings have to change together, or the
        // preview would disagree with the box.
        st.zoom_in = st.zoom_in ? 0 : 1;
        set_zoom_in_box(st.zoom_in != 0);
        s.zoom_in = st.zoom_in;
        invalidate_effect_preview();
        break;
      default:
        break;
    }
  }
}
