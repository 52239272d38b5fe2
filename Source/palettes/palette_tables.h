// The program-wide tables of the classic palette windows: every palette window by its window id
// (the program's resource palettes at their own ids, the card windows made while the program runs
// from kFirstCardWindowId on), and the services that make, show, re-host and dispose of them.
// The score cards by palette index are score_card_list(), looked up with score_card_at.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"

struct PaletteRecord;
struct PalettePageRecord;
struct TbxWindowRecord;

constexpr const char* kNoPaletteRecordMemoryText = "no memory for palette record";
constexpr const char* kNoHandlerRecordMemoryText = "insufficient memory to create compiled interface object";
// The zoomed height a new card window starts with.
constexpr int16_t kCardWindowZoomedHeight = 160;

// Indexed by window id; empty slots hold null.
std::vector<PaletteRecord*>& palette_window_table();
// The record at its id's slot, the table grown as needed (a negative id is not stored).
void register_palette_window(PaletteRecord* palette);
// Clears the record's slot when it holds this record (another record of the same id keeps it).
void unregister_palette_window(PaletteRecord* palette);
// The id a new card window takes: the first empty slot from kFirstCardWindowId on, else the
// table's end.
int16_t free_card_window_id();

// An empty, shown card window at the screen rectangle with its "Palette Scroll" bar; null (after
// the alert, for want of memory) when it cannot be made.
PaletteRecord* new_scrolling_palette_window(const ShortRect& rect);
// Gives the card window its "Palette Scroll" bar at the rectangle, numbered with its object
// count; false when it cannot be made.
bool add_palette_scroll_bar(PaletteRecord* palette, const ShortRect& rect);
// The window, its handler record and the record go (null: nothing); a card window is disposed of
// once its last card has left, and whatever objects it still holds (its scroll bar) go with it.
void dispose_palette_window(PaletteRecord* palette);
// Shows or hides the window and its native controls and records it in the shown flag; with
// update the handler record's visible flag follows (the former state kept as saved-visible).
// Without force nothing happens when the window already is in that state.
void set_palette_window_shown(PaletteRecord* palette, bool show, bool update, bool force);
void show_palette_native_controls(PaletteRecord* palette, bool show);
// A resource palette moves into another part of the program's window: its size becomes the
// window's, each page grows by the offset (v: vertical, h: horizontal) and its objects move by it.
void rehost_palette_window(PaletteRecord* palette, TbxWindowRecord* window, ShortPoint offset);
// True with the record and its page of that id; false (outputs untouched) when the window id has
// no record or the record no such page.
bool find_palette_page(int16_t window_id, int16_t page_id, PaletteRecord** palette, PalettePageRecord** page);
