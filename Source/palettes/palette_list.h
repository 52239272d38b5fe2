// The open palette windows, in the order they were opened, and the services every palette window
// uses. The list does not own the records; each palette takes itself out as it closes.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"
#include "palettes/PaletteRecord.h"

struct TbxWindowRecord;
struct WindowHandlerRecord;

std::vector<PaletteRecord*>& palette_list();
// Empty again (start-up, before any palette is built).
void init_palette_list();
// The record with the window id; null when none.
PaletteRecord* find_palette_by_id(int16_t id);
// Every visible floating window (palettes and the other tool windows) shows the active or the
// inactive look, as the program is activated or deactivated.
void set_floating_windows_active(bool active);
// True while the palette's window is visible (false without a record or window).
bool palette_window_visible(const PaletteRecord* palette);
// The handler record whose window is the palette's, or null.
WindowHandlerRecord* handler_record_of_palette(const PaletteRecord* palette);
// A palette window with its content at the screen bounds, activated, shown or hidden as asked;
// null when the layer cannot make it.
TbxWindowRecord* new_palette_window(const ShortRect& bounds, bool visible, bool bar);
// A shown frameless box at the screen bounds; null for null bounds or when it cannot be made.
TbxWindowRecord* new_plain_window(const ShortRect* bounds);
// The window in front, its handler record first after the frontmost, as a shown palette gets.
void bring_window_to_front(TbxWindowRecord* window);
// The content rectangle moved so that the window's frame around it lies on the edges of its
// monitor that the flags name (a layout entry's edge flags, kLayoutLeftEdge and the others):
// left, then right (so right wins over left), then top, then bottom (bottom wins over top);
// nothing for no flags. The frame is the window's own (its border and title strip around the
// content).
void snap_rect_to_monitor(int16_t edges, ShortRect& rect, const TbxWindowRecord* window);
