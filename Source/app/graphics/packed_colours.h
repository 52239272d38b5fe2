// Packed 0x00RRGGBB colours widened to the Toolbox's 16-bit channels and set as port colours.
#pragma once

#include "app/graphics/PackedRgb.h"
#include "RgbColor16.h"

// Each 8-bit channel times 257.
RgbColor16* rgb16_from_packed(RgbColor16* destination, PackedRgb color);
// The current port's foreground / background colour.
void set_fore_color_packed(PackedRgb color);
void set_back_color_packed(PackedRgb color);
