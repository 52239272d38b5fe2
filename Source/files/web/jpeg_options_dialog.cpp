/*
 * Runs the modal dialog that edits the JPEG export options and the three image-map flags. While it
 * is open, the edits live in one static JpegDialog, which the sliders write into and the item
 * drawing procedure reads. Sliders, presets and check boxes change only that state, and the
 * preview is given the new values after each change of quality or smoothing. OK copies the state
 * to the shared options and the caller's flags; Cancel drops it. Both ways out go through
 * end_dialog, which detaches the preview before the dialog is freed.
 */
#include "files/web/jpeg_options_dialog.h"

#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "files/web/jpeg_export.h"
#include "tbx_control.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

// The presets (3 to 6) and the check boxes (9 to 12) must each stay consecutive: the code tests
// them as ranges and subtracts the first item to get an array index.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kFirstPresetItem = 3,  // 1.0
  kLastPresetItem = 6,   // 0.25
  kQualityItem = 7,
  kSmoothingItem = 8,
  kProgressiveItem = 9,
  kNcsaItem = 10,
  kCernItem = 11,
  kClientSideItem = 12,
  kPreviewItem = 15,
};
constexpr int16_t kSliderTitles = 2;
constexpr int16_t kQualityTitle = 150;
constexpr int16_t kSmoothingTitle = 151;
// Must stay in falling order, since jpeg_preset_item_for searches from the low end and stops at
// the first match.
constexpr float kPresets[] = {1.0f, 0.8f, 0.65f, 0.25f};  // items 3 to 6

struct JpegDialog {
  TbxDialogPtr dialog = nullptr;
  LegacySlider* quality = nullptr;
  LegacySlider* smoothing = nullptr;
  int32_t quality_value = 0;
  int32_t smoothing_value = 0;
  int16_t preset = kFirstPresetItem;
  uint8_t flags[4] = {};  // items 9 to 12
};

// Static because the drawing procedure receives only a dialog and an item, and because the sliders
// are given the addresses of quality_value and smoothing_value.
JpegDialog& state() {
  static JpegDialog st;
  return st;
}

int32_t slider_units(float fraction) { return static_cast<int32_t>(fraction * 65536.0 + 0.5); }

void set_value(TbxDialogPtr d, int16_t item, bool on) {
  if (auto* c = static_cast<TbxControlHandle>(dialog_item_handle(d, item))) tbx_set_control_value(c, on ? 1 : 0);
}

// The old item is cleared before the new one is set, so choosing the preset already checked leaves
// it checked.
void check_preset(TbxDialogPtr d, int16_t item) {
  JpegDialog& st = state();
  set_value(d, st.preset, false);
  st.preset = item;
  set_value(d, item, true);
}

void render(JpegDialog& st) {
  jpeg_preview_control().SetOptions(static_cast<float>(st.quality_value / 65536.0),
                                    static_cast<float>(st.smoothing_value / 65536.0));
}

LegacySlider* make_slider(TbxDialogPtr d, int16_t item, int16_t title_item, int32_t* value) {
  // A Pascal string: the length 4, then the widest value text. The literal is split because the
  // hex escape would otherwise take in the digits of "100".
  static const unsigned char kValueRoom[] = "\x04" "100%";
  const ShortRect well = slider_well_rect(d, item, kSliderTitles, {kQualityTitle, kSmoothingTitle}, kValueRoom);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kSliderTitles, title_item);
  const std::string text(reinterpret_cast<const char*>(title + 1), title[0]);
  return slider_create(&well, 0, 0x10000, value, &d->port, nullptr, text.c_str(), slider_text_percent,
                       tbx_fixed_ratio(1, 100), 1);
}

// Also serves a half-built dialog, where one or both sliders are null. Clearing st.dialog makes
// the drawing procedure ignore later calls.
void close_dialog() {
  JpegDialog& st = state();
  slider_dispose(st.quality);
  slider_dispose(st.smoothing);
  st.quality = st.smoothing = nullptr;
  tbx_free_dialog(st.dialog);
  st.dialog = nullptr;
}

int16_t end_dialog(int16_t result) {
  CJPEGPreviewCtrl& preview = jpeg_preview_control();
  preview.ReleasePreview();
  // The document stays its window's: the control only borrowed it.
  preview.SetPicture(nullptr);
  close_dialog();
  return result;
}

}  // namespace

// Finds the lowest preset that is not below the quality: 0.5 passes over 0.25 and stops at 0.65,
// item 5; 0.9 ends at item 3. A quality above 1.0 also gives item 3.
int16_t jpeg_preset_item_for(float quality) {
  for (int16_t item = kLastPresetItem; item > kFirstPresetItem; --item)
    if (!(kPresets[item - kFirstPresetItem] < quality)) return item;
  return kFirstPresetItem;
}

float jpeg_preset_quality(int16_t item) {
  return item >= kFirstPresetItem && item <= kLastPresetItem ? kPresets[item - kFirstPresetItem] : 0.0f;
}

void jpeg_options_item_draw(TbxDialogPtr dialog, int16_t item) {
  JpegDialog& st = state();
  // Skips calls that come when no dialog is open or that are meant for another one.
  if (!st.dialog || dialog != st.dialog) return;
  if (item == kQualityItem) slider_sync_to_value(st.quality);
  else if (item == kSmoothingItem) slider_sync_to_value(st.smoothing);
  else if (item == kPreviewItem) jpeg_preview_control().Draw();
}

// Returns 1 after OK, and 0 after Cancel, for a null argument or when the dialog cannot be built.
// With 0, the options and the caller's flags are unchanged.
int16_t jpeg_options_dialog(canvas* doc, uint8_t* ncsa, uint8_t* cern, uint8_t* client_side) {
  JpegDialog& st = state();
  // Has to come before the sliders are made, as it would wipe their pointers and values.
  st = JpegDialog{};
  if (!doc || !ncsa || !cern || !client_side) return 0;
  TbxDialogPtr d = new_dialog_centered(kJpegOptionsDialog, nullptr, kTbxInFront);
  if (!d) return 0;
  st.dialog = d;
  tbx_set_current_port(&d->port);
  JpegExportOptions& options = jpeg_export_options();
  st.quality_value = slider_units(options.quality);
  st.smoothing_value = slider_units(options.smoothing);
  st.quality = make_slider(d, kQualityItem, kQualityTitle, &st.quality_value);
  st.smoothing = st.quality ? make_slider(d, kSmoothingItem, kSmoothingTitle, &st.smoothing_value) : nullptr;
  if (!st.quality || !st.smoothing) {
    error_alert(kOutOfMemoryAlert);
    close_dialog();
    return 0;
  }
  // Installed only once both sliders exist, because the procedure passes them on without a null
  // test.
  install_user_item_proc(d, kQualityItem, jpeg_options_item_draw);
  install_user_item_proc(d, kSmoothingItem, jpeg_options_item_draw);
  install_user_item_proc(d, kPreviewItem, jpeg_options_item_draw);
  slider_set_value(st.quality, slider_units(options.quality), 0);
  slider_set_value(st.smoothing, slider_units(options.smoothing), 0);
  // Same order as items 9 to 12, so that item minus kProgressiveItem finds the flag.
  st.flags[0] = options.progressive;
  st.flags[1] = *ncsa;
  st.flags[2] = *cern;
  st.flags[3] = *client_side;
  for (int16_t item = kProgressiveItem; item <= kClientSideItem; ++item)
    set_value(d, item, st.flags[item - kProgressiveItem] != 0);
  // Nothing is checked yet, so the preset is set directly instead of through check_preset.
  st.preset = jpeg_preset_item_for(options.quality);
  set_value(d, st.preset, true);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  CJPEGPreviewCtrl& preview = jpeg_preview_control();
  preview.SetDialogItem(d, kPreviewItem);
  preview.SetPicture(doc);
  render(st);

  DialogLoopHooks hooks;
  hooks.mouse_down = [&](const TbxEventRecord& e) { preview.TrackMouse(&e); };
  TbxEventRecord event{};
  for (;;) {
    const int16_t item = next_dialog_item(d, &event, kCancelItem, hooks);
    if (item == kOkItem) {
      // The only place where the edits leave the dialog's state.
      options.quality = static_cast<float>(st.quality_value / 65536.0);
      options.smoothing = static_cast<float>(st.smoothing_value / 65536.0);
      options.progressive = st.flags[0];
      *ncsa = st.flags[1];
      *cern = st.flags[2];
      *client_side = st.flags[3];
      return end_dialog(1);
    }
    if (item == kCancelItem) return end_dialog(0);
    if (item >= kFirstPresetItem && item <= kLastPresetItem) {
      if (item == st.preset) continue;
      check_preset(d, item);
      // Setting a preset moves the quality slider too, so render sees the new value.
      slider_set_value(st.quality, slider_units(kPresets[item - kFirstPresetItem]), 0);
      render(st);
    } else if (item == kQualityItem || item == kSmoothingItem) {
      track_slider_under_pointer(d, item == kQualityItem ? st.quality : st.smoothing);
      // A dragged quality moves the check mark to the matching preset but keeps its own value: 0.5
      // marks the 0.65 preset and stays 0.5. Smoothing has no presets.
      if (item == kQualityItem) check_preset(d, jpeg_preset_item_for(static_cast<float>(st.quality_value / 65536.0)));
      render(st);
    } else if (item >= kProgressiveItem && item <= kClientSideItem) {
      uint8_t& flag = st.flags[item - kProgressiveItem];
      // Any nonzero flag becomes 0, so after a click the flag is exactly 0 or 1.
      flag = flag ? 0 : 1;
      set_value(d, item, flag != 0);
    }
  }
}
