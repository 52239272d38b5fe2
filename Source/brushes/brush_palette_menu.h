// The brush palette's own menu ("MenuPalettes|Brush_Palette"), whose items the menu definition
// files give: once the menu bars are built, it is made ready for the palette's arrow to pop up.
#pragma once

inline constexpr const char* kBrushPaletteMenuName = "MenuPalettes|Brush_Palette";

// Installs the menu among the pop-up menus; nothing when the menu bars did not make it.
void fill_brush_palette_menu();
