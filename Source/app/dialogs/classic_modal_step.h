// One turn of a classic modal dialog's own event loop: the next event of any kind is taken;
// update, system, null and other windows' events go to the main dispatcher, and the rest pass
// the key filter and the layer's dialog handling, which may name an item of the dialog.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"
#include "TbxEventRecord.h"

// False when the dispatcher asked the dialog to close (the caller treats it as Cancel); else true,
// with *item the item hit in this dialog or 0, and the event taken in *taken when given.
bool classic_modal_step(TbxDialogPtr dialog, int16_t* item, TbxEventRecord* taken = nullptr);
