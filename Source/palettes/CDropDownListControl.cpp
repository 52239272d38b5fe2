/*
 * Runs a drop-down cell picker: a closed control showing the selected cell's icon, and a pop-up
 * list or grid opened from it. A click goes through OpenPopup, which fits the layout to the cells
 * and builds a list in the window that selectors share; a press there picks a cell, closes the
 * pop-up and then calls ApplySelection. The list draws its cells by calling back into the control
 * named by its user reference. Layout lives in view, cell_size and data_bounds, which must agree
 * before a list is made or resized. The list last shown is tracked process-wide, so that opening
 * another selector can free it.
 */
#include "palettes/CDropDownListControl.h"

#include <algorithm>
#include <cstring>

#include "Framework/CStringSubstitution.h"
#include "QZStringUTF8.h"
#include "TbxCGrafPort.h"
#include "TbxListRecord.h"
#include "TbxWindowRecord.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/files/resource_files.h"
#include "app/frame/host_globals.h"
#include "app/frame/main_window_handlers.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/port_scopes.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/pstring_helpers.h"
#include "commands/command_bar_menus.h"
#include "commands/custom/custom_palettes.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "content/workspace_manager.h"
#include "kernel_sync.h"
#include "palettes/palette_redraw.h"
#include "palettes/NativePicture.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_keys.h"
#include "palettes/palette_visibility.h"
#include "palettes/small_pixmap.h"
#include "palettes/tooltip_preference.h"
#include "gdi.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_refcon.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

// How far the pointer moves, held down on a cell or the closed control, before it drags out.
constexpr int16_t kCellDragSlop = 16;
// The outline dragged from a cell of the open list.
constexpr int16_t kCellDragOutline = 10;
constexpr uint32_t kSettingsType = 0x44445353;  // 'DDSS'
// Four bytes of mode followed by the view's four 16-bit edges; RestoreLayout and StoreLayout must
// agree on this order, or stored layouts are misread.
constexpr int32_t kStoredLayoutBytes = 12;
constexpr PackedRgb kBlack = 0x000000;
constexpr PackedRgb kWhite = 0xFFFFFF;
constexpr PackedRgb kGrey = 0x999999;
constexpr PackedRgb kBorderBlue = 0x7F9DB9;
constexpr int16_t kLabelStyle = 6;
// The list is resized no shorter than this.
constexpr int16_t kSmallestResize = 100;
constexpr uint32_t kHoverTicks = 10;
constexpr int16_t kPopupGap = 3;
constexpr int16_t kMenuFont = 1;
constexpr int16_t kMenuFontSize = 10;

// The pop-up's process-wide state: the hover timing of the cell help tags.
struct PopupState {
  ShortPoint last_point{-32768, -32768};
  bool timing = false;
  uint32_t rest_tick = 0;
};

PopupState& popup_state() {
  static PopupState state;
  return state;
}

TbxHandle duplicate(TbxHandle h) {
  if (!h) return nullptr;
  const int32_t size = tbx_get_handle_size(h);
  TbxHandle copy = tbx_alloc_handle(size);
  if (copy) tbx_copy_memory(*h, *copy, size);
  return copy;
}

int16_t scroll_bar_width() { return static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL)); }

void fill_packed(const ShortRect& r, PackedRgb colour) {
  set_fore_color_packed(colour);
  tbx_fill_rect(&r);
}

void frame_packed(const ShortRect& r, PackedRgb colour) {
  set_fore_color_packed(colour);
  tbx_frame_rect(&r);
}

PackedRgb highlight_text_color() { return system_color_packed(COLOR_HIGHLIGHTTEXT); }

// The list of the pop-up's handler record: the one list shown in the shared pop-up, of whichever
// selector opened it last.
TbxListHandle& shown_popup_list() {
  // This pointer stands beside the owning control's own `list`: whoever frees the list has to
  // clear both, or the next opening frees it again.
  static TbxListHandle shown = nullptr;
  return shown;
}

// The cells of every drop-down list draw through the control the list's user reference names;
// closing the list gives the focus back and removes the mouse hook.
void drop_down_list_definition(int16_t message, bool selected, ShortRect* rect, ShortPoint cell, int16_t, int16_t,
                               TbxListHandle list) {
  if (message == kTbxListDrawMsg) {
    auto* control = static_cast<CDropDownListControl*>(ResolveRefCon(list ? list->refCon : 0));
    if (control && rect) control->DrawCell(selected, *rect, cell);
  } else if (message == kTbxListCloseMsg) {
    if (HWND main = host_globals().mainWindow) SetFocus(main);
    stop_closing_selector_popup_on_press_outside();
  }
}

// What a cell shows and its help tag says: its label, else its name after string substitution.
void shown_cell_text(const CDropDownListControl::CellInfo& cell, unsigned char* text) {
  if (cell.label[0]) {
    pstring_copy(text, cell.label);
    return;
  }
  CStringSubstitution* strings = CStringSubstitution::Instance();
  if (!strings || !strings->Substitute(cell.name, text)) pstring_copy(text, cell.name);
}

void free_list(TbxListHandle list) {
  if (!list) return;
  tbx_forget_refcon(list);
  tbx_list_free(list);
}

}  // namespace

CListItem::CListItem(TbxHandle picture, const unsigned char* item_name) : icon(picture) {
  if (item_name) std::memcpy(name, item_name, static_cast<size_t>(item_name[0]) + 1);
}

// Centres the picture in the rectangle. Scaling 1 doubles it, 2 stretches it to the rectangle and
// other values keep its size: 16 rows doubled in a 40-row rectangle are 32 high and start 20 - 16
// = 4 rows down. A doubled or unscaled picture that is too large is cut by the clip, not shrunk.
void draw_cell_picture(TbxHandle picture, const ShortRect& rect, int16_t scaling) {
  const int16_t rows = small_pixmap_rows(picture), columns = small_pixmap_columns(picture);
  if (rows <= 0 || columns <= 0) return;
  int16_t height = rows, width = columns;
  const int16_t rect_height = static_cast<int16_t>(rect.bottom - rect.top);
  const int16_t rect_width = static_cast<int16_t>(rect.right - rect.left);
  // A picture already the rectangle's size is copied as it is.
  if (height != rect_height || width != rect_width) {
    if (scaling == 1) {
      height = static_cast<int16_t>(rows * 2);
      width = static_cast<int16_t>(columns * 2);
    } else if (scaling == 2) {
      height = rect_height;
      width = rect_width;
    }
  }
  const auto top = static_cast<int16_t>(rect.top + rect_height / 2 - height / 2);
  const auto left = static_cast<int16_t>(rect.left + rect_width / 2 - width / 2);
  const ShortRect to{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
  TbxRgnHandle saved = tbx_new_region();
  tbx_get_clip_region(saved);
  ShortRect limit = rect;
  // The clip stays two pixels inside the rectangle and within the clip already set, so the picture
  // cannot paint outside what the caller allowed. The old clip comes back even when nothing is
  // left to draw.
  tbx_inset_rect(&limit, 2, 2);
  ShortRect kept{};
  tbx_region_bounds(saved, &kept);
  if (tbx_intersect_rect(&limit, &kept, &limit)) {
    tbx_clip_rect(&limit);
    draw_small_pixmap_dithered(picture, to);
  }
  tbx_set_clip_region(saved);
  tbx_free_region(saved);
}

// A cell owns its two handles and its native picture. Two cells must therefore never share one,
// which is why Clone duplicates them; a handle that cannot be duplicated is null in the copy.
CDropDownListControl::CellInfo::~CellInfo() {
  if (icon) tbx_free_handle(icon);
  if (picture) tbx_free_handle(picture);
  icon = picture = nullptr;
  delete native_picture;
  native_picture = nullptr;
}

void CDropDownListControl::CellInfo::SetLabel(const char* text) { pstr_from_bytes(text ? text : "", label); }

CDropDownListControl::CellInfo* CDropDownListControl::CellInfo::Clone() const {
  auto* copy = new CellInfo();
  std::memcpy(copy->name, name, sizeof name);
  std::memcpy(copy->label, label, sizeof label);
  copy->icon = duplicate(icon);
  copy->picture = duplicate(picture);
  copy->native_picture = NativePicture::ConstructCopy(native_picture);
  return copy;
}

CDropDownListControl::CDropDownListControl(int16_t rows) {
  list_definition = install_list_def_stub(kDropDownListDefinition, drop_down_list_definition);
  // The order matters: InitSizes resets the metrics, so the caller's row count is put in after it,
  // and before InitLayout, which computes the view's height from it. Zero keeps the default count.
  CDropDownListControl::InitSizes();
  if (rows) metrics.list_rows = rows;
  CDropDownListControl::InitLayout();
}

CDropDownListControl::CDropDownListControl(const ShortRect& rect, TbxCGrafPort* port, TbxMenuHandle menu, int16_t rows)
    : popup_menu(menu), bounds(rect), palette_port(port) {
  list_definition = install_list_def_stub(kDropDownListDefinition, drop_down_list_definition);
  CDropDownListControl::InitSizes();
  if (rows) metrics.list_rows = rows;
  CDropDownListControl::InitLayout();
  // InitLayout forgets the menu with the rest of the open state; this form keeps the one given.
  popup_menu = menu;
}

CDropDownListControl::~CDropDownListControl() {
  if (list) {
    // The shared pointer is cleared before the list is freed; left behind, it would have the next
    // pop-up to open free the same list again.
    if (shown_popup_list() == list) shown_popup_list() = nullptr;
    free_list(list);
    list = nullptr;
  }
  DeleteCells();
}

void CDropDownListControl::DeleteCells() {
  for (CellInfo* c : cells) delete c;
  cells.clear();
}

// Cells are numbered along the rows: with 5 columns, row 2 and column 1 give 1 + 5 * 2 = 11. At
// least one column is assumed, as in CellPoint, the inverse.
int32_t CDropDownListControl::CellIndex(ShortPoint cell) const {
  return int32_t{cell.h} + int32_t{std::max<int16_t>(data_bounds.right, 1)} * cell.v;
}

// ---------------------------------------------------------------------------------------------
// Layout

void CDropDownListControl::InitSizes() { metrics = Metrics{}; }

// Builds the list-mode layout from the metrics, then lets a stored layout replace it. It drops the
// window and list pointers without freeing anything, so it is for a control that has no list open.
void CDropDownListControl::InitLayout() {
  display_mode = kDropDownListMode;
  popup_window = nullptr;
  list = nullptr;
  selected_index = 0;
  cell_count = 0;
  label_margin = 0;
  menu_offset = 0;
  const int16_t s = scroll_bar_width();
  cell_size = ShortPoint{metrics.list_cell_height, metrics.list_cell_width};
  view = ShortRect{4, 4, static_cast<int16_t>(metrics.list_cell_height * metrics.list_rows + 4),
                   static_cast<int16_t>(metrics.list_cell_width * metrics.list_columns + 4)};
  mode_button = ShortRect{4, static_cast<int16_t>(view.right + s + 2), 15, static_cast<int16_t>(view.right + s + 13)};
  grow_box = ShortRect{static_cast<int16_t>(view.bottom - 10), static_cast<int16_t>(view.right + s + 2),
                       static_cast<int16_t>(view.bottom + 5), static_cast<int16_t>(view.right + s + 18)};
  chosen_view_bottom = view.bottom;
  data_bounds = ShortRect{0, 0, metrics.list_rows, metrics.list_columns};
  RestoreLayout();
}

bool CDropDownListControl::RestoreLayout() {
  // The id 1 marks a selector whose layout is neither read nor written; StoreLayout makes the same
  // test.
  if (settings_id == 1) return false;
  const int16_t file = preference_resource_file();
  uint8_t bytes[kStoredLayoutBytes] = {};
  if (file == kNoResourceFile || !read_resource_from_file(file, kStoredLayoutBytes, bytes, kSettingsType, settings_id, nullptr))
    return false;
  StoredLayout record;
  std::memcpy(&record.mode, bytes, 4);
  std::memcpy(&record.view, bytes + 4, 8);
  return ApplyLayout(record);
}

bool CDropDownListControl::ApplyLayout(const StoredLayout& record) {
  // A mode outside 1 to 3 rejects the whole record before a field is changed. The mode decides
  // which set of metrics gives the cell size and grid, while the view's rectangle comes from the
  // record.
  if (record.mode < 1 || record.mode > 3) return false;
  display_mode = static_cast<int16_t>(record.mode);
  view = record.view;
  chosen_view_bottom = view.bottom;
  PlaceModeButtonAndGrip();
  if (display_mode == kDropDownListMode) {
    cell_size = ShortPoint{metrics.list_cell_height, metrics.list_cell_width};
    data_bounds = ShortRect{0, 0, metrics.list_rows, metrics.list_columns};
  } else {
    cell_size = ShortPoint{metrics.grid_cell_height, metrics.grid_cell_width};
    data_bounds = ShortRect{0, 0, metrics.grid_rows, metrics.grid_columns};
  }
  StoreLayout();
  return true;
}

// Both boxes hang on the view's edges, past the scroll bar, so they must follow when the view
// changes. The pop-up is sized to mode_button.right + 5 by view.bottom + 5, the grip's own corner:
// a view ending at 204 with a 17-pixel bar gives a button from 223 to 234 and a window 239 wide.
void CDropDownListControl::PlaceModeButtonAndGrip() {
  const int16_t s = scroll_bar_width();
  mode_button = ShortRect{view.top, static_cast<int16_t>(view.right + s + 2), static_cast<int16_t>(view.top + 11),
                          static_cast<int16_t>(view.right + s + 13)};
  grow_box = ShortRect{static_cast<int16_t>(view.bottom - 10), static_cast<int16_t>(view.right + s + 3),
                       static_cast<int16_t>(view.bottom + 5), static_cast<int16_t>(view.right + s + 18)};
}

// Shortens the view to the rows there are, never past the chosen height: with the top at 4,
// 20-pixel cells and a chosen bottom of 204, 3 rows end at 64 and 50 rows stay at 204. The chosen
// bottom is not touched, so a longer list later opens at full height again.
void CDropDownListControl::FitViewToRows() {
  const int32_t rows = std::max<int32_t>(data_bounds.bottom, 1);
  const int32_t fitted = int32_t{view.top} + rows * std::max<int16_t>(cell_size.v, 1);
  view.bottom = static_cast<int16_t>(std::min<int32_t>(chosen_view_bottom, fitted));
  PlaceModeButtonAndGrip();
}

void CDropDownListControl::StoreLayout() const {
  if (settings_id == 1) return;
  const int16_t file = preference_resource_file();
  if (file == kNoResourceFile) return;
  uint8_t bytes[kStoredLayoutBytes] = {};
  const int32_t mode = display_mode;
  std::memcpy(bytes, &mode, 4);
  ShortRect chosen = view;
  // The chosen bottom is stored, not the fitted one, or a short list would shrink the pop-up for
  // the longer lists that follow.
  chosen.bottom = chosen_view_bottom;
  std::memcpy(bytes + 4, &chosen, 8);
  int16_t id = settings_id;
  store_block_as_resource(file, kStoredLayoutBytes, bytes, kSettingsType, &id,
                          reinterpret_cast<const unsigned char*>("\x04" "DDSS"), true);
  tbx_flush_resource_file(file);
}

// Without an open list only the mode is noted. With one, a number that is neither the list nor the
// grid mode gives 0, which TrackModeMenu takes to mean some other menu item; an argument of 0 lays
// the current mode out again, and with no cells nothing changes.
int16_t CDropDownListControl::SetMode(int16_t mode) {
  if (mode != 0 && mode == display_mode) return mode;
  if (mode == 0) mode = display_mode;
  if (!list) {
    display_mode = mode;
    return mode;
  }
  if (mode != kDropDownListMode && mode != kDropDownGridMode) return 0;
  if (cell_count <= 0) return display_mode;
  if (mode == kDropDownListMode) {
    LayOutOpenList(mode, ShortPoint{metrics.list_cell_height, metrics.list_cell_width}, metrics.list_rows,
                   metrics.list_columns, cell_count);
  } else {
    const int16_t columns = std::max<int16_t>(metrics.grid_columns, 1);
    // Rounded up so that the last, partly filled row counts: 23 cells in 5 columns take (23 + 4) /
    // 5 = 5 rows. Fewer rows than the grid shows are padded to that number.
    const int32_t rows = std::max<int32_t>(metrics.grid_rows, (cell_count + columns - 1) / columns);
    LayOutOpenList(mode, ShortPoint{metrics.grid_cell_height, metrics.grid_cell_width}, metrics.grid_rows, columns,
                   rows);
  }
  return mode;
}

void CDropDownListControl::LayOutOpenList(int16_t mode, ShortPoint size, int16_t visible_rows, int16_t columns,
                                          int32_t rows) {
  columns = std::max<int16_t>(columns, 1);
  // Drawing stays off while the rows, columns and sizes disagree with one another; it is switched
  // on again after the selection is in place, and DrawPopup then paints the result.
  tbx_list_set_drawing(false, list);
  cell_size = size;
  view = ShortRect{4, 4, static_cast<int16_t>(size.v * visible_rows + 4), static_cast<int16_t>(size.h * columns + 4)};
  chosen_view_bottom = view.bottom;
  data_bounds = ShortRect{0, 0, static_cast<int16_t>(std::min<int32_t>(rows, INT16_MAX)), columns};
  FitViewToRows();
  tbx_list_delete_rows(0, 0, list);
  tbx_list_delete_columns(0, 0, list);
  tbx_list_add_columns(data_bounds.right, 0, list);
  tbx_list_add_rows(data_bounds.bottom, 0, list);
  tbx_list_set_cell_size(cell_size, list);
  display_mode = mode;
  tbx_list_resize(static_cast<int16_t>(view.right - view.left), static_cast<int16_t>(view.bottom - view.top), list);
  if (popup_window) {
    tbx_size_window(popup_window, static_cast<int16_t>(mode_button.right + 5), static_cast<int16_t>(view.bottom + 5), false);
    // A mode that makes the pop-up taller must not push its lower rows off the screen.
    keep_window_on_monitor(get_screen_geometry(), popup_window);
  }
  // Row and column of the selected cell, counted from 0: index 7 in 5 columns gives (7 + 1 + 4) /
  // 5 - 1 = 1 and 7 % 5 = 2.
  const ShortPoint chosen{static_cast<int16_t>((selected_index + 1 + columns - 1) / columns - 1),
                          static_cast<int16_t>(selected_index % columns)};
  if (selected_index >= 0) {
    tbx_list_select_cell(true, chosen, list);
    tbx_list_scroll_to_selection(list);
  }
  tbx_list_set_drawing(true, list);
  if (popup_window) DrawPopup(popup_window);
}

// ---------------------------------------------------------------------------------------------
// The pop-up

void CDropDownListControl::CreateList(TbxWindowRecord* window) {
  popup_window = window;
  // The main resource file may have come after the control: point its definition at us now.
  if (!list_definition) list_definition = install_list_def_stub(kDropDownListDefinition, drop_down_list_definition);
  tbx_list_option(kTbxListOnlyOne);
  const ShortRect empty{0, 0, 0, 0};
  // The list starts with no cells; the columns and rows added below give it the size of
  // data_bounds, which the caller must have set.
  list = tbx_list_create(&view, &empty, cell_size, kDropDownListDefinition, window, false, true, false, true);
  if (!list) return;
  if (data_bounds.right > 0) tbx_list_add_columns(data_bounds.right, 0, list);
  if (data_bounds.bottom > 0) tbx_list_add_rows(data_bounds.bottom, 0, list);
}

// Opens the pop-up beside the closed control, whose top left corner is `a` and bottom right `b`.
// The layout is fitted first, then a list still shown is freed, the new one made and its cell
// selected; the window is sized, placed and shown last.
void CDropDownListControl::OpenPopup(ShortPoint a, ShortPoint b) {
  if (settings_id != 1) RestoreLayout();
  open = true;
  const int16_t columns = std::max<int16_t>(data_bounds.right, 1);
  data_bounds.bottom = static_cast<int16_t>(std::min<int32_t>((cell_count + columns - 1) / columns, INT16_MAX));
  // A short list opens no taller than its cells, without an empty area below the last one.
  FitViewToRows();
  TbxWindowRecord* window = selector_popup_window();
  if (!selector_popup_handlers() || !window) return;
  if (TbxListHandle& shown = shown_popup_list(); shown) {
    TbxListHandle old = shown;
    shown = nullptr;
    // The loop runs at most once; it only gives the cast owner a scope. The owner's pointer must
    // be cleared before the list is freed, or its destructor would free the list a second time.
    for (CDropDownListControl* owner = dynamic_cast<CDropDownListControl*>(selector_popup_owner()); owner;
         owner = nullptr)
      if (owner->list == old) owner->list = nullptr;
    if (list == old) list = nullptr;
    free_list(old);
  }
  CreateList(window);
  if (!list) return;
  // The list definition finds the control to draw through this reference, so it is set before
  // drawing is switched on.
  SetRefConPtr(&list->refCon, this);
  tbx_list_set_drawing(false, list);
  if (selected_index >= 0 && selected_index < cell_count) {
    const ShortPoint chosen{static_cast<int16_t>(selected_index / columns), static_cast<int16_t>(selected_index % columns)};
    tbx_list_select_cell(true, chosen, list);
    tbx_list_scroll_to_selection(list);
  }
  tbx_list_set_drawing(true, list);
  shown_popup_list() = list;
  take_selector_popup(this);
  const auto width = static_cast<int16_t>(mode_button.right + 5), height = static_cast<int16_t>(view.bottom + 5);
  tbx_size_window(window, width, height, false);
  // Below the control; when it does not fit there, to its right, else to its left.
  ScreenGeometry& screens = get_screen_geometry();
  // With the control from 400 to 460 the pop-up's left edge is tried at 403. A top pushed above
  // the control's bottom means there was no room below, so the left edge goes to 463; if the
  // monitor pushes that back over the control, the right edge is set to 397.
  ShortRect place{static_cast<int16_t>(b.v + kPopupGap), static_cast<int16_t>(a.h + kPopupGap),
                  static_cast<int16_t>(b.v + view.bottom + 8), static_cast<int16_t>(a.h + mode_button.right + 8)};
  move_rect_onto_monitor(screens, place);
  if (place.top < b.v) {
    tbx_offset_rect(&place, static_cast<int16_t>(b.h - a.h), 0);
    move_rect_onto_monitor(screens, place);
    if (place.left < b.h) {
      const int16_t w = static_cast<int16_t>(place.right - place.left);
      place.right = static_cast<int16_t>(a.h - kPopupGap);
      place.left = static_cast<int16_t>(place.right - w);
    }
  }
  tbx_move_window(window, place.left, place.top, true);
  tbx_show_window(window);
  tbx_select_window(window);
  DrawPopup(window);
  close_selector_popup_on_press_outside();
}

// The shown list and this control's own are compared, so that one list is freed once; with no list
// open, only the window is hidden and the state cleared.
void CDropDownListControl::ClosePopup() {
  if (popup_window) tbx_hide_window(popup_window);
  TbxListHandle shown = shown_popup_list();
  shown_popup_list() = nullptr;
  if (shown && shown != list) free_list(shown);
  free_list(list);
  list = nullptr;
  open = false;
}

void CDropDownListControl::Draw() {
  if (popup_window) DrawPopup(popup_window);
}

void CDropDownListControl::MouseDown(const TbxEventRecord* event) { MouseDownInPopup(event); }

// The low byte of the message holds the character. The result tells whether the key was used: 1
// for Escape on an open pop-up, otherwise 0.
int16_t CDropDownListControl::KeyDown(const TbxEventRecord* event) {
  // Escape puts an open list away with nothing chosen, as a press outside it does; the list
  // takes no other keys.
  if (!event || !open || (event->message & 0xFF) != kEscapeCharacter) return 0;
  ClosePopup();
  return 1;
}

void CDropDownListControl::Activate(const TbxEventRecord* event) {
  // Only losing activation matters here: the list is freed and the window itself left as it is. An
  // event that gives activation is ignored.
  if (!event || (event->modifiers & kTbxActiveFlag)) return;
  open = false;
  if (list) {
    if (shown_popup_list() == list) shown_popup_list() = nullptr;
    free_list(list);
    list = nullptr;
  }
}

// Turns a point in the pop-up into a cell index, or -1 when it lies on no existing cell. Rows and
// columns are counted from 1 by rounding up, then the first visible row is added: with 20-pixel
// cells in 5 columns, an offset of 25 across and 45 down is column 2 and row 3, and with 4 rows
// scrolled off the index is 2 + 5 * (4 + 3 - 1) - 1 = 31.
int32_t CDropDownListControl::CellAtPoint(ShortPoint p) const {
  if (!list || cell_size.h <= 0 || cell_size.v <= 0) return -1;
  const int32_t dh = p.h - view.left, dv = p.v - view.top;
  int32_t column = dh / cell_size.h;
  if (dh % cell_size.h > 0) ++column;
  int32_t row = dv / cell_size.v;
  if (dv % cell_size.v >= 1) ++row;
  const int32_t first = list->visible.top, past = list->visible.bottom;
  if (column < 1 || column > data_bounds.right || row < 1 || row > past - first) return -1;
  const int32_t index = column + int32_t{data_bounds.right} * (first + row - 1) - 1;
  return index < cell_count ? index : -1;
}

void CDropDownListControl::DragCellOut(ShortPoint where, int32_t index) {
  const ShortRect outline{static_cast<int16_t>(where.v - kCellDragOutline), static_cast<int16_t>(where.h - kCellDragOutline),
                          static_cast<int16_t>(where.v + kCellDragOutline), static_cast<int16_t>(where.h + kCellDragOutline)};
  ShortRect screen = outline;
  // Only the corner is converted; the whole outline is then shifted by the difference, which keeps
  // its size of 20 by 20.
  ShortPoint corner{screen.top, screen.left};
  tbx_port_to_screen_point(&corner);
  tbx_offset_rect(&screen, static_cast<int16_t>(corner.h - screen.left), static_cast<int16_t>(corner.v - screen.top));
  ShortPoint offset{};
  if (drag_rect_outline_at(&screen, where, kCellDragSlop, &offset, nullptr) != kDragMoved) return;
  ShortPoint drop = where;
  tbx_port_to_screen_point(&drop);
  drop.v = static_cast<int16_t>(drop.v + offset.v);
  drop.h = static_cast<int16_t>(drop.h + offset.h);
  drop_selector_cell_on_custom_palette(drop, this, index);
}

void CDropDownListControl::MouseDownInPopup(const TbxEventRecord* event) {
  if (!event) return;
  if (popup_window) tbx_set_current_port(&popup_window->port);
  const ShortPoint where = event->where;
  if (tbx_point_in_rect(where, &grow_box)) {
    TrackResize();
    return;
  }
  if (tbx_point_in_rect(where, &mode_button)) {
    TrackModeMenu(event);
    return;
  }
  const int32_t under = CellAtPoint(where);
  if (under >= 0) {
    // A press that leaves its slop square drags the cell out; the pop-up stays open.
    const ShortRect slop{static_cast<int16_t>(where.v - kCellDragSlop), static_cast<int16_t>(where.h - kCellDragSlop),
                         static_cast<int16_t>(where.v + kCellDragSlop), static_cast<int16_t>(where.h + kCellDragSlop)};
    // A button already released is a plain click, so there is nothing to wait for. Otherwise one
    // mouse change is awaited, and a move that stays inside the square still counts as a click.
    if (tbx_mouse_button_held()) {
      ShortPoint at = where;
      int16_t result = 0;
      wait_for_mouse_change(nullptr, &at, &result);
      if (result == kMouseMoved && !tbx_point_in_rect(at, &slop)) {
        DragCellOut(where, under);
        return;
      }
    }
  }
  if (!list) return;
  tbx_list_click(where, event->modifiers, list);
  // A press on no cell, such as one on the scroll bar, has been handed to the list and leaves the
  // pop-up open.
  if (under < 0) return;
  ShortPoint chosen{0, 0};
  // The selection is read before ClosePopup frees the list, and applied after it, so
  // ApplySelection runs with the pop-up already gone.
  if (tbx_list_next_selected(&chosen, list)) selected_index = CellIndex(chosen);
  ClosePopup();
  ApplySelection();
}

void CDropDownListControl::TrackModeMenu(const TbxEventRecord* event) {
  if (!popup_menu) return;
  DrawModeButton(true);
  tbx_set_popup_menu_font(popup_menu, kMenuFont, kMenuFontSize);
  const int16_t items = tbx_count_menu_items(popup_menu);
  // An item's number is its mode plus menu_offset: with an offset of 2, mode 1 is item 3. The
  // offset is taken off again below when an item is chosen.
  for (int16_t k = 1; k <= items; ++k) tbx_check_menu_item(popup_menu, k, k - menu_offset == display_mode);
  refresh_command_items(popup_menu);
  ShortPoint at = event->where;
  tbx_port_to_screen_point(&at);
  // The mode menu belongs to the pop-up: the press that picks one of its items lies outside the
  // pop-up's window but must not close it.
  stop_closing_selector_popup_on_press_outside();
  const int32_t choice = tbx_track_popup_menu(popup_menu, at.v, at.h, 1);
  close_selector_popup_on_press_outside();
  DrawModeButton(false);
  // The choice packs the menu's part in the high 16 bits and the item in the low 16; item 0 means
  // nothing was picked.
  const auto item = static_cast<int16_t>(choice & 0xFFFF);
  if (item <= 0) return;
  if (command_of_menu_item(popup_menu, item)) {
    // A command of the selector's library: the list gives way to what the command opens.
    ClosePopup();
    run_command_item(popup_menu, static_cast<int16_t>(static_cast<uint32_t>(choice) >> 16), item, event->modifiers);
    return;
  }
  // Commands are tried first, then modes; SetMode answers 0 for anything else, and only then is
  // the item passed to the general menu handler.
  if (SetMode(static_cast<int16_t>(item - menu_offset)) != 0) {
    StoreLayout();
    return;
  }
  // Not a mode: a library command of the selector's menu.
  ClosePopup();
  handle_menu_selection(choice, 0, nullptr);
}

ShortRect CDropDownListControl::PopupScreenRect() const {
  ShortRect shown{};
  tbx_window_screen_rect(popup_window, kTbxContentRect, &shown);
  return shown;
}

int32_t CDropDownListControl::PopupRoomBelow() const {
  const ShortRect shown = PopupScreenRect();
  return int32_t{monitor_for_rect(get_screen_geometry(), shown).bottom} - shown.bottom;
}

// Follows the pointer until wait_for_mouse_change reports something other than a move.
// running_height sums the movements and may run ahead of the window, which then catches up by one
// row with each further move.
void CDropDownListControl::TrackResize() {
  if (!popup_window || !list || cell_size.v <= 0) return;
  const ShortRect port = popup_window->port.portRect;
  const auto width = static_cast<int16_t>(port.right - port.left);
  int32_t running_height = port.bottom - port.top;
  ShortPoint last{};
  tbx_set_current_port(&popup_window->port);
  tbx_mouse_position(&last);
  for (;;) {
    ShortPoint at{};
    int16_t result = 0;
    wait_for_mouse_change(&popup_window->port, &at, &result);
    if (result != kMouseMoved) break;
    running_height += at.v - last.v;
    last = at;
    // Whole rows only, one per move, never taller than every row and not much below 100 pixels.
    const int32_t wanted = std::max<int32_t>(running_height, kSmallestResize);
    const int32_t window_height = view.bottom + 5;
    int16_t step = 0;
    // With 20-pixel cells and a window 209 high, 189 or less takes a row away and 229 or more adds
    // one; between them nothing moves. Because `wanted` is at least 100, a window of 109 is not
    // shortened to 89.
    if (wanted <= window_height - cell_size.v) {
      step = static_cast<int16_t>(-cell_size.v);
    } else if (wanted >= window_height + cell_size.v && view.bottom - view.top < int32_t{data_bounds.bottom} * cell_size.v &&
               PopupRoomBelow() >= cell_size.v) {
      tbx_erase_rect(&grow_box);
      step = cell_size.v;
    }
    if (step == 0) continue;
    view.bottom = static_cast<int16_t>(view.bottom + step);
    // A height set by hand becomes the chosen one, which later fitting respects and StoreLayout
    // saves.
    chosen_view_bottom = view.bottom;
    tbx_offset_rect(&grow_box, 0, step);
    tbx_size_window(popup_window, width, static_cast<int16_t>(view.bottom + 5), false);
    tbx_list_resize(static_cast<int16_t>(view.right - view.left), static_cast<int16_t>(view.bottom - view.top), list);
    DrawModeButton(false);
    DrawSizeGrip();
  }
  StoreLayout();
}

// Shows a cell's help tag once the pointer has rested. The first call at a new point takes down
// the old tag and notes the point, the next starts the timing, and one that comes more than
// kHoverTicks later shows the tag. Moving or pressing starts over.
void CDropDownListControl::Idle(const TbxEventRecord* event) {
  if (!event || !palettes_shown()) return;
  PopupState& s = popup_state();
  const bool same = event->where.v == s.last_point.v && event->where.h == s.last_point.h;
  if (same && event->what != kTbxMouseDown) {
    if (!s.timing) {
      s.timing = true;
      s.rest_tick = tbx_ticks_since_start();
      return;
    }
    if (event->when <= s.rest_tick + kHoverTicks) return;
    // A tag already up is left alone. When the point has no cell, timing is cleared as well, so
    // the search is repeated only after another full rest.
    if (!help_tag_window()) {
      if (TbxWindowRecord* tag = ShowCellTooltip(event->where)) set_help_tag_window(tag);
      s.timing = false;
    }
    return;
  }
  dismiss_palette_tooltip();
  s.timing = false;
  s.last_point = event->where;
}

TbxWindowRecord* CDropDownListControl::ShowCellTooltip(ShortPoint point) {
  const int32_t index = CellAtPoint(point);
  if (index < 0 || !cells[index]) return nullptr;
  unsigned char text[256] = {};
  shown_cell_text(*cells[index], text);
  const TQZStringUTF8 shown(text);
  return show_help_tag(std::wstring(shown), point, popup_window);
}

// ---------------------------------------------------------------------------------------------
// Clicks on the closed control

void CDropDownListControl::Click(ShortPoint top_left, ShortPoint bottom_right, const TbxEventRecord* event) {
  if (!event) return;
  const ShortRect closed{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  // Dragged out of its slop square, the selected cell goes onto a custom palette: the one under
  // the drop, or a new one there. Any drag ends the click.
  ShortPoint offset{};
  const int16_t drag = drag_rect_outline_at(&closed, event->where, kCellDragSlop, &offset, nullptr);
  if (drag != kDragNone) {
    if (drag == kDragMoved) {
      ShortPoint drop = event->where;
      tbx_port_to_screen_point(&drop);
      drop.v = static_cast<int16_t>(drop.v + offset.v);
      drop.h = static_cast<int16_t>(drop.h + offset.h);
      drop_selector_cell_on_custom_palette(drop, this, -1);
    }
    return;
  }
  OpenPopup(top_left, bottom_right);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CDropDownListControl::DrawClosed() {
  if (!palette_port) return;
  PortScope scope(palette_port);
  set_fore_color_packed(kBlack);
  // The icon's square is as wide as the control is high, and the arrow button starts one pixel
  // inside it so that their borders share a line: from 10 with a height of 20 the square ends at
  // 30 and the button starts at 29.
  const ShortRect square{bounds.top, bounds.left, bounds.bottom,
                         static_cast<int16_t>(bounds.left + (bounds.bottom - bounds.top))};
  if (cell_count > 0) {
    if (const CellInfo* c = GetCell(selected_index); c && c->icon) draw_small_pixmap_dithered(c->icon, square);
  }
  frame_packed(square, kBorderBlue);
  const ShortRect button{bounds.top, static_cast<int16_t>(square.right - 1), bounds.bottom, bounds.right};
  const int16_t state = disabled ? kTbxThemeDisabled : open ? kTbxThemePressed : kTbxThemeNormal;
  tbx_draw_theme_frame(&button, kTbxThemeArrowButton, state, nullptr, 3);
  frame_packed(button, kBorderBlue);
  set_fore_color_packed(kBlack);
}

void CDropDownListControl::DrawInPort(TbxCGrafPort* port, const ShortRect& rect, bool compact) {
  if (!port) return;
  if (!compact) {
    // The full form remembers port and rectangle, and DrawClosed later redraws there without being
    // told; the port must outlive that use. The compact form below leaves both as they were.
    palette_port = port;
    bounds = rect;
    DrawClosed();
    return;
  }
  PortScope scope(port);
  set_fore_color_packed(kBlack);
  if (cell_count > 0) {
    if (const CellInfo* c = GetCell(selected_index); c && c->icon) draw_small_pixmap_dithered(c->icon, rect);
  }
  frame_packed(rect, kBlack);
  // The bevel: light along the top and left inside, dark along the bottom and right.
  fill_packed(ShortRect{static_cast<int16_t>(rect.top + 1), static_cast<int16_t>(rect.left + 1),
                        static_cast<int16_t>(rect.top + 2), static_cast<int16_t>(rect.right - 1)}, kWhite);
  fill_packed(ShortRect{static_cast<int16_t>(rect.top + 1), static_cast<int16_t>(rect.left + 1),
                        static_cast<int16_t>(rect.bottom - 1), static_cast<int16_t>(rect.left + 2)}, kWhite);
  fill_packed(ShortRect{static_cast<int16_t>(rect.bottom - 2), static_cast<int16_t>(rect.left + 1),
                        static_cast<int16_t>(rect.bottom - 1), static_cast<int16_t>(rect.right - 1)}, kGrey);
  fill_packed(ShortRect{static_cast<int16_t>(rect.top + 1), static_cast<int16_t>(rect.right - 2),
                        static_cast<int16_t>(rect.bottom - 1), static_cast<int16_t>(rect.right - 1)}, kGrey);
  // The corner mark: columns shrinking towards the left, their top pixel white, the rest black.
  ShortRect column{static_cast<int16_t>(rect.bottom - 6), static_cast<int16_t>(rect.right - 3),
                   static_cast<int16_t>(rect.bottom - 2), static_cast<int16_t>(rect.right - 2)};
  while (column.top < column.bottom) {
    fill_packed(column, kWhite);
    column.top = static_cast<int16_t>(column.top + 1);
    if (column.top < column.bottom) fill_packed(column, kBlack);
    tbx_offset_rect(&column, -1, 0);
  }
  set_fore_color_packed(kBlack);
}

void CDropDownListControl::DrawInPalette(TbxCGrafPort* port, const ShortRect& rect) { DrawInPort(port, rect, false); }

void draw_selector_mode_button(TbxCGrafPort* port, const ShortRect& button, bool pressed) {
  if (!port) return;
  PortScope scope(port);
  set_fore_color_packed(kBlack);
  RECT native{};
  tbx_rect_to_win_rect(&button, &native);
  DrawFrameControl(tbx_get_port_dc(port), &native, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  // The right-pointing triangle: columns one pixel shorter at both ends each step.
  ShortRect column{static_cast<int16_t>(button.top + 3), static_cast<int16_t>(button.left + 4),
                   static_cast<int16_t>(button.bottom - 3), static_cast<int16_t>(button.left + 5)};
  // An 11-pixel button starts with a column of 11 - 6 = 5 pixels, then 3 and 1; the next would
  // have its top below its bottom and ends the loop.
  while (column.top < column.bottom) {
    fill_packed(column, kBlack);
    column = ShortRect{static_cast<int16_t>(column.top + 1), static_cast<int16_t>(column.left + 1),
                       static_cast<int16_t>(column.bottom - 1), static_cast<int16_t>(column.right + 1)};
  }
}

void CDropDownListControl::DrawModeButton(bool pressed) {
  if (popup_window) draw_selector_mode_button(&popup_window->port, mode_button, pressed);
}

void CDropDownListControl::DrawSizeGrip() {
  if (!popup_window) return;
  const ShortRect port = popup_window->port.portRect;
  // Taken from the window's corner, not from grow_box; the two end at the same corner because the
  // window is sized to grow_box's right and bottom edges.
  const ShortRect grip{static_cast<int16_t>(port.bottom - 15), static_cast<int16_t>(port.right - 15), port.bottom, port.right};
  RECT native{};
  tbx_rect_to_win_rect(&grip, &native);
  DrawFrameControl(tbx_get_port_dc(&popup_window->port), &native, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void CDropDownListControl::DrawPopup(TbxWindowRecord* window) {
  if (!window) return;
  // The pop-up window is shared by every selector and opened from palette clicks that leave
  // their own clips behind: it is drawn whole, and the caller's port is handed back.
  PortScope scope(&window->port);
  const ShortRect all = window->port.portRect;
  tbx_clip_rect(&all);
  tbx_erase_rect(&all);
  if (list) {
    TbxRgnHandle visible = tbx_new_region();
    tbx_copy_region(window->port.visRgn, visible);
    tbx_list_update(visible, list);
    tbx_free_region(visible);
  }
  DrawModeButton(false);
  DrawSizeGrip();
}

// Only the icon goes to the given port; DrawCell paints its frame, fill and text in the current
// one. A caller that wants the whole cell in `port` makes it current too, as DrawIndexedCell does.
// The former value is put back so that later list drawing is unaffected.
void CDropDownListControl::DrawCellInPort(bool selected, const ShortRect& cell_rect, ShortPoint cell, TbxCGrafPort* port) {
  TbxCGrafPort* saved = draw_port_;
  draw_port_ = port;
  DrawCell(selected, cell_rect, cell);
  draw_port_ = saved;
}

void CDropDownListControl::DrawCell(bool selected, const ShortRect& cell_rect, ShortPoint cell) {
  const int32_t index = CellIndex(cell);
  // The last row of a grid may have places without a cell; these are wiped so that nothing drawn
  // there earlier remains.
  if (index >= cell_count) {
    tbx_erase_rect(&cell_rect);
    return;
  }
  // One pixel larger than the cell at the right and bottom, so that neighbouring frames fall on
  // the same line instead of doubling.
  ShortRect r{cell_rect.top, cell_rect.left, static_cast<int16_t>(cell_rect.bottom + 1),
              static_cast<int16_t>(cell_rect.right + 1)};
  frame_packed(r, kGrey);
  tbx_inset_rect(&r, 1, 1);
  fill_packed(r, kWhite);
  if (selected) {
    frame_packed(r, highlight_color_packed());
    // A grid cell keeps its white ground and gets a frame only, while a list row is filled, to
    // suit the highlight text colour of its label.
    if (display_mode != kDropDownGridMode) fill_packed(r, highlight_color_packed());
  }
  set_fore_color_packed(kBlack);
  const CellInfo* c = GetCell(index);
  if (!c) return;
  tbx_inset_rect(&r, 2, 2);
  // Square when the rectangle has the cell's height: 25 rows plus 1, less 3 at each side, leave
  // 20, which is cell_size.v - 5.
  const ShortRect square{r.top, r.left, r.bottom, static_cast<int16_t>(r.left + cell_size.v - 5)};
  if (c->icon) {
    if (draw_port_) {
      PortScope into(draw_port_);
      draw_small_pixmap_dithered(c->icon, square);
    } else {
      draw_small_pixmap_dithered(c->icon, square);
    }
  }
  if (display_mode != kDropDownListMode) return;
  const ShortRect text_rect{r.top, static_cast<int16_t>(square.right + 3), r.bottom,
                            static_cast<int16_t>(square.right + metrics.list_cell_width - label_margin - cell_size.v + 8)};
  unsigned char text[256] = {};
  shown_cell_text(*c, text);
  draw_ui_label_colored(text, &text_rect, kLabelStyle, kLabelAlignLeft, selected ? highlight_text_color() : kBlack);
  set_fore_color_packed(kBlack);
}

void CDropDownListControl::DrawCellPicture(const ShortRect& cell_rect, ShortPoint cell, TbxCGrafPort* port, int16_t scaling) {
  const int32_t index = CellIndex(cell);
  CellInfo* c = GetCell(index);
  if (!c || !port) return;
  // The picture is made on first use and kept in the cell, whose destructor frees it. It may still
  // be missing when the cell has no icon or memory is short, and then nothing is drawn.
  if (!c->picture)
    MakeCellPicture(c, static_cast<int16_t>(cell_rect.right - cell_rect.left),
                    static_cast<int16_t>(cell_rect.bottom - cell_rect.top));
  if (!c->picture) return;
  PortScope scope(port);
  draw_cell_picture(c->picture, cell_rect, scaling);
}

ShortPoint CDropDownListControl::CellPoint(int32_t index) const {
  const int32_t columns = std::max<int16_t>(data_bounds.right, 1);
  return ShortPoint{static_cast<int16_t>(index / columns), static_cast<int16_t>(index % columns)};
}

void CDropDownListControl::DrawIndexedCell(bool highlighted, const ShortRect& rect, int32_t index, TbxCGrafPort* port) {
  if (index < 0 || index >= cell_count || !port) return;
  PortScope scope(port);
  DrawCellInPort(highlighted, rect, CellPoint(index), port);
}

void CDropDownListControl::DrawCellPreview(const ShortRect& rect, int32_t index, TbxCGrafPort* port,
                                           uint32_t preview_mode) {
  // The preview modes are the picture's scalings: as it is, doubled, filling the rectangle.
  if (index < 0 || index >= cell_count || !GetCell(index)) return;
  DrawCellPicture(rect, CellPoint(index), port, static_cast<int16_t>(preview_mode));
}

// The two sizes are ignored here: the picture is a copy of the icon at its own size. An earlier
// picture is freed first, because the cell owns it.
void CDropDownListControl::MakeCellPicture(CellInfo* cell, int16_t, int16_t) {
  if (!cell) return;
  if (cell->picture) tbx_free_handle(cell->picture);
  cell->picture = duplicate(cell->icon);
}

// ---------------------------------------------------------------------------------------------
// Cells

void CDropDownListControl::ApplySelection() {}

void CDropDownListControl::LoadCells() {}

void CDropDownListControl::ApplyWorkspaceOrder() {
  std::string library;
  GetWorkspaceName(library);
  CWorkspaceManager::Instance()->OrderSelectorCells(GetWorkspaceKey(), library, cells);
  // Counted again after the ordering, which is given the cell vector itself. A selection past the
  // new end returns to the first cell; otherwise the index is kept, not the cell it stood for.
  cell_count = static_cast<int32_t>(cells.size());
  if (cell_count > 0 && selected_index >= cell_count) selected_index = 0;
}

void CDropDownListControl::ReadCells() { LoadCells(); }

Vantyr::Brisal::Commands::CCommand* CDropDownListControl::CreateCommand(int32_t) { return nullptr; }

const std::string& CDropDownListControl::GetWorkspaceKey() {
  static const std::string key;
  return key;
}

void CDropDownListControl::GetWorkspaceName(std::string& out) { out.clear(); }

void CDropDownListControl::SetCellLabelByName(const char* name, const char* label) {
  if (!name || !label) return;
  unsigned char wanted[256] = {};
  pstr_from_bytes(name, wanted);
  const int32_t index = FindCellByName(wanted);
  if (index >= 0) pstr_from_bytes(label, cells[index]->label);
}

// Gives the first cell with the name, or -1. The length bytes are compared first, so memcmp runs
// only over names of equal length; upper and lower case differ.
int32_t CDropDownListControl::FindCellByName(const unsigned char* name) const {
  if (!name) return -1;
  for (int32_t i = 0; i < cell_count && i < static_cast<int32_t>(cells.size()); ++i)
    if (cells[i] && cells[i]->name[0] == name[0] && std::memcmp(cells[i]->name + 1, name + 1, name[0]) == 0) return i;
  return -1;
}

// Checks both cell_count and the vector's size, as the two are separate values, so callers may
// pass any index and need only test for null.
CDropDownListControl::CellInfo* CDropDownListControl::GetCell(int32_t index) const {
  if (index < 0 || index >= cell_count || index >= static_cast<int32_t>(cells.size())) return nullptr;
  return cells[index];
}

TbxHandle CDropDownListControl::GetCellHandle(int32_t index) const {
  const CellInfo* cell = GetCell(index);
  return cell ? cell->icon : nullptr;
}

// Only moves the index: nothing is redrawn and ApplySelection is not called. An index out of range
// returns 0 and keeps the old selection.
int32_t CDropDownListControl::SetSelection(int32_t index) {
  if (index < 0 || index >= cell_count) return 0;
  selected_index = index;
  return 1;
}

int32_t CDropDownListControl::SelectCellByName(const unsigned char* name) {
  if (!name || cell_count <= 0) return 0;
  const int32_t index = FindCellByName(name);
  if (index < 0) return 0;
  selected_index = index;
  return 1;
}

// Compares labels alone; a cell whose label is empty is not found by its name here, although
// GetCellLabel would give that name.
int32_t CDropDownListControl::FindCellByLabel(const unsigned char* label) {
  if (!label) return -1;
  for (int32_t i = 0; i < cell_count; ++i) {
    const CellInfo* c = GetCell(i);
    if (c && c->label[0] == label[0] && std::memcmp(c->label + 1, label + 1, label[0]) == 0) return i;
  }
  return -1;
}

const unsigned char* CDropDownListControl::GetCellName(int32_t index) const {
  static const unsigned char kEmpty[1] = {0};
  const CellInfo* c = GetCell(index);
  return c ? c->name : kEmpty;
}

// Falls back to the name when no label is set. A missing cell gives null here, unlike GetCellName,
// which gives an empty Pascal string.
const unsigned char* CDropDownListControl::GetCellLabel(int32_t index) const {
  const CellInfo* c = GetCell(index);
  if (!c) return nullptr;
  return c->label[0] ? c->label : c->name;
}

// A copy is made on each call, so the result does not depend on the cell's life and is the
// caller's to delete.
NativePicture* CDropDownListControl::GetCellPicture(int32_t index) const {
  const CellInfo* c = GetCell(index);
  return c ? NativePicture::ConstructCopy(c->native_picture) : nullptr;
}
