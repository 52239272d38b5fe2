// How the rest of the program reaches the Selection List palette's list control: finding it,
// listing the library again, its view, its scroll bar, the preview of the chosen path and the
// rectangle a frisket drag can be dropped on; and the choice of the current library path.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxEventRecord.h"

class CSelectionBuddy;
class canvas;
class palette_obj;
class quickdraw_rect_object;
class scroll_bar_object;
struct TbxWindowRecord;

constexpr int16_t kSelectionListPalette = 33;
// The palette resource of the Selection List window.
constexpr int16_t kSelectionListPaletteResource = 33;
// Control identifiers: the list itself, and the preview of the chosen path.
constexpr int16_t kSelectionListControl = 375;
constexpr int16_t kSelectionPreviewControl = 376;

// The list control of palette 33's first owner-drawn object named "Selection List", or null.
CSelectionBuddy* find_selection_list_buddy();
// Lists the open library again and redraws the list at once.
void refresh_selection_list();
// 1 rows, 2 thumbnails; the list is redrawn when the view changed.
void set_selection_list_view(int16_t view);
// The list's minimum, maximum, first visible line and lines in view; all 0 without the list.
void selection_list_scroll_info(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible);
// 1 when the click on the list's scroll bar was taken.
int32_t selection_list_scroll_click(scroll_bar_object* bar, const TbxEventRecord* event);
// 1 when the chosen path's thumbnail was drawn; the rectangle is framed either way.
int32_t draw_selection_list_preview(quickdraw_rect_object* area);
// The palette's window and its list rectangle within the window's port: true when the palette
// has a window and the rectangle is not empty.
bool selection_list_target_area(TbxWindowRecord** window, ShortRect* rect);
// Makes the library's path of that id the current library path (its id and name); nothing when
// the open library has no such path.
void choose_library_path(int16_t id);
// The order the crossings of a scan line are sorted by.
bool crossing_is_greater(int32_t a, int32_t b);

// Stores the canvas's marked friskets in the open library under the name typed in its dialog
// (replacing a path of that name when the user agrees); the list shows it at once.
void store_marked_friskets_in_library(canvas* c);

// The Selection List window (palette 33), made at start-up from its palette resource: false when
// the resource is missing or no window could be made.
bool open_selection_list_palette();
void close_selection_list_palette();
// The list's and the preview's procedures, registered once at start-up.
void register_selection_list_areas();
