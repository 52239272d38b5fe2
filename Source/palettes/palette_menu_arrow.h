// A palette with a menu of its own (the pop-up menus of the palette menus' bar, found by the
// palette's window id) shows a small arrow in the top right corner of its content; a press on the
// arrow pops the menu up below it and performs the chosen item like a menu-bar choice.
#pragma once

#include "ShortPoint.h"
#include "ShortRect.h"

struct PaletteRecord;

constexpr int16_t kPaletteMenuArrowSize = 10;
constexpr int16_t kPaletteMenuArrowInset = 4;

// The arrow's rectangle in the window; empty for a palette without a menu.
ShortRect palette_menu_arrow_rect(const PaletteRecord* palette);
// Draws the arrow where it meets the area (window coordinates).
void draw_palette_menu_arrow(PaletteRecord* palette, const ShortRect& area);
// A press at the window point: true when it was on the arrow (the menu has been shown).
bool click_palette_menu_arrow(PaletteRecord* palette, ShortPoint point);
