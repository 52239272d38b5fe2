// The glass distortion options: the amount (shown as its base-2 logarithm, so that the slider
// covers 0.5 to 16 evenly), the samples and the softness sliders, the height-map source, invert
// and preview, and buttons that save the values as the settings new layers start from and
// restore them. With preview on every change renders the layer at once.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/dialogs/dialog_from_resource.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/legacy_slider.h"
#include "app/text/string_lists.h"
#include "plugins/integrated/floater_host_calls.h"
#include "plugins/integrated/glass_distortion_layer.h"
#include "plugins/integrated/plugin_dialog_position.h"
#include "tbx_control.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"

namespace GlassDistortion {

namespace {

// Item numbers of the dialog resource kDialogId. The same numbers pick the item to hook, draw,
// check or answer, so the resource and this list have to change together.
enum : int16_t {
  kOkItem = 1,
  kRestoreItem = 2,
  kAmountItem = 3,
  kSamplesItem = 4,
  kSoftnessItem = 5,
  kInvertItem = 6,
  kSourceTitleItem = 7,
  kSourceItem = 8,
  kPreviewItem = 9,
  kSaveItem = 10,
  kCancelItem = 11,
};

// Indexes into the kSliderTitles string list. The third belongs to no slider: it is only measured,
// so that the label column is at least as wide as that string.
constexpr int16_t kAmountTitle = 1, kSamplesTitle = 2, kWidestTitle = 3, kSoftnessTitle = 4;

// The open dialog's working values. The sliders and the pop-up are given the addresses of fields
// here, so the object has to outlive them. The amount is held twice: amount is the real value for
// the record, amount_value its base-2 logarithm in 16.16 for the slider.
struct DialogState {
  TbxDialogPtr dialog = nullptr;
  LegacySlider* amount_slider = nullptr;
  LegacySlider* samples_slider = nullptr;
  LegacySlider* softness_slider = nullptr;
  LegacyPopup popup;
  float amount = 1.5f;
  int32_t amount_value = 0, samples_value = 0, softness_value = 0;
  int16_t source = kPaperGrain;
  uint8_t invert = 0;
  bool preview = true;
  bool changed = false;
};

// One instance for the program, because DrawDialogItem is handed just a dialog and an item number
// and has to find the sliders from those. Two of these dialogs therefore cannot be open at once.
DialogState& state() {
  static DialogState s;
  return s;
}

// The logarithm in 16.16: an amount of 4 gives 2 * 65536 = 131072, and 1.5 gives about 38336. The
// sign of the amount is dropped first.
int32_t log2_value(float amount) {
  return static_cast<int32_t>(std::trunc(std::log(std::fabs(amount)) / std::log(2.0f) * 65536.0f + 0.5f));
}

void show_busy() {
  TbxHandle cursor = frame().busy_cursor;
  if (cursor && *cursor) tbx_set_cursor(reinterpret_cast<const TbxCursor*>(*cursor));
}

// Expects the record in native byte order, as RunDialog holds it. The arrow comes back only after
// the redraw request, so the busy cursor covers both steps.
void render(cruiser_plugin* layer, const GlassDistortionParams& record) {
  show_busy();
  if (layer) RenderFloater(layer, record);
  kmwInvalidateFloaterRect(frame().suites.floater, layer, nullptr);
  tbx_show_arrow_cursor();
}

void set_check(int16_t item, bool on) {
  tbx_set_control_value(static_cast<TbxControlHandle>(dialog_item_handle(state().dialog, item)), on ? 1 : 0);
}

// Samples are rounded to the nearest whole number: 2.5 is 163840, plus 32768 is 196608, which
// shifts down to 3. Softness stays in 16.16. The source flag, the normalization and the dialog
// position are not touched.
void store_dialog_values(GlassDistortionParams& record) {
  DialogState& s = state();
  record.amount = s.amount;
  record.mapSource = s.source;
  record.invertMap = s.invert;
  record.preview = s.preview ? 1 : 0;
  record.samples = static_cast<int16_t>((s.samples_value + 32768) >> 16);
  record.softness = s.softness_value;
}

// The record keeps its own normalization, source flag and dialog position; just the six values the
// dialog can edit are replaced.
void take_saved_settings(GlassDistortionParams& record) {
  const SavedSettings& saved = saved_settings();
  record.amount = saved.amount, record.samples = saved.samples, record.softness = saved.softness;
  record.mapSource = saved.mapSource, record.invertMap = saved.invertMap, record.preview = saved.preview;
}

// Reads the position from the open dialog, so it has to run before close_dialog clears the
// pointer.
void note_position(GlassDistortionParams& record) { note_dialog_position(state().dialog, record); }

// The sliders and pop-ups go first because they belong to the dialog, which has to exist until
// they are gone. Clearing the pointers afterwards makes DrawDialogItem ignore a late call for the
// old dialog.
void close_dialog() {
  DialogState& s = state();
  for (LegacySlider** slider : {&s.amount_slider, &s.samples_slider, &s.softness_slider}) {
    slider_dispose(*slider);
    *slider = nullptr;
  }
  dispose_dialog_popups(s.dialog);
  tbx_free_dialog(s.dialog);
  s.dialog = nullptr;
  kmwEndModalDialog(frame().suites.user);
}

// Each slider's well: its item less the label column on the left and room for "99.00" on the
// right, a pixel in at the top and bottom.
LegacySlider* make_slider(int16_t item, int16_t title, int16_t label_column, int32_t minimum, int32_t maximum,
                          int32_t* value, SliderTextProc text, int32_t step) {
  DialogState& s = state();
  ShortRect at = slider_well_in_item(dialog_item_rect(s.dialog, item), label_column);
  LegacySlider* slider = slider_create(&at, minimum, maximum, value, &s.dialog->port, nullptr,
                                       indexed_string(kSliderTitles, title).c_str(), text, step, 1);
  // Hooks the item so that its redraws reach DrawDialogItem, which maps the item number back to
  // the slider.
  install_user_item_proc(s.dialog, item, DrawDialogItem);
  return slider;
}

// The click arrives in screen coordinates and is converted through the current port, so the
// dialog's port has to be set first. A click outside the slider's hit area leaves its value as it
// was.
void track(LegacySlider* slider, const TbxEventRecord& event) {
  DialogState& s = state();
  tbx_set_current_port(&s.dialog->port);
  ShortPoint at = event.where;
  tbx_screen_to_port_point(&at);
  if (slider && slider_hit_test(at, slider)) slider_track_click(slider, &at);
}

}  // namespace

void DrawDialogItem(TbxDialogPtr dialog, int16_t item) {
  DialogState& s = state();
  if (dialog != s.dialog) return;
  if (item == kAmountItem) slider_sync_to_value(s.amount_slider);
  if (item == kSamplesItem) slider_sync_to_value(s.samples_slider);
  if (item == kSoftnessItem) slider_sync_to_value(s.softness_slider);
}

// Keeps a running maximum: the caller starts the width at 0 and calls once for each title.
void WidenLabelColumn(int16_t index, int16_t* width) {
  unsigned char title[256] = {0};
  get_indexed_pstring(title, kSliderTitles, index);
  // Measured in the interface font; the port's font and size stay.
  const int16_t measured = measure_text_in_font(title, 3, 9);
  if (width && measured > *width) *width = measured;
}

// True means the dialog ran, whether it ended with OK or Cancel. OK leaves result untouched, so
// the caller has to set it to 0 beforehand.
bool RunDialog(cruiser_plugin* layer, GlassDistortionParams& record, bool keep_position, int32_t* result) {
  DialogState& s = state();
  s.dialog = new_dialog_from_resource(kDialogId, nullptr, kTbxInFront);
  if (!s.dialog) {
    *result = kPluginErrorMemory;
    return false;
  }
  clear_dialog_popups(s.dialog);
  tbx_set_current_port(&s.dialog->port);
  // With keep_position the window stays where the resource put it, and the position in the record
  // is ignored.
  if (!keep_position) move_window_on_screen(s.dialog, record.dialogLeft, record.dialogTop);
  // The values are filled in before the sliders are made, since each slider is created on the
  // address of its value. Two samples become 131072 in 16.16.
  s.amount = record.amount;
  s.amount_value = log2_value(record.amount);
  s.samples_value = record.samples * 65536;
  s.softness_value = record.softness;
  int16_t label_column = 0;
  // All four titles are measured before the first slider is made, so that the three wells start at
  // the same column.
  for (int16_t title : {kSoftnessTitle, kAmountTitle, kSamplesTitle, kWidestTitle}) WidenLabelColumn(title, &label_column);
  // Softness runs from 0 to 50 pixels in steps of a third.
  s.softness_slider = make_slider(kSoftnessItem, kSoftnessTitle, label_column, 0, 50 * 65536, &s.softness_value, slider_text_fixed1,
                                  tbx_fixed_ratio(1, 3));
  // The range -1 to 4 is the exponent: 2^-1 is 0.5 and 2^4 is 16. A step of 1/50 multiplies the
  // amount by about 1.014 wherever the slider stands.
  s.amount_slider = make_slider(kAmountItem, kAmountTitle, label_column, -65536, 4 * 65536, &s.amount_value, slider_text_fixed2,
                                tbx_fixed_ratio(1, 50));
  // One to 20 samples, in whole steps.
  s.samples_slider = make_slider(kSamplesItem, kSamplesTitle, label_column, 65536, 20 * 65536, &s.samples_value, slider_text_fixed2, 65536);
  if (!s.softness_slider || !s.amount_slider || !s.samples_slider) {
    close_dialog();
    *result = kPluginErrorMemory;
    return false;
  }
  // Set before the pop-up is attached, because the pop-up is given the address of this field.
  s.source = record.mapSource;
  s.popup = LegacyPopup{};
  popup_attach(&s.popup, tbx_selected_resource_file(), s.dialog, 0, kSourceItem, kSourceTitleItem, kDialogId, nullptr,
               &s.source, nullptr, 1, 0);
  s.invert = record.invertMap;
  s.preview = record.preview != 0;
  set_check(kInvertItem, s.invert);
  set_check(kPreviewItem, s.preview);
  kmwBeginModalDialog(frame().suites.user, 0);
  tbx_show_window(s.dialog);
  draw_default_button_ring(s.dialog);
  // Nothing is rendered on opening; the first change does that.
  s.changed = false;

  TbxEventRecord event{};
  for (;;) {
    // Rendering waits until the loop comes round, so each case only has to set the flag. With
    // preview off the flag stays set, and the pending changes are rendered when preview is
    // switched on.
    if (s.preview && s.changed) {
      render(layer, record);
      s.changed = false;
    }
    const int16_t item = next_options_dialog_item(frame().suites.user, s.dialog, kOkItem, kCancelItem, &event);
    switch (item) {
      case kAmountItem:
        track(s.amount_slider, event);
        // The inverse of log2_value: 38336 / 65536 is about 0.585, and 2^0.585 is about 1.5.
        s.amount = static_cast<float>(std::pow(2.0, s.amount_value / 65536.0));
        record.amount = s.amount;
        s.changed = true;
        break;
      case kSamplesItem:
        track(s.samples_slider, event);
        record.samples = static_cast<int16_t>((s.samples_value + 32768) >> 16);
        s.changed = true;
        break;
      case kSoftnessItem:
        track(s.softness_slider, event);
        record.softness = s.softness_value;
        s.changed = true;
        break;
      case kInvertItem:
        s.invert = s.invert ? 0 : 1;
        record.invertMap = s.invert;
        set_check(kInvertItem, s.invert);
        s.changed = true;
        break;
      case kSourceItem:
        // The choice comes back in s.source, through the address given to popup_attach.
        popup_track_click(&s.popup);
        record.mapSource = s.source;
        s.changed = true;
        break;
      case kPreviewItem:
        s.preview = !s.preview;
        record.preview = s.preview ? 1 : 0;
        set_check(kPreviewItem, s.preview);
        s.changed = true;
        break;
      // Saves the values on show for layers made later. The saved normalization is left alone, and
      // this layer neither changes nor renders.
      case kSaveItem: {
        SavedSettings& saved = saved_settings();
        saved.amount = s.amount, saved.mapSource = s.source, saved.invertMap = s.invert;
        saved.preview = s.preview ? 1 : 0;
        saved.samples = static_cast<int16_t>((s.samples_value + 32768) >> 16);
        saved.softness = s.softness_value;
        break;
      }
      // The saved values go into the record first and from there into the controls, so that both
      // agree. This case renders at once, even with preview off.
      case kRestoreItem: {
        take_saved_settings(record);
        s.amount = record.amount;
        slider_set_value(s.amount_slider, log2_value(record.amount), 0);
        slider_set_value(s.samples_slider, record.samples * 65536, 0);
        slider_set_value(s.softness_slider, record.softness, 0);
        s.source = record.mapSource;
        popup_invalidate(&s.popup);
        s.invert = record.invertMap;
        s.preview = record.preview != 0;
        set_check(kInvertItem, s.invert);
        set_check(kPreviewItem, s.preview);
        tbx_request_redraw_rect(&s.dialog->port.portRect);
        render(layer, record);
        break;
      }
      // The position and values are taken while the dialog still exists. It is then closed before
      // the final render, which runs whether or not preview was on.
      case kOkItem:
        note_position(record);
        store_dialog_values(record);
        close_dialog();
        show_busy();
        if (layer) RenderFloater(layer, record);
        kmwInvalidateFloaterRect(frame().suites.floater, layer, nullptr);
        tbx_show_arrow_cursor();
        return true;
      // Also returns true, since false is kept for a dialog that could not be made; the stop code
      // in result tells Cancel from OK.
      case kCancelItem:
        note_position(record);
        take_saved_settings(record);
        kmwInvalidateFloaterRect(frame().suites.floater, layer, nullptr);
        close_dialog();
        *result = kPluginStopped;
        return true;
      default:
        break;
    }
  }
}

}  // namespace GlassDistortion
