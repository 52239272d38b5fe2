// The toolbox's flyouts: an icon that stands for a group of tools opens, when the button is held
// on it, a strip with one cell per member; releasing over a cell makes that member the group's
// icon and selects its tool.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class rect_rb_icon_object;
struct PaletteRadioGroup;
struct TbxWindowRecord;

// The rectangle of member cell n in the strip's own coordinates (cells of the given size, a
// 2-pixel margin; without the themed look neighbouring cells share a border pixel).
ShortRect flyout_cell_rect(int16_t n, int16_t width, int16_t height);
// The strip's rectangle in the toolbox bar's coordinates for a group of count members shown by
// the icon, before it grows by 2 on each side.
ShortRect flyout_strip_rect(const ShortRect& icon, int16_t count);
// Draws member n's cell into the strip window (the current port), highlighted or plain.
void draw_flyout_cell(TbxWindowRecord* strip, PaletteRadioGroup* group, int16_t n, bool highlighted);
// Tracks the flyout of the icon's group from the held button to its release.
void show_tool_flyout(rect_rb_icon_object* icon, PaletteRadioGroup* group);
