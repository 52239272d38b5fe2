// The source pop-up of the Adjust Colors and Adjust Selected Colors dialogs: which source scales
// the shift (uniform, paper grain, a luminance or a channel-list entry); and what the two dialogs
// share around it.
#pragma once

#include <cstdint>

#include "app/dialogs/legacy_popup.h"
#include "color/adjust/colour_shift.h"
#include "tbx_dialog.h"
#include "tbx_menu.h"

// The menu of the id with one item per channel-list row appended, installed among the pop-up
// menus; null when it cannot be loaded (the dialog then goes without the pop-up's menu).
TbxMenuHandle load_shift_source_menu(int16_t menu_id);

// Attaches the pop-up to the dialog's item, bound to *source. A channel source whose entry is gone
// falls back to uniform first; the clone luminance is offered only while there is a clone source.
void attach_shift_source_popup(LegacyPopup* popup, TbxDialogPtr dialog, int16_t item, int16_t title_item, int16_t menu_id,
                               TbxMenuHandle menu, ShiftSource* source);

// What an Adjust Colors or Adjust Selected Colors command keeps while it runs: the target that
// start_shift_command worked out, and its dialog with the source pop-up and the pop-up's menu.
struct ShiftDialogRun : ShiftTarget {
  TbxDialogPtr dialog = nullptr;
  LegacyPopup popup;
  bool popup_attached = false;
  TbxMenuHandle menu = nullptr;
};

// Shows the run's dialog, its sliders made: the pop-up attached to the item (as
// attach_shift_source_popup does it), the plain cursor and the default button's ring.
void show_shift_dialog(ShiftDialogRun& run, int16_t item, int16_t title_item, int16_t menu_id, ShiftSource* source);

// The end of the run's dialog once its preview has ended and its sliders are gone: the pop-ups
// and the menu are given up, the dialog goes (left null) and the main menus come back.
void close_shift_dialog(ShiftDialogRun& run, int16_t menu_id);
