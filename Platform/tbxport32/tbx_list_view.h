// The list view: a control listing rows in columns, with a header of column titles and a
// vertical scroll bar. Rows are named by the program's 32-bit ids and hold nothing of their own:
// the list asks the program for every value it draws through its item-data callback. A container
// row has a disclosure triangle; its rows are added by the program when it is opened (the list
// tells it so) and removed again when it is closed. Points are local to the list's window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "tbx_control.h"

constexpr int16_t kTbxListViewProc = 1040;
constexpr uint32_t kTbxListViewStyle = fourcc("lstv");
constexpr uint32_t kTbxListTextColumn = fourcc("text");

using TbxListRowId = uint32_t;
// The root of the rows (no container).
constexpr TbxListRowId kTbxListRoot = 0;

// What the list asks of a row besides its columns' texts (which it asks by column property).
constexpr uint32_t kTbxRowEditableProperty = 3;
constexpr uint32_t kTbxRowContainerProperty = 4;

// Results.
constexpr TbxResult kTbxListRowNotFound = -4971;
constexpr TbxResult kTbxListPropertyNotSupported = -4979;

// Notifications.
constexpr int32_t kTbxListEditStarted = 3;
constexpr int32_t kTbxListEditStopped = 4;
constexpr int32_t kTbxListRowSelected = 5;
constexpr int32_t kTbxListRowDeselected = 6;
constexpr int32_t kTbxListContainerOpened = 8;
constexpr int32_t kTbxListContainerClosed = 9;

// Selection operations.
constexpr int16_t kTbxSelectionAdd = 1;
constexpr int16_t kTbxSelectionAssign = 2;
constexpr int16_t kTbxSelectionRemove = 3;
constexpr int16_t kTbxSelectionToggle = 4;

// Reveal options: the row scrolled into view and selected alone, or only scrolled into view.
constexpr int16_t kTbxRevealAndSelect = 0;
constexpr int16_t kTbxRevealOnly = 2;

// A text value handed to or taken from the list, in the system character set.
struct TbxTextObject {
  std::string bytes;
};
using TbxText = TbxTextObject*;
// A new text object of a length-prefixed text; the caller releases it.
TbxText tbx_text_from_pstr(const unsigned char* text);
void tbx_release_text(TbxText text);

// The value the item-data callback gives back for one property of one row.
struct TbxListItemData {
  std::string text;
  bool flag = false;
};
void tbx_set_item_data_text(TbxListItemData* data, TbxText text);
void tbx_set_item_data_flag(TbxListItemData* data, bool flag);

// set false: fill data with the row's value of the property; true: the list hands a new value
// (the data's text). 0 when answered, kTbxListPropertyNotSupported when not.
using TbxListItemDataProc = int32_t (*)(TbxControlHandle list, TbxListRowId row, uint32_t property,
                                        TbxListItemData* data, bool set);
// True when row a comes before row b among their siblings.
using TbxListCompareProc = bool (*)(TbxControlHandle list, TbxListRowId a, TbxListRowId b, uint32_t property);
using TbxListNotificationProc = void (*)(TbxControlHandle list, TbxListRowId row, int32_t message);

struct TbxListCallbacks {
  int32_t version = 0;
  TbxListItemDataProc item_data = nullptr;
  TbxListCompareProc compare = nullptr;
  TbxListNotificationProc notification = nullptr;
};
// Clears the record and sets its version.
void tbx_init_list_callbacks(TbxListCallbacks* callbacks);
TbxResult tbx_set_list_callbacks(TbxControlHandle list, const TbxListCallbacks* callbacks);

// The room kept inside the list's frame: top, left, bottom, right (the right side holds the
// scroll bar, so it is at least its width when rows may not all fit).
struct TbxListInsets {
  int16_t top = 1;
  int16_t left = 1;
  int16_t bottom = 1;
  int16_t right = 15;
};
TbxResult tbx_get_list_insets(TbxControlHandle list, TbxListInsets* out);
TbxResult tbx_set_list_insets(TbxControlHandle list, const TbxListInsets* insets);

struct TbxListColumnDesc {
  uint32_t property = 0;     // the code the item-data callback is asked with
  uint32_t type = kTbxListTextColumn;
  uint32_t flags = 0;
  int16_t min_width = 0;
  int16_t max_width = 0;
  unsigned char title[256] = {};
  int16_t justification = 0;  // 0 left, 1 centred, -1 right
};

// A visible list view control in the window (the style is kept and read back). Null *out and
// kTbxParamErr without a window or rectangle, kTbxMemFullErr without memory.
TbxResult tbx_create_list_view(TbxWindowRecord* window, const ShortRect* rect, uint32_t style, TbxControlHandle* out);
// The style of a list view, 0 for any other control.
uint32_t tbx_get_list_style(TbxControlHandle list);
// Appended after the last column when position is past it.
TbxResult tbx_add_list_column(TbxControlHandle list, const TbxListColumnDesc* column, int32_t position);
// The column whose cells hold the containers' disclosure triangles.
TbxResult tbx_set_disclosure_column(TbxControlHandle list, uint32_t property, bool expandable_rows);

// Adds the rows below the container (kTbxListRoot: the top level), each among its siblings in the
// order of the compare callback. kTbxListRowNotFound when the container is not shown open.
TbxResult tbx_add_list_rows(TbxControlHandle list, int32_t count, const TbxListRowId* rows, TbxListRowId container,
                            uint32_t sort_property);
// Removes the rows (with whatever is open below them); count 0 removes every row below the container.
TbxResult tbx_remove_list_rows(TbxControlHandle list, TbxListRowId container, int32_t count, const TbxListRowId* rows);
// Draws the rows again (count 0: every row of the container) in the property's column (0: all columns).
TbxResult tbx_update_list_rows(TbxControlHandle list, int32_t count, const TbxListRowId* rows,
                               TbxListRowId container, uint32_t property);
// Scrolls the row into view; kTbxRevealAndSelect also makes it the one selected row.
// kTbxListRowNotFound when the row is not in the list.
TbxResult tbx_reveal_list_row(TbxControlHandle list, TbxListRowId row, uint32_t property, int16_t option);
TbxResult tbx_open_list_container(TbxControlHandle list, TbxListRowId row);
TbxResult tbx_close_list_container(TbxControlHandle list, TbxListRowId row);
TbxResult tbx_set_list_selection(TbxControlHandle list, int32_t count, const TbxListRowId* rows, int16_t operation);

namespace tbx {
// Inside the layer (the control manager hands the list its drawing, clicks and disposal).
void draw_list_view(TbxControlHandle list);
int16_t click_list_view(TbxControlHandle list, ShortPoint point, uint16_t modifiers);
void forget_list_view(TbxControlHandle list);
// The wheel turned by delta notches with the pointer at the global point: a list view of the
// window under it scrolls; false when none is there.
bool wheel_list_view(TbxWindowRecord* window, ShortPoint global, int32_t delta);

// What a person sees, for tests: the rows in list order, whether each is selected and open, and
// the top row shown.
struct ListViewRow {
  TbxListRowId id = 0;
  TbxListRowId container = 0;
  bool selected = false;
  bool open = false;
};
std::vector<ListViewRow> list_view_rows(TbxControlHandle list);
int32_t list_view_first_shown(TbxControlHandle list);
// The local rectangle of a row's cell in the column of the property (0: the whole row); empty
// when the row is not scrolled into view.
ShortRect list_view_cell_rect(TbxControlHandle list, TbxListRowId row, uint32_t property);
// The text the list drew last in a row's cell.
std::string list_view_cell_text(TbxControlHandle list, TbxListRowId row, uint32_t property);
}  // namespace tbx
