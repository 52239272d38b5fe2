/*
 * Shows the blobs parameters, checks them and hands them back when the dialog is accepted.
 * blobs_dialog fills the items, then loops over item hits until OK passes read_fields or Cancel is
 * chosen. The caller's parameters change only on an accepted OK; until then the popup's choice
 * lives in a local variable.
 */
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/text/key_script.h"
#include "effects/blobs/blobs.h"
#include "effects/focus/slider_effect_dialog.h"
#include "tbx_dialog.h"
#include "tbx_menu.h"

namespace {

enum : int16_t {
  kCountItem = 3,
  kMinimumItem = 4,
  kMaximumItem = 5,
  kSubsampleItem = 6,
  kHiddenItem = 7,
  kMethodTitleItem = 16,
  kMethodItem = 17,
  kSeedItem = 18,
};
constexpr int16_t kMinimumAboveMaximumMessage = 13;
// The end of the selection, beyond any text expected here, so the whole field is selected.
constexpr int16_t kSelectAll = 32767;
// Stands in for a typed 0, because a zero seed in BlobsParams means that none was given and would
// be left out of the record.
constexpr int32_t kSeedWhenZero = 0x1234567;

void select_field(TbxDialogPtr d, int16_t item) { tbx_select_item_text(d, item, 0, kSelectAll); }

// The field a click on a label goes to.
int16_t field_of_label(int16_t item) {
  // Two label items lead to each field; 0 means the item is not a label.
  switch (item) {
    case 8: case 15: return kCountItem;
    case 9: case 10: return kMinimumItem;
    case 11: case 12: return kMaximumItem;
    case 13: case 14: return kSubsampleItem;
    default: return 0;
  }
}

// The fields checked in turn into out; the first that is refused is selected.
bool read_fields(TbxDialogPtr d, int16_t method, BlobsParams* out) {
  // Works on a copy, so a refused field leaves the caller's values untouched.
  BlobsParams p = *out;
  float minimum = 0, maximum = 0;
  if (!read_item_units_float(dialog_item_handle(d, kMinimumItem), &minimum, 0.1f, 1000.0f, true)) {
    select_field(d, kMinimumItem);
    return false;
  }
  if (!read_item_units_float(dialog_item_handle(d, kMaximumItem), &maximum, 0.1f, 1000.0f, true)) {
    select_field(d, kMaximumItem);
    return false;
  }
  // Checked once both sizes are valid by themselves; equal sizes pass and give blobs of one size.
  if (minimum > maximum) {
    error_alert(kMinimumAboveMaximumMessage);
    select_field(d, kMinimumItem);
    return false;
  }
  int32_t count = 0, subsample = 0, seed = 0;
  if (!read_item_long_checked(dialog_item_handle(d, kCountItem), &count, 1, 30000)) {
    select_field(d, kCountItem);
    return false;
  }
  if (!read_item_long_checked(dialog_item_handle(d, kSubsampleItem), &subsample, 1, 30000)) {
    select_field(d, kSubsampleItem);
    return false;
  }
  if (!read_item_long_checked(dialog_item_handle(d, kSeedItem), &seed, 0, 2147483647)) {
    select_field(d, kSeedItem);
    return false;
  }
  // The checks above limit both numbers to 30000, so they fit 16 bits.
  p.count = static_cast<int16_t>(count);
  p.minimum_size = minimum;
  p.maximum_size = maximum;
  p.subsample = static_cast<int16_t>(subsample);
  p.method = method;
  p.seed = seed ? seed : kSeedWhenZero;
  *out = p;
  return true;
}

}  // namespace

bool blobs_dialog(BlobsParams* params) {
  SliderEffectDialog frame;
  if (!frame.open_plain(kBlobsDialog, nullptr)) return false;
  TbxDialogPtr d = frame.dialog();
  // The popup writes here through the pointer given to attach_popup; the value reaches params only
  // through read_fields.
  int16_t method = params->method;
  // If the menu cannot be loaded, the dialog runs without the popup and keeps the method it was
  // given.
  if (TbxMenuHandle menu = tbx_load_menu(kBlobsMethodMenu)) {
    tbx_install_menu(menu, -1);
    frame.attach_popup(kMethodItem, kMethodTitleItem, kBlobsMethodMenu, menu, &method);
  }
  tbx_hide_dialog_item(d, kHiddenItem);
  set_item_text_number(dialog_item_handle(d, kCountItem), params->count);
  set_item_text_real(dialog_item_handle(d, kMinimumItem), params->minimum_size);
  set_item_text_real(dialog_item_handle(d, kMaximumItem), params->maximum_size);
  set_item_text_number(dialog_item_handle(d, kSubsampleItem), params->subsample);
  set_item_text_long(dialog_item_handle(d, kSeedItem), params->seed);
  select_field(d, kCountItem);
  // The former key script is kept here and must be restored on both ways out.
  int16_t script = 0;
  force_roman_key_script(&script);
  frame.show();
  for (;;) {
    const int16_t item = frame.next_item();
    if (item == SliderEffectDialog::kOk) {
      // A refused field keeps the dialog open with that field selected.
      if (!read_fields(d, method, params)) continue;
      frame.close();
      restore_key_script(script);
      return true;
    }
    if (item == SliderEffectDialog::kCancel) {
      frame.close();
      restore_key_script(script);
      return false;
    }
    if (item == kMethodItem) {
      frame.track_popup();
    } else if (const int16_t field = field_of_label(item)) {
      select_field(d, field);
    }
  }
}
