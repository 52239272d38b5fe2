// The brightness and contrast options: two sliders whose every finished change re-renders the
// layer, so the document shows the result while the dialog is up.
#include <cstring>

#include "app/dialogs/dialog_from_resource.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/interface_drawing.h"
#include "plugins/integrated/brightness_contrast.h"
#include "plugins/integrated/plugin_dialog_position.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"

namespace BrightnessContrast {

namespace {

enum : int16_t {
  kOkItem = 1,
  kRestoreItem = 2,
  kContrastItem = 3,
  kBrightnessItem = 4,
  kPictureItem = 5,
  kCancelItem = 6,
};


// One static instance serves the dialog, so one can run at a time. The record points into the
// caller's handle and is in native byte order while the dialog is open; the start values are what
// Restore and Cancel return to.
struct DialogState {
  TbxDialogPtr dialog = nullptr;
  LegacySlider* contrast = nullptr;
  LegacySlider* brightness = nullptr;
  cruiser_plugin* layer = nullptr;
  BrightnessContrastParams* record = nullptr;
  int32_t start_brightness = 0;
  int32_t start_contrast = 0;
  bool changed = false;
};

DialogState& dialog_state() {
  static DialogState state;
  return state;
}

void show_busy() {
  TbxHandle cursor = frame().busy_cursor;
  if (cursor && *cursor) tbx_set_cursor(reinterpret_cast<const TbxCursor*>(*cursor));
}

// Draws with the tables as they stand. Code that changes the values itself has to call
// BuildToneTable first, or the old curve is drawn.
void rerender() {
  RenderFloater(dialog_state().layer);
  frame().suites.floater->kmwUpdateFloater(dialog_state().layer, nullptr);
}

void rerender_with_cursor() {
  show_busy();
  rerender();
  tbx_show_arrow_cursor();
}

void DrawDialogItem(TbxDialogPtr dialog, int16_t item) {
  DialogState& st = dialog_state();
  if (!dialog) return;
  if (item == kContrastItem) slider_sync_to_value(st.contrast);
  if (item == kBrightnessItem) slider_sync_to_value(st.brightness);
  if (item == kPictureItem) {
    const ShortRect r = dialog_item_rect(dialog, kPictureItem);
    TbxCGrafPort* port = &dialog->port;
    draw_pikt_centered(kResourceId, &r, &r, &port);
  }
}

LegacySlider* make_slider(TbxDialogPtr d, int16_t item, int32_t* value) {
  // Shrinks the item's rectangle by one pixel on each side: a 100 by 20 item leaves a slider of 98
  // by 18.
  ShortRect r = dialog_item_rect(d, item);
  r.top = static_cast<int16_t>(r.top + 1);
  r.left = static_cast<int16_t>(r.left + 1);
  r.bottom = static_cast<int16_t>(r.bottom - 1);
  r.right = static_cast<int16_t>(r.right - 1);
  // The value pointer leads into ToneState, so a moved slider changes the very numbers
  // BuildToneTable reads; the record is updated separately by track.
  return slider_create(&r, -kParameterLimit, kParameterLimit, value, &d->port, BuildToneTable, nullptr, nullptr,
                       tbx_fixed_ratio(1, 50), 0);
}

void restore_start_values() {
  DialogState& st = dialog_state();
  ToneState& s = tone_state();
  // Both copies are set because the curve is built from ToneState while the record is what goes
  // back to the layer. Sliders and tables are left for the caller to refresh.
  s.brightness = st.record->brightness = st.start_brightness;
  s.contrast = st.record->contrast = st.start_contrast;
}

void note_position() {
  DialogState& st = dialog_state();
  // Needs the window open and the record in native order, so it runs before close_dialog. A
  // position reported as changed counts as a change even if no slider moved.
  if (note_dialog_position(st.dialog, *st.record)) st.changed = true;
}

void close_dialog() {
  DialogState& st = dialog_state();
  // The sliders were created on the dialog's port, so they go before the dialog does. The record
  // returns to big-endian here and must not be read as numbers afterwards; st.changed survives for
  // the return value.
  slider_dispose(st.contrast);
  slider_dispose(st.brightness);
  tbx_free_dialog(st.dialog);
  FreeToneTables();
  SwapParams(st.record);
  frame().suites.user->kmwEndModal();
  st.contrast = st.brightness = nullptr;
  st.dialog = nullptr;
}

// A finished drag of one slider: the record follows when the value ended elsewhere.
void track(LegacySlider* slider, const TbxEventRecord& event, int32_t& field) {
  DialogState& st = dialog_state();
  if (!slider) return;
  // The conversion below takes no port argument, so the dialog's port has to be current first.
  tbx_set_current_port(&st.dialog->port);
  ShortPoint at = event.where;
  tbx_screen_to_port_point(&at);
  if (!slider_hit_test(at, slider)) return;
  slider_track_click(slider, &at);
  const int32_t now = *slider->value_ptr;
  // Compares with the record, which still holds the value before the drag. A drag that ends where
  // it began neither redraws nor marks a change.
  if (now == field) return;
  field = now;
  rerender_with_cursor();
  st.changed = true;
}

}  // namespace

// Edits the record in place and swaps it back to big-endian on every path that swapped it. A true
// result means the record may differ from what came in, and status separately tells how the dialog
// ended.
bool RunOptionsDialog(cruiser_plugin* layer, TbxHandle handle, bool created, int32_t* status) {
  DialogState& st = dialog_state();
  ToneState& s = tone_state();
  if (!handle || !*handle) {
    *status = kPluginErrorParameter;
    return false;
  }
  st = DialogState{};
  st.layer = layer;
  st.record = reinterpret_cast<BrightnessContrastParams*>(*handle);
  SwapParams(st.record);
  show_busy();
  // From here each failure undoes what was done before it: first the swap alone, then the tables
  // and the swap.
  if (AllocateToneTables(*st.record) != 0) {
    SwapParams(st.record);
    *status = kPluginErrorCannot;
    return false;
  }
  // Read after the swap, so these are native numbers that can be given to the sliders directly.
  st.start_brightness = st.record->brightness;
  st.start_contrast = st.record->contrast;
  st.dialog = new_dialog_from_resource(kResourceId, nullptr, kTbxInFront);
  if (!st.dialog) {
    FreeToneTables();
    SwapParams(st.record);
    *status = kPluginErrorMemory;
    return false;
  }
  TbxDialogPtr d = st.dialog;
  // A new layer's record holds just the default position, so its dialog stays where the resource
  // puts it.
  if (!created) move_window_on_screen(d, st.record->dialogLeft, st.record->dialogTop);
  for (int16_t item : {kContrastItem, kBrightnessItem, kPictureItem}) install_user_item_proc(d, item, DrawDialogItem);
  st.contrast = make_slider(d, kContrastItem, &s.contrast);
  st.brightness = make_slider(d, kBrightnessItem, &s.brightness);
  if (created) rerender();
  tbx_show_arrow_cursor();
  // Paired with kmwEndModal in close_dialog; the failure exits above come before it and need no
  // closing call.
  frame().suites.user->kmwBeginModal(0);
  tbx_show_window(d);
  draw_default_button_ring(d);

  TbxEventRecord event{};
  for (;;) {
    const int16_t item = next_options_dialog_item(frame().suites.user, d, kOkItem, kRestoreItem, &event);
    switch (item) {
      case kOkItem:
        note_position();
        close_dialog();
        *status = 0;
        return st.changed;
      case kRestoreItem:
        // Values first, then sliders, then tables, then drawing, as each step uses the one before.
        // The dialog stays open, and the change is flagged even if the values already matched.
        restore_start_values();
        slider_set_value(st.contrast, st.start_contrast, 0);
        slider_set_value(st.brightness, st.start_brightness, 0);
        show_busy();
        BuildToneTable();
        rerender();
        tbx_show_arrow_cursor();
        st.changed = true;
        break;
      case kContrastItem:
        track(st.contrast, event, st.record->contrast);
        break;
      case kBrightnessItem:
        track(st.brightness, event, st.record->brightness);
        break;
      case kCancelItem:
        // The layer is drawn with its start values before close_dialog frees the tables. The
        // result can still be true, from an earlier drag or a moved window, though the record's
        // two values are the starting ones. For a new layer, OnMenuHit answers this status by
        // undoing its creation.
        restore_start_values();
        note_position();
        BuildToneTable();
        rerender();
        close_dialog();
        *status = kPluginStopped;
        return st.changed;
      default:
        break;
    }
  }
}

}  // namespace BrightnessContrast
