// Icons: 32 x 32 one-bit images, with a mask ('ICN#': image then mask) or without ('ICON':
// every pixel drawn). Rows are 4 bytes, most significant bit first; a set image bit draws in
// the port's foreground colour, a clear one in its background colour.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

constexpr uint32_t kTbxIconType = fourcc("ICON");
constexpr uint32_t kTbxIconListType = fourcc("ICN#");
constexpr int32_t kTbxIconSide = 32;
constexpr int32_t kTbxIconBytes = kTbxIconSide * kTbxIconSide / 8;

// The icon with the resource number, its mask included when there is one ('ICN#' first, then
// 'ICON'), as a handle of the caller's (dispose it); null when neither exists.
TbxHandle tbx_get_icon(int16_t id);
// Draws the icon scaled into the rectangle of the current port. The handle may also be an
// 'ICON' or 'ICN#' resource itself.
void tbx_plot_icon(const ShortRect* rect, TbxHandle icon);
// Frees an icon of tbx_get_icon (a resource handle is released to its file instead).
void tbx_dispose_icon(TbxHandle icon);
