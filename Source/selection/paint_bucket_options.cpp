/*
 * Runs the paint bucket's options dialog in a loop that handles one item hit at a time until OK or
 * Cancel. The controls work on values of their own, the slider on a copy of the stored threshold,
 * and only the OK branch writes them to the bucket settings and the fill state. The slider's
 * wrapper lives as long as the loop and publishes its slider in a file-level pointer, through
 * which the item's draw routine finds it.
 */
#include <cstring>

#include "app/dialogs/colour_swatch_item.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/text/string_lists.h"
#include "color/current_colours.h"
#include "commands/menu_state.h"
#include "scripts/session_script.h"
#include "selection/paint_bucket.h"
#include "selection/seed_fill.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kOptionsDialog = 121;
constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kThresholdItem = 3;
constexpr int16_t kSwatchItem = 4;
constexpr int16_t kTakeCurrentColourItem = 5;
constexpr int16_t kLockOutItem = 6;
constexpr int16_t kLabelList = 2;
constexpr int16_t kThresholdLabelItem = 75;
constexpr int16_t kLabelFont = 3;
constexpr int16_t kLabelSize = 9;
constexpr int32_t kMaskThresholdTop = 0x10000;
// 16-bit mask values to the 8-bit threshold of the fill.

// The slider of the dialog on screen, which its user item brings up to date when drawn.
LegacySlider* shown_slider = nullptr;

void draw_threshold_item(TbxDialogPtr, int16_t) { slider_sync_to_value(shown_slider); }

// Measures a Pascal string in the label font. The current port must already be the dialog's; it is
// left with font 0 at size 12, not with whatever was set before.
int16_t label_width(const unsigned char* text) {
  tbx_set_text_font(kLabelFont);
  tbx_set_text_size(kLabelSize);
  const int16_t width = tbx_pstr_width(text);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  return width;
}

// The threshold slider in its item, less the room its label takes on the left and its value
// text on the right.
struct ThresholdSlider {
  // The slider is given this member's address, so the object must stay in place while the slider
  // exists; copying is deleted for that reason.
  int32_t value;
  LegacySlider* slider = nullptr;

  ThresholdSlider(TbxDialogPtr d, int32_t start) : value(start) {
    ShortRect r{};
    int16_t kind = 0;
    void* handle = nullptr;
    tbx_get_dialog_item(d, kThresholdItem, &kind, &handle, &r);
    unsigned char label[256] = {};
    // The label is kept in two forms: a C string as the slider's title and a Pascal string for
    // measuring. If the list yields no text, the default is converted so that both still agree.
    char title[256] = "Threshold";
    if (get_indexed_pstring(label, kLabelList, kThresholdLabelItem) && label[0]) {
      std::memcpy(title, label + 1, label[0]);
      title[label[0]] = 0;
    } else {
      tbx_cstr_to_pstr(title, label);
    }
    unsigned char widest[256] = {};
    // The text of the top value is measured to reserve room on the right.
    slider_text_percent(kMaskThresholdTop, widest, 1);
    tbx_set_current_port(&d->port);
    ShortRect track = r;
    track.left = static_cast<int16_t>(track.left + label_width(label) + 7);
    track.right = static_cast<int16_t>(track.right - label_width(widest) - 10);
    slider = slider_create(&track, 0, kMaskThresholdTop, &value, &d->port, nullptr, title, slider_text_percent,
                           tbx_fixed_ratio(1, 100), 1);
    shown_slider = slider;
    // Kind and rectangle go back as they were read; only the handle changes, to the draw routine.
    tbx_set_dialog_item(d, kThresholdItem, kind, reinterpret_cast<void*>(&draw_threshold_item), &r);
  }
  ~ThresholdSlider() {
    shown_slider = nullptr;
    if (slider) slider_dispose(slider);
  }
  ThresholdSlider(const ThresholdSlider&) = delete;
  ThresholdSlider& operator=(const ThresholdSlider&) = delete;

  void hit(TbxDialogPtr d) {
    if (!slider) return;
    ShortPoint at{};
    tbx_set_current_port(&d->port);
    tbx_mouse_position(&at);
    if (slider_hit_test(at, slider)) slider_track_click(slider, &at);
  }
};

}  // namespace

void run_bucket_options_dialog() {
  TbxDialogPtr d = new_dialog_centered(kOptionsDialog, nullptr, kTbxInFront);
  if (!d) return;
  OwnedDialog owner(d);
  BucketSettings& settings = bucket_settings();
  // Declared after the dialog's owner, so the slider is disposed of while the dialog and its port
  // still exist.
  ThresholdSlider threshold(d, settings.mask_threshold_setting);
  tbx_set_dialog_item_value(d, kLockOutItem, settings.lock_out_enabled ? 1 : 0);
  install_swatch_item(d, kSwatchItem, settings.lock_out_colour);
  tbx_show_window(d);
  draw_default_button_ring(d);
  ModalMenusScope modal;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    switch (item) {
      case kOkItem:
        settings.lock_out_enabled = tbx_get_dialog_item_value(d, kLockOutItem) ? 1 : 0;
        settings.lock_out_colour = swatch_item_colour();
        settings.mask_threshold_setting = threshold.value;
        // The division truncates: 0x10000 / 257 gives 255, and 0x8000 / 257 gives 127.
        fill_state().mask_threshold = static_cast<int16_t>(threshold.value / kMaskThresholdDivisor);
        record_long_setting(kMaskThresholdSetting, threshold.value);
        return;
      case kCancelItem:
        return;
      case kThresholdItem:
        threshold.hit(d);
        break;
      case kTakeCurrentColourItem: {
        tbx_set_dialog_item_value(d, kLockOutItem, 1);
        // Taking the current colour also ticks the lock-out box. The mask drops the top byte, so
        // 0xFF123456 becomes 0x00123456.
        swatch_item_colour() = current_colours().current & 0x00FFFFFF;
        ShortRect r{};
        int16_t kind = 0;
        void* handle = nullptr;
        tbx_get_dialog_item(d, kSwatchItem, &kind, &handle, &r);
        tbx_set_current_port(&d->port);
        tbx_request_redraw_rect(&r);
        break;
      }
      case kLockOutItem:
        // A hit only reports the item, so the check box is flipped here.
        tbx_set_dialog_item_value(d, kLockOutItem, tbx_get_dialog_item_value(d, kLockOutItem) ? 0 : 1);
        break;
      default:
        break;
    }
  }
}
