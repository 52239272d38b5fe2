// The liquid lens's settings between runs: a 24-byte big-endian record in a relocatable block
// (the lens type in the first byte, three zero bytes, then the four 32-bit and the two 16-bit
// parameters), and the drawing of the lens dialog's custom items: the four value sliders and the
// seven lens-type buttons, the current one framed in red.
#pragma once

#include <cstdint>

#include "tbx_basics.h"
#include "tbx_dialog.h"
#include "tools/delegates/LiquidLensSettingsRecord.h"

constexpr int32_t kLiquidLensRecordBytes = sizeof(LiquidLensSettingsRecord);
// The button pictures of lens types 1 to 7.
constexpr int16_t kLiquidLensPictures[7] = {15201, 15202, 15204, 15203, 15205, 15206, 15207};
constexpr int16_t kFirstLensSliderItem = 5;
constexpr int16_t kLastLensSliderItem = 8;
constexpr int16_t kFirstLensButtonItem = 9;
constexpr int16_t kLastLensButtonItem = 15;

// Sets the current settings from the block (which stays big-endian); 0.
int32_t load_liquid_lens_settings(TbxHandle block);
// A new block holding the current settings, null when it cannot be had; the caller owns it.
TbxHandle save_liquid_lens_settings();
// The user-item procedure of the dialog's items 5 to 15.
void draw_liquid_lens_dialog_item(TbxDialogPtr dialog, int16_t item);
