// Pop-up menus of the classic dialogs, each bound to one dialog item and a 16-bit variable of
// its owner (the chosen item, from 1): drawn by the program as a framed box with a drop shadow,
// or handed to the layer's native pop-up control when the dialog's 'TBXD' resource marks the
// item so. A dialog's pop-ups are chained on its object slot, where the user-item procedure
// finds them and the teardown releases their menus. Beside them: measuring labels with the
// legacy controls' text metrics. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"
#include "tbx_menu.h"

class TQZStringUTF8;

constexpr uint8_t kPopupNative = 0x1;     // the item is a native pop-up control
constexpr uint8_t kPopupMenuOwned = 0x2;  // the menu belongs to the native control

// Provided by the owner (usually a member of its dialog object); never allocated or freed here.
struct LegacyPopup {
  LegacyPopup* next = nullptr;  // the next pop-up of the dialog's chain
  TbxDialogPtr dialog = nullptr;
  int16_t item = -1;        // -1: a pop-up without an item (not chained)
  int16_t title_item = -1;  // -1: none
  ShortRect box_rect;
  ShortRect title_rect;
  TbxMenuHandle menu = nullptr;
  int16_t* value_ptr = nullptr;
  int16_t menu_id = -1;  // the id it was installed under; -1 for none
  uint8_t enabled = 0;
  uint8_t flags = 0;
};

// Raised by note_label_width; callers clear it before measuring a column of labels.
extern int16_t widest_label_width;

// How a drawn pop-up's menu is tracked: (menu, top, left in screen coordinates, current item)
// -> menu id in the high 16 bits and item in the low 16 bits, 0 when nothing was chosen. The
// layer's tbx_track_popup_menu unless a test chooses for the user.
using PopupMenuTracker = int32_t (*)(TbxMenuHandle menu, int16_t top, int16_t left, int16_t item);
PopupMenuTracker& popup_menu_tracker();

void popup_attach(LegacyPopup* popup, int16_t resource_file, TbxDialogPtr dialog, int16_t tbxd_id, int16_t item,
                  int16_t title_item, int16_t menu_id, TbxMenuHandle menu, int16_t* value_ptr,
                  TbxUserItemProc draw_proc, uint8_t mark_items, uint8_t convert_texts);
// True when the variable changed.
bool popup_track_click(LegacyPopup* popup);
void popup_draw(LegacyPopup* popup);
void popup_user_item_proc(TbxDialogPtr dialog, int16_t item);
void popup_invalidate(LegacyPopup* popup);
void popup_sync_marks(LegacyPopup* popup, uint8_t redraw);
void popup_disable(LegacyPopup* popup);
void popup_enable(LegacyPopup* popup);
void popup_current_item_text(const LegacyPopup* popup, TQZStringUTF8& text);
TQZStringUTF8 popup_selected_text(const LegacyPopup* popup);
void popup_release_menu(LegacyPopup* popup);
void dispose_dialog_popups(TbxDialogPtr dialog);
// A dialog's pop-up menu loaded with channel items appended: taken out of the menu list, and its
// memory given back unless an attached pop-up's teardown already released it (the appended items
// must not stay in the loaded resource). The handle is cleared.
void release_dialog_popup_menu(int16_t menu_id, TbxHandle& menu, bool attached);
void clear_dialog_popups(TbxDialogPtr dialog);

// Font 3 at size 9 means the interface font at the slider text size, font 4 at size 9 the
// small interface font; any other pair is used as it is. The port's font and size stay.
int16_t measure_text_in_font(const unsigned char* text, int16_t font, int16_t size);
void note_label_width(int16_t list, int16_t index, int16_t font, int16_t size);
// A slider's well within its item: the title column on the left and room for its value ("99.00"
// in the small font) on the right stay inside the item, a pixel in at the top and bottom.
ShortRect slider_well_in_item(ShortRect item, int16_t label_column);
