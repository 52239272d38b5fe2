// The Window menu's palette items: which palette each of the menu conditions 126 to 169 stands
// for, whether that palette is shown, and what its item reads.
#pragma once

#include <cstdint>
#include <string>

struct PaletteRecord;

constexpr int16_t kFirstPaletteMenuCondition = 126;
constexpr int16_t kLastPaletteMenuCondition = 169;

// The palette number of a condition's item; -1 for a condition outside the table or one whose
// item has no palette.
int16_t palette_of_menu_condition(int16_t condition);
// 1 while the condition's palette is shown, else 0; the text becomes the item's text for that
// state when the palette exists and is left as it was otherwise.
int16_t palette_menu_state(int16_t condition, std::wstring& text);
// The items of a palette, of every palette, and of the palettes a window shows are brought up
// to date with their palettes.
void refresh_palette_menu_item(int16_t palette);
void refresh_all_palette_menu_items();
void refresh_window_palette_menu_items(PaletteRecord* record);
