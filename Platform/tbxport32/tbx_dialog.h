// The Dialog Manager: dialogs made from 'DLOG' and 'DITL' resources, their items, the event
// handling of modeless and modal dialogs and the standard filter. A dialog is a window of
// kind kTbxDialogKind (its port is the dialog's port); the layer keeps its items.
#pragma once

#include <cstdint>
#include <string>

#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "tbx_basics.h"
#include "tbx_textedit.h"

using TbxDialogPtr = TbxWindowRecord*;

// Item kinds (the low 7 bits); kTbxItemDisabled marks an item that clicks do not hit.
constexpr uint8_t kTbxUserItem = 0;
constexpr uint8_t kTbxButtonItem = 4;
constexpr uint8_t kTbxCheckItem = 5;
constexpr uint8_t kTbxRadioItem = 6;
constexpr uint8_t kTbxControlItem = 7;  // a control from a 'CNTL'-style resource
constexpr uint8_t kTbxStaticTextItem = 8;
constexpr uint8_t kTbxEditTextItem = 16;
constexpr uint8_t kTbxIconItem = 32;
constexpr uint8_t kTbxPictureItem = 64;
constexpr uint8_t kTbxItemDisabled = 0x80;

// Items whose left edge is here or further right are hidden.
constexpr int16_t kTbxHiddenItemLeft = 8192;

// Draws a user item.
using TbxUserItemProc = void (*)(TbxDialogPtr dialog, int16_t item);
// A modal filter: true when it handled the event, the hit item in *item.
using TbxModalFilterProc = bool (*)(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item);
// Draws one of the program's windows for its update event (the event's message is the window).
using TbxUpdateProc = void (*)(const TbxEventRecord& event);

void tbx_init_dialogs(int32_t reserved);
// A hidden dialog from template id; storage is not used (the layer keeps the record); behind:
// kTbxInFront (-1) or a window. Null when the template or its item list is missing.
TbxDialogPtr tbx_new_dialog(int16_t template_id, void* storage, TbxWindowRecord* behind);
void tbx_free_dialog(TbxDialogPtr dialog);
void tbx_draw_dialog(TbxDialogPtr dialog);
// Draws the items that meet the region (local); used between begin and end redraw.
void tbx_update_dialog(TbxDialogPtr dialog, TbxRgnHandle region);
bool tbx_is_dialog(TbxWindowRecord* window);
bool tbx_event_is_for_dialog(const TbxEventRecord* event);
// Handles an event of a dialog: true when an item was hit (*dialog, *item).
bool tbx_dialog_handle_event(const TbxEventRecord* event, TbxDialogPtr* dialog, int16_t* item);
// Runs the front dialog until an item is hit. The filter (may be null) sees every event first;
// the keys it leaves are handled as by the standard filter. Without a person in front of the display an answer is taken from the test
// answers; none queued when the dialog would wait ends the run (TbxUnexpectedModal).
void tbx_run_modal_dialog_step(TbxModalFilterProc filter, int16_t* item);
// The procedure the layer's modal loops (modal dialogs, alerts and the file choosers whose caller
// gives none) hand the update events of the windows behind them to, so that those windows are
// drawn while the loop runs rather than left showing whatever their buffers held. Without one
// their updates are only marked done.
void tbx_set_modal_update_proc(TbxUpdateProc proc);
TbxUpdateProc tbx_modal_update_proc();
// Return and Enter hit the default item, Escape and Command-period the cancel item.
TbxModalFilterProc tbx_get_standard_dialog_filter();
void tbx_set_dialog_default_item(TbxDialogPtr dialog, int16_t item);
void tbx_set_dialog_cancel_item(TbxDialogPtr dialog, int16_t item);

int16_t tbx_count_dialog_items(TbxDialogPtr dialog);
// handle: the text handle of text items, the control of control items (push buttons, check
// boxes, radio buttons, controls), the drawing procedure of user items.
void tbx_get_dialog_item(TbxDialogPtr dialog, int16_t item, int16_t* kind, void** handle, ShortRect* rect);
void tbx_set_dialog_item(TbxDialogPtr dialog, int16_t item, int16_t kind, void* handle, const ShortRect* rect);
int16_t tbx_get_dialog_item_value(TbxDialogPtr dialog, int16_t item);
void tbx_set_dialog_item_value(TbxDialogPtr dialog, int16_t item, int16_t value);
// Moves the item out of view (its left edge by 16384).
void tbx_hide_dialog_item(TbxDialogPtr dialog, int16_t item);
// Brings a hidden item back where it was.
void tbx_show_dialog_item(TbxDialogPtr dialog, int16_t item);
// handle: an item's text handle or control.
void tbx_get_item_text(void* handle, unsigned char* out);
void tbx_set_item_text(void* handle, const unsigned char* text);
// Makes the edit item current and selects start..end (0, 32767: all).
void tbx_select_item_text(TbxDialogPtr dialog, int16_t item, int16_t start, int16_t end);
// The dialog's edit record and its current edit item - 1 (negative: none).
TbxTextEditHandle tbx_dialog_text_edit(TbxDialogPtr dialog);
int16_t tbx_dialog_edit_field(TbxDialogPtr dialog);

// Native pop-ups: the items the dialog's 'TBXD' resource marks.
void tbx_native_popup_set_menu(TbxDialogPtr dialog, int16_t item, TbxHandle menu, int16_t value);
void tbx_native_popup_enable(TbxDialogPtr dialog, int16_t item, int16_t enable);
void tbx_sync_popup_control(TbxDialogPtr dialog, int16_t item);

namespace tbx {
// What a person would read in the dialog: its static and edit texts and button titles.
std::string dialog_text(TbxDialogPtr dialog);
// Builds a dialog from a template in memory (stored byte order): bounds global.
TbxDialogPtr make_dialog(const ShortRect& bounds, int16_t proc, const unsigned char* title, bool go_away,
                         int32_t reference, const uint8_t* items, int32_t items_size, TbxWindowRecord* behind,
                         int16_t id);
// Hands another window's update event to proc (null: none) with the current port kept, unless
// its area was drawn already; what is still undrawn after it is marked done, or the update would
// come back on every turn of the modal loop. A dialog behind draws its own items.
void draw_update_behind(TbxUpdateProc proc, const TbxEventRecord& event);
// Runs the dialog modally until an enabled item is hit (answers first, as the modal step).
int16_t run_modal(TbxDialogPtr dialog, TbxModalFilterProc filter, const char* kind, int16_t id);
// The dialog whose modal loop runs now (the innermost one), or null: input to any other window
// waits while it runs.
TbxDialogPtr running_modal_dialog();
// Drawn after the items each time the whole dialog is drawn (an alert's icon and ring).
using DialogDecoration = void (*)(TbxDialogPtr dialog);
void set_dialog_decoration(TbxDialogPtr dialog, DialogDecoration decoration);
// Adds an item at the end; its number.
// control_kind: the kind of control a control item gets (-1: the item kind's own).
int16_t append_item(TbxDialogPtr dialog, uint8_t kind, const ShortRect& rect, const unsigned char* text,
                    int16_t control_kind = -1);
}  // namespace tbx
