// Showing and hiding the floating windows as a group (Window > Hide Palettes), and the bar
// windows one by one. The floating windows are those whose handler record carries the floating
// bit: the palettes and bars, and the other tool-window kinds.
#pragma once

#include <cstdint>

struct PaletteRecord;
struct WindowHandlerRecord;

// Hides every shown floating window, remembering which were shown, or shows those again.
void toggle_hide_palettes();
// After a workspace is loaded or the palettes are arranged: hidden as a group while no floating
// window is shown.
void update_palettes_hidden_state();
// A palette shown on its own while the group is hidden ends the hidden state; the others hidden
// with the group stay hidden and forget that they were shown.
void end_palettes_hidden();
// Shows a hidden or hides a shown bar (or any palette window) through its handler record.
void toggle_palette_window(PaletteRecord* palette);
// The toggle procedure of a palette window's handler record.
bool toggle_palette_window_record(WindowHandlerRecord* record);
// Whether the floating windows are hidden as a group.
uint8_t palettes_hidden();
// A layout applied sets the state it was stored in (its windows already shown or hidden).
void set_palettes_hidden_flag(uint8_t hidden);
