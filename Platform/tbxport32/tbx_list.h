// The List Manager. A list definition whose 'LDEF' resource starts with the jump 0x4EF9 and a
// pointer-sized procedure address draws the cells itself; otherwise each cell's bytes are drawn
// as text. Points are local to the list's window.
#pragma once

#include <cstdint>

#include "TbxListRecord.h"
#include "tbx_region.h"

using TbxListHandle = TbxListRecord*;

// Messages of a list definition.
constexpr int16_t kTbxListInitMsg = 0;
constexpr int16_t kTbxListDrawMsg = 1;
constexpr int16_t kTbxListHiliteMsg = 2;
constexpr int16_t kTbxListCloseMsg = 3;
// The first two bytes of an 'LDEF' that jumps to a procedure of the program (its address follows).
constexpr uint16_t kTbxListDefJump = 0x4EF9;

using TbxListDefProc = void (*)(int16_t message, bool selected, ShortRect* rect, ShortPoint cell,
                                int16_t data_offset, int16_t data_length, TbxListHandle list);

// data_bounds: columns left..right and rows top..bottom; cell size 0: the view's width / the
// font's line height. Scroll bars are 15 pixels wide outside the view. Null without memory.
TbxListHandle tbx_list_create(const ShortRect* view, const ShortRect* data_bounds, ShortPoint cell_size,
                              int16_t definition_id, TbxWindowRecord* window, bool draw, bool grow_box,
                              bool horizontal_bar, bool vertical_bar);
// The selection flags of the next list made.
void tbx_list_option(int8_t selection_flags);
void tbx_list_free(TbxListHandle list);
void tbx_list_activate(bool active, TbxListHandle list);
void tbx_list_set_drawing(bool on, TbxListHandle list);
// Draws the cells that meet the region (null: all).
void tbx_list_update(TbxRgnHandle region, TbxListHandle list);
// Inserts empty rows before row `at` (past the end: appended); the first new row.
int16_t tbx_list_add_rows(int16_t count, int16_t at, TbxListHandle list);
// Inserts empty columns before column `at` (past the end: appended); the first new column.
int16_t tbx_list_add_columns(int16_t count, int16_t at, TbxListHandle list);
// Deletes rows (columns) from `at` on; count 0 deletes them all.
void tbx_list_delete_rows(int16_t count, int16_t at, TbxListHandle list);
void tbx_list_delete_columns(int16_t count, int16_t at, TbxListHandle list);
void tbx_list_set_cell_size(ShortPoint cell_size, TbxListHandle list);
// The view becomes width by height at the same top-left; the scroll bars follow.
void tbx_list_resize(int16_t width, int16_t height, TbxListHandle list);
void tbx_list_set_cell(const void* data, int16_t length, ShortPoint cell, TbxListHandle list);
// *length: the room in data (at most 255 are copied), then the cell's length.
void tbx_list_get_cell(void* data, int16_t* length, ShortPoint cell, TbxListHandle list);
// From *cell on (row by row): the first selected cell into *cell, false when none.
bool tbx_list_next_selected(ShortPoint* cell, TbxListHandle list);
void tbx_list_select_cell(bool selected, ShortPoint cell, TbxListHandle list);
void tbx_list_scroll_to_selection(TbxListHandle list);
// A click in the view or its scroll bars; true when it was the second click on one cell.
bool tbx_list_click(ShortPoint point, uint16_t modifiers, TbxListHandle list);
