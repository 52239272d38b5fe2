// One screen position that a small family of dialogs shares, so that each opens where the
// previous one was: the memory preferences dialog sets it when it opens, the others remember
// and restore it. It lives for the process and is not saved.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "tbx_dialog.h"

// The screen position of the top-left corner of a dialog's content; (0, 0) at start.
extern ShortPoint remembered_dialog_origin;

// Remembers where the dialog's content lies on the screen. Without a dialog, dialog
// resource_number is made centred on the main monitor for the measurement and freed again
// (nothing changes when it cannot be made).
void remember_dialog_position(TbxDialogPtr dialog, int16_t resource_number);
// Moves the dialog's content to the remembered origin and brings it to the front.
void restore_dialog_position(TbxDialogPtr dialog);
