/*
 * Keeps the single record of EPS export choices, packs it into a bit word and back, and lets the
 * user edit it in a modal dialog. The dialog works on a local copy, so the shared record changes
 * only when OK is chosen. A played script skips the dialog and loads the record through the bit
 * word instead.
 */
#include "files/eps/eps_options.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

// Values count up from 1, so kHexItem is 3 and kColourRadio is 13; inserting a name shifts those
// after it away from their dialog items.
enum : int16_t {
  kOk = 1,
  kCancel,
  kHexItem,
  kOmitLine77Item,
  kFlag2Item,
  kWhitenItem,
  kFlag6Item,
  kSpotTitle,
  kSpotPopup,
  kCompositeItem,
  kNoCompositeRadio,
  kGreyRadio,
  kColourRadio,
};
constexpr int16_t kMissingDialogMessage = 217;
constexpr int16_t kDimmed = 255;

void set_value(TbxDialogPtr d, int16_t item, bool on) { tbx_set_dialog_item_value(d, item, on ? 1 : 0); }

// Three radios show two flags: without a composite both colour radios are off, yet
// compositeInColour keeps its value.
void show_radios(TbxDialogPtr d, const EpsOptions& o) {
  set_value(d, kNoCompositeRadio, !o.includeComposite);
  set_value(d, kGreyRadio, o.includeComposite && !o.compositeInColour);
  set_value(d, kColourRadio, o.includeComposite && o.compositeInColour);
  set_value(d, kCompositeItem, o.includeComposite);
}

}  // namespace

// The defaults give 16 + 32 = 48, and hexData makes it 49. The largest value is 127, so the cast
// to int16_t when recording loses nothing. spotType and interactive are not in the word.
uint16_t EpsOptions::flags2() const {
  return static_cast<uint16_t>((hexData ? 1 : 0) | (omitLine77 ? 2 : 0) | (storedFlag2 ? 4 : 0) |
                               (whitenTransparency ? 8 : 0) | (includeComposite ? 16 : 0) |
                               (compositeInColour ? 32 : 0) | (storedFlag6 ? 64 : 0));
}

// Inverse of flags2: 49 turns on hexData, includeComposite and compositeInColour and clears the
// other four. Bits above 6 are ignored.
void EpsOptions::set_flags2(uint16_t bits) {
  hexData = bits & 1;
  omitLine77 = bits & 2;
  storedFlag2 = bits & 4;
  whitenTransparency = bits & 8;
  includeComposite = bits & 16;
  compositeInColour = bits & 32;
  storedFlag6 = bits & 64;
}

EpsOptions& eps_options() {
  static EpsOptions options;
  return options;
}

int16_t run_eps_options_dialog() {
  TbxDialogPtr d = new_dialog_centered(kEpsOptionsDialog, nullptr, kTbxInFront);
  if (!d) {
    error_alert(kMissingDialogMessage);
    return 0;
  }
  clear_dialog_popups(d);
  EpsOptions local = eps_options();
  set_value(d, kHexItem, local.hexData);
  set_value(d, kOmitLine77Item, local.omitLine77);
  set_value(d, kFlag2Item, local.storedFlag2);
  set_value(d, kWhitenItem, local.whitenTransparency);
  {
    void* handle = nullptr;
    get_dialog_item(d, kWhitenItem, nullptr, &handle, nullptr);
    int16_t kind = 0;
    tbx_get_dialog_item(d, kWhitenItem, &kind, nullptr, nullptr);
    // The mask drops the top bit of the item kind, so only the type itself is compared; the cast
    // to a control handle is valid only for control kinds.
    if (handle && (kind & 0x7F) >= kTbxButtonItem && (kind & 0x7F) <= kTbxControlItem)
      tbx_set_control_highlight(static_cast<TbxControlHandle>(handle), kDimmed);
  }
  set_value(d, kFlag6Item, local.storedFlag6);
  LegacyPopup spot;
  // The popup holds the address of local.spotType, so local must outlive it; a choice made there
  // reaches the shared record only through OK.
  popup_attach(&spot, tbx_selected_resource_file(), d, 0, kSpotPopup, kSpotTitle, kSpotTypeMenu, nullptr,
               &local.spotType, nullptr, 1, 0);
  show_radios(d, local);
  draw_default_button_ring(d);
  tbx_show_window(d);
  set_cursor_by_id(-1, 0);
  disable_main_menus(true);
  int16_t result = 0;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kOk) {
      EpsOptions& o = eps_options();
      o.includeComposite = local.includeComposite;
      o.hexData = local.hexData;
      o.omitLine77 = local.omitLine77;
      o.storedFlag2 = local.storedFlag2;
      o.spotType = local.spotType;
      o.whitenTransparency = local.whitenTransparency;
      o.compositeInColour = local.compositeInColour;
      o.storedFlag6 = local.storedFlag6;
      result = 1;
      break;
    }
    // Leaving here keeps result at 0 and drops local, but still runs the cleanup below, which
    // turns the main menus back on.
    if (item == kCancel) break;
    switch (item) {
      case kHexItem:
        local.hexData = !local.hexData;
        set_value(d, kHexItem, local.hexData);
        break;
      case kSpotPopup:
        popup_track_click(&spot);
        break;
      case kNoCompositeRadio:
        local.includeComposite = false;
        show_radios(d, local);
        break;
      case kGreyRadio:
        local.includeComposite = true;
        local.compositeInColour = false;
        show_radios(d, local);
        break;
      case kColourRadio:
        local.includeComposite = true;
        local.compositeInColour = true;
        show_radios(d, local);
        break;
      default:  // items 4, 5, 6, 7 and 10 change nothing
        break;
    }
  }
  dispose_dialog_popups(d);
  tbx_free_dialog(d);
  disable_main_menus(false);
  return result;
}
