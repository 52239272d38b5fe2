// Small services around the layer's classic dialogs and windows: making a dialog centred on the
// main monitor, the default event handling of the program's own dialogs, the modal key filter,
// the etched group frame, list definitions drawn by the program, keeping windows on the desktop
// and the keyboard modifiers in the layer's form. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"
#include "tbx_list.h"
#include "TbxEventRecord.h"

// A hidden dialog from its template, centred on the main monitor; null without the template.
TbxDialogPtr new_dialog_centered(int16_t template_id, void* storage, TbxWindowRecord* behind);
// As new_dialog_centered, then shown with the default cursor and its default-button ring.
TbxDialogPtr new_dialog_shown(int16_t template_id, void* storage, TbxWindowRecord* behind);
// The default handling of an event in a program-drawn dialog; the point of a mouse-down is local
// to the dialog. True when an item was hit (*item) or a key went to the edit field.
bool dialog_handle_event(TbxEventRecord* event, TbxDialogPtr dialog, int16_t* item);
// Remembers the layer's standard dialog filter; called once at start-up.
void install_dialog_key_filter();
// Key-down events go to the standard filter; every other event is left to the caller.
bool dialog_key_filter(TbxEventRecord* event, TbxDialogPtr dialog, int16_t* item);
// An etched frame around rect; with_title: the next item's text is drawn over the top edge.
void draw_group_frame(TbxDialogPtr dialog, const ShortRect& rect, int16_t item, bool with_title);
// Points 'LDEF' resource id at proc (the jump and the procedure's address); null when missing.
TbxHandle install_list_def_stub(int16_t resource_id, TbxListDefProc proc);
// The window's local (0, 0) relative to the screen port's, in *h and *v; returns h.
int16_t window_global_origin(TbxWindowRecord* window, int16_t* h, int16_t* v);
// Moves the window to (h, v), kept below the menu bar and on the desktop, and brings it forward.
void move_window_on_screen(TbxWindowRecord* window, int16_t h, int16_t v);
// Shift, Control (with command) and Alt as the layer's modifier bits.
uint16_t current_modifier_keys();
void cursor_screen_position(int32_t* h, int32_t* v);
