// The source pop-up of the Adjust Colors and Adjust Selected Colors dialogs: which source scales
// the shift (uniform, paper grain, a luminance or a channel-list entry).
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
