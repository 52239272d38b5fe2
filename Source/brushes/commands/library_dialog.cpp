/*
 * Lists the library folders of the application and user roots, lets the user pick one in a modal
 * dialog and makes the pick current. choose_brush_library opens the dialog, build_list fills it,
 * and a loop reads the selected row after each dialog step until a row is confirmed or the dialog
 * is cancelled; an import in between builds the list anew. The list and its rectangles live in one
 * shared object, so only one such dialog can be open at a time. Names are converted to the
 * system's character set for display and back again when a row is read.
 */
#include "brushes/commands/library_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/pstring_helpers.h"
#include "brushes/commands/library_import.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/library_switching.h"
#include "brushes/library/variant_choice.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "content/workspace_manager.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_list.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"

namespace {

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kListItem = 3;
constexpr int16_t kImportItem = 4;
constexpr int16_t kScrollBarRoom = 15;
constexpr int16_t kCellHeight = 16;
constexpr int8_t kSelectionFlags = static_cast<int8_t>(130);
constexpr int8_t kAutoScroll = 2;
constexpr int16_t kBusyCursor = 4;
constexpr int16_t kArrowCursor = -1;
constexpr char kEnter = 3, kReturn = 13, kEscape = 27, kUpArrow = 30, kDownArrow = 31;

// The dialog's list while it is open: the filter and the drawing procedure reach it here.
struct LibraryDialogState {
  TbxListHandle list = nullptr;
  // The area that takes clicks: the list's view and the scroll bar's strip to its right.
  ShortRect list_rect{};
  ShortRect frame{};
};
LibraryDialogState& state() {
  static LibraryDialogState s;
  return s;
}

// Adds to names instead of replacing them, so a library found in both roots is listed once, from
// the root scanned first. A root that cannot be iterated adds nothing.
void scan_brush_library_root(int16_t base, std::vector<std::string>& names) {
  TQZStringUTF8 root;
  brush_library_root_path(root, base);
  TQZFileIterator* iterator = TQZFileIterator::Create(root, nullptr, false);
  if (!iterator) return;
  TQZFile* file = TQZFile::Create(TQZStringUTF8());
  for (bool more = iterator->First(file); more; more = iterator->Next(file)) {
    if (!file->IsFolder()) continue;
    const std::string name = file->GetName().Bytes();
    // The longest name kept has 63 bytes, which is also the most choose_brush_library reads back
    // from a cell.
    if (name.size() >= kLibraryNameBytes) continue;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  file->Dispose();
  iterator->Dispose();
}

void draw_library_list(TbxDialogPtr dialog, int16_t) {
  LibraryDialogState& s = state();
  // The procedure stays installed in the dialog item when a rebuild has freed the old list and
  // could not make a new one.
  if (!s.list) return;
  tbx_set_current_port(&dialog->port);
  tbx_frame_rect(&s.frame);
  tbx_list_update(nullptr, s.list);
}

int32_t list_rows() { return state().list ? state().list->dataBounds.bottom : 0; }

bool selected_row(ShortPoint* cell) {
  *cell = ShortPoint{0, 0};
  return state().list && tbx_list_next_selected(cell, state().list);
}

// Moves the selection without wrapping: with 5 rows, row 4 plus 1 gives 5, which is refused. When
// no row is selected the arrow keys do nothing.
void move_selection(int16_t by) {
  ShortPoint cell;
  if (!selected_row(&cell)) return;
  const int32_t row = cell.v + by;
  if (row < 0 || row >= list_rows()) return;
  tbx_list_select_cell(false, cell, state().list);
  tbx_list_select_cell(true, ShortPoint{static_cast<int16_t>(row), 0}, state().list);
  tbx_list_scroll_to_selection(state().list);
}

// Returning true ends the dialog step with *item as its result, which the loop in
// choose_brush_library acts on; returning false leaves the event to the dialog's usual handling.
bool library_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  LibraryDialogState& s = state();
  switch (event->what) {
    case kTbxMouseDown: {
      // The click comes in screen coordinates and is converted for the current port, so the
      // dialog's port must be set first.
      tbx_set_current_port(&dialog->port);
      ShortPoint where = event->where;
      tbx_screen_to_port_point(&where);
      if (!s.list || where.v < s.list_rect.top || where.v >= s.list_rect.bottom || where.h < s.list_rect.left ||
          where.h >= s.list_rect.right)
        return false;
      if (tbx_list_click(where, event->modifiers, s.list)) {
        *item = kListDoubleClickItem;
        return true;
      }
      return false;
    }
    case kTbxKeyDown:
    case kTbxAutoKey: {
      const char c = static_cast<char>(event->message & 0xFF);
      // Return gives the OK item even while the button is dimmed; the loop's own test for a
      // selected row keeps it from confirming nothing.
      if (c == kEnter || c == kReturn) {
        *item = kOkItem;
        return true;
      }
      if (c == kEscape) {
        *item = kCancelItem;
        return true;
      }
      if (c == kUpArrow) move_selection(-1);
      if (c == kDownArrow) move_selection(1);
      return false;
    }
    case kTbxActivateEvent:
      if (s.list) tbx_list_activate((event->modifiers & kTbxActiveFlag) != 0, s.list);
      return false;
    default:
      return false;
  }
}

// Clearing the pointer lets this run again with no list, as happens when a rebuild fails and the
// dialog then closes.
void free_list() {
  if (state().list) tbx_list_free(state().list);
  state().list = nullptr;
}

// Builds the list in the dialog from the libraries; false when the list cannot be made.
bool build_list(TbxDialogPtr dialog) {
  LibraryDialogState& s = state();
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect item_rect;
  tbx_get_dialog_item(dialog, kListItem, &kind, &handle, &item_rect);
  ShortRect view = item_rect;
  // For an item reaching from 10 to 210 across, the view ends at 195 and its cells are 185 wide.
  view.right = static_cast<int16_t>(view.right - kScrollBarRoom);
  const ShortRect data{0, 0, 0, 1};
  free_list();
  tbx_list_option(kSelectionFlags);
  s.list = tbx_list_create(&view, &data, ShortPoint{kCellHeight, static_cast<int16_t>(view.right - view.left)}, 0,
                           dialog, false, false, false, true);
  if (!s.list) return false;
  tbx_list_set_drawing(false, s.list);
  s.list->selFlags = kSelectionFlags;
  s.list->listFlags = kAutoScroll;
  s.frame = ShortRect{static_cast<int16_t>(view.top - 1), static_cast<int16_t>(view.left - 1),
                      static_cast<int16_t>(view.bottom + 1), static_cast<int16_t>(view.right + 1)};
  s.list_rect = view;
  s.list_rect.right = item_rect.right;
  tbx_set_dialog_item(dialog, kListItem, kind, reinterpret_cast<void*>(draw_library_list), &item_rect);
  std::vector<std::string> names;
  list_brush_libraries(names);
  fill_brush_library_list(s.list, names);
  tbx_list_set_drawing(true, s.list);
  // Selects the row of the current library. The cells are compared as the list holds them, in the
  // system's character set. Without a match no row is selected, and OK is dimmed after the next
  // dialog step.
  for (int16_t row = 0; row < static_cast<int16_t>(names.size()); ++row) {
    char text[256] = {};
    int16_t length = sizeof text - 1;
    tbx_list_get_cell(text, &length, ShortPoint{row, 0}, s.list);
    if (length == current_brush_library_name[0] && std::memcmp(text, current_brush_library_name + 1, length) == 0) {
      tbx_list_select_cell(true, ShortPoint{row, 0}, s.list);
      tbx_list_scroll_to_selection(s.list);
      break;
    }
  }
  return true;
}

void dim_ok(TbxDialogPtr dialog, bool dim) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect rect;
  tbx_get_dialog_item(dialog, kOkItem, &kind, &handle, &rect);
  if (handle) tbx_set_control_highlight(static_cast<TbxControlHandle>(handle), dim ? 255 : 0);
}

}  // namespace

void fill_brush_library_list(TbxListHandle list, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    PStr255 text = {};
    pstr_from_bytes(name, text);
    convert_pstring_text(text, 1);
    // Position 32767 lies past the existing rows, so each name is appended and the list keeps the
    // order of names.
    const int16_t row = tbx_list_add_rows(1, 32767, list);
    tbx_list_set_cell(text + 1, text[0], ShortPoint{row, 0}, list);
  }
}

bool list_brush_libraries(std::vector<std::string>& names) {
  names.clear();
  scan_brush_library_root(kApplicationBase, names);
  scan_brush_library_root(kUserBase, names);
  std::sort(names.begin(), names.end());
  return true;
}

// Writes name only when a row is confirmed; after a cancel or a failure it is left as the caller
// had it.
bool choose_brush_library(unsigned char* name) {
  set_cursor_by_id(kArrowCursor, 1);
  state().list = nullptr;
  TbxDialogPtr dialog = new_dialog_centered(kLoadLibraryDialog, nullptr, kTbxInFront);
  if (!dialog) {
    error_alert(kMissingDialogMessage);
    return false;
  }
  set_cursor_by_id(kBusyCursor, 1);
  if (!build_list(dialog)) {
    tbx_free_dialog(dialog);
    return false;
  }
  set_cursor_by_id(kArrowCursor, 1);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  PStr255 candidate = {};
  bool chosen = false;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(library_filter, &item);
    ShortPoint cell;
    const bool selected = selected_row(&cell);
    if (selected) {
      char text[256] = {};
      int16_t length = 63;
      tbx_list_get_cell(text, &length, cell, state().list);
      candidate[0] = static_cast<unsigned char>(length);
      std::memcpy(candidate + 1, text, static_cast<size_t>(length));
      convert_pstring_text(candidate, 0);
    }
    dim_ok(dialog, !selected);
    if ((item == kOkItem || item == kListDoubleClickItem) && selected) {
      chosen = true;
      break;
    }
    if (item == kCancelItem || item <= 0) break;
    if (item == kImportItem && import_brush_library(nullptr, nullptr)) {
      // The import has added a folder, so the cached selector cells are dropped and the selectors
      // brought up to date before the list is built again. The new list starts on the current
      // library's row, not the imported one, which the user still has to pick.
      delete_selector_cell_cache();
      resync_brush_selectors();
      if (!build_list(dialog)) break;
    }
  }
  free_list();
  tbx_free_dialog(dialog);
  if (chosen) pstring_copy(name, candidate);
  return chosen;
}

int load_brush_library_command() {
  PStr255 name = {};
  if (!choose_brush_library(name)) return 0;
  // The chosen name comes back in the file names' character set, while the switch is given it in
  // the system's.
  convert_pstring_text(name, 1);
  delete_selector_cell_cache();
  switch_brush_library(name, true, true);
  reload_brushes_workspace_element();
  discard_category_selectors();
  discard_variant_selectors();
  return 1;
}

