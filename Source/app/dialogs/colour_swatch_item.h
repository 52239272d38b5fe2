// A user item of a modal dialog that shows one colour: its rectangle filled with the colour inside
// a black frame. The dialog on screen keeps the colour here, so that the item procedure (which
// gets only the dialog and the item) finds it when the item is drawn again.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

// The colour the swatch shows, 0x00RRGGBB.
uint32_t& swatch_item_colour();
// The item procedure.
void draw_swatch_item(TbxDialogPtr dialog, int16_t item);
// Draws any colour so in the item, in the current port (for dialogs with several swatches).
void draw_colour_swatch(TbxDialogPtr dialog, int16_t item, uint32_t colour);
// Makes the item a swatch of the colour.
void install_swatch_item(TbxDialogPtr dialog, int16_t item, uint32_t colour);
// Shows another colour in the swatch at once.
void show_swatch_colour(TbxDialogPtr dialog, int16_t item, uint32_t colour);
