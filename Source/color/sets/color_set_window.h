// The colour set's own window: a floating window holding a scrolling list with one cell per
// swatch, the swatch's colour as a square (speckled to preview its colour variability) with its
// name underneath. It is made by the first read or append of a set, shown and hidden by its text
// command, and its list is rebuilt after every change of the set. Interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "tbx_dialog.h"
#include "tbx_list.h"
#include "TbxEventRecord.h"
#include "TbxPixMap.h"

struct WindowHandlerRecord;

constexpr int16_t kColorSetWindowTemplate = 117;
constexpr int16_t kColorSetWindowListDefinition = 1008;
constexpr int16_t kColorSetWindowListItem = 1;
// The window is no wider than the main monitor less this margin on each side.
constexpr int16_t kColorSetWindowScreenInset = 8;

struct ColorSetWindow {
  TbxDialogPtr window = nullptr;  // absent until the first read or append
  WindowHandlerRecord* record = nullptr;
  TbxListHandle list = nullptr;
  TbxHandle list_definition = nullptr;
  int16_t list_columns = 1;
  ShortRect view{};
  ShortRect view_copy{};
  // One swatch square of 32-bit pixels, refilled for every speckled cell drawn.
  std::vector<uint32_t> speckle;
  TbxPixMapHandle speckle_map = nullptr;
  int16_t speckle_height = 0, speckle_width = 0;
};
ColorSetWindow& color_set_window_state();

// The list's shape for count swatches: no more columns than the set has or the screen holds.
struct ColorSetWindowGrid {
  int16_t columns = 1;
  int16_t rows = 0;
};
ColorSetWindowGrid color_set_window_grid(int16_t count, int16_t set_columns, int16_t square_width, int16_t spacing,
                                         int16_t screen_width);

// One speckle pixel of a swatch colour (0x00RRGGBB) with its hue, saturation and value
// variability (16.16): random is the 16-bit random number that moves each varied channel.
uint32_t speckle_hls(uint32_t packed_hls, int32_t hue, int32_t saturation, int32_t value, uint16_t (*random)());
uint32_t speckle_pixel(uint32_t colour, int32_t hue, int32_t saturation, int32_t value, uint16_t (*random)());

// After a read or append: the window made (placed and shown as the saved layout says) or its
// list rebuilt for the new set, keeping its shown state.
void attach_color_set_window();
void rebuild_color_set_window_list();
void color_set_window_cell(int16_t message, bool selected, ShortRect* rect, ShortPoint cell, int16_t data_offset,
                           int16_t data_length, TbxListHandle list);
// The drawing procedure of the window's list item (message: the item drawn).
void color_set_window_update(TbxDialogPtr dialog, int16_t message);
// message 1: a mouse-down in the list (point local to the window).
void color_set_window_click(int16_t message, const TbxEventRecord* event);
void color_set_window_close(WindowHandlerRecord* record);
void toggle_color_set_window();
// The list rebuilt after a change of the set and the window redrawn; nothing without a window.
void refresh_color_set_window();
// The swatch's cell becomes the only selected one and is scrolled into view.
void select_color_set_window_cell(int32_t index);
// At quit: the window and its list go.
void close_color_set_window();
// The swatch's cell drawn again (after a rename).
void redraw_color_set_window_cell(int32_t index);
