/*
 * Draws drop-down colour controls, each a swatch with an arrow button, and runs the pop-up in
 * which a colour of the current colour set is picked from a grid or a list. Click counts the
 * colours, and OpenPopup marks the one now in use, takes over a pop-up window that all selectors
 * share, then sizes, places and draws it. A pick comes back through the pop-up's mouse or key
 * handler, which calls Close and then ApplySelection; that stores the colour through target and
 * calls Act, where each class passes it on. ReadTarget goes the other way, and runs before the
 * swatch is drawn and before the list opens. Because the window is shared, a selector checks that
 * it still owns the window before hiding it.
 */
#include "palettes/color_selectors/color_selectors.h"

#include <algorithm>
#include <cstring>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/port_scopes.h"
#include "app/graphics/screen_geometry.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/sets/color_set.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/text_cruiser.h"
#include "palettes/palette_redraw.h"
#include "shapes/shape_tool_controls.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "TbxCGrafPort.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "text/TextRecord.h"
#include "text/text_colour_mode.h"
#include "view/grid_line_colours.h"
#include "win32_user.h"

namespace {

constexpr int16_t kGridCell = 17;
constexpr int16_t kGridColumns = 10;
// VisibleRows works from the number of colours, so neither this row count nor kListRows sets the
// height of the open list.
constexpr int16_t kGridRows = 8;
// Equal to ten grid columns of 17, so with the default sizes the pop-up is as wide in list mode as
// in grid mode.
constexpr int16_t kListCellWidth = 170;
constexpr int16_t kListCellHeight = 21;
constexpr int16_t kListRows = 6;
constexpr int16_t kViewInset = 4;
constexpr int16_t kNameGap = 3;
constexpr int16_t kCellLabelStyle = 6;
constexpr int16_t kMainColourMode = 0;
// The control numbers from here to kGridVerticalColorControl are what the Act methods hand to
// redraw_bound_controls.
constexpr int16_t kTextColorSelectorControl = 380;
constexpr int16_t kShapeStrokeColorSelectorControl = 369;
constexpr int16_t kShapeFillColorSelectorControl = 370;
constexpr int16_t kDefaultStrokeColorSelectorControl = 373;
constexpr int16_t kDefaultFillColorSelectorControl = 374;
constexpr int16_t kGridHorizontalColorControl = 385;
constexpr int16_t kGridVerticalColorControl = 384;
constexpr uint16_t kActiveModifier = 0x1;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kReturn = 0x0D;

// Takes int so that callers can pass sums of int16_t values without casts; the narrowing is not
// range checked.
ShortRect rect_of(int top, int left, int bottom, int right) {
  return ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                   static_cast<int16_t>(right)};
}

// The main colour takes the choice and goes out as the main colour, whichever colour the colour
// controls edit at the moment.
void make_main_colour(PackedRgb colour) {
  // The edited colour is switched only around the write and the apply call, then put back to the
  // background colour. Without the switch, apply_color_change would run while the background
  // colour is the edited one.
  const bool was_main = editing_current_colour();
  if (!was_main) edit_current_colour();
  current_colours().current = colour & 0x00FFFFFFu;
  apply_color_change(kMainColourMode);
  if (!was_main) edit_background_colour();
}

// Loaded on the first call and kept for the life of the program. A null result is kept too, so the
// caller tests for it.
TbxMenuHandle mode_menu() {
  static TbxMenuHandle menu = tbx_load_menu(kColorSelectorModeMenu);
  return menu;
}

}  // namespace

// Each entry is a fixed number of bytes, and one of its words is the byte offset of the name from
// the start of the block. Either output may be null. False means that nothing was written to them.
bool color_set_entry(int32_t index, PackedRgb* color, std::string* name) {
  TbxHandle block = current_color_set();
  if (!block || !*block || index < 0) return false;
  const int64_t size = tbx_get_handle_size(block);
  // Worked out in 64 bits, so a large index cannot wrap round and pass the size test below.
  const int64_t at = int64_t{index} * kColorSetEntryBytes;
  // This tests bytes, not the number of colours, so callers also hold the index against
  // cell_count.
  if (at + kColorSetEntryBytes > size) return false;
  uint32_t words[kColorSetEntryBytes / 4];
  std::memcpy(words, *block + at, sizeof words);
  const int64_t name_at = words[kColorSetNameWord];
  // At least one byte of the name must lie in the block. An entry whose offset fails this is
  // refused whole, even when only the colour is wanted.
  if (name_at + 1 > size) return false;
  if (color) *color = words[kColorSetColorWord] & 0x00FFFFFFu;
  if (name) {
    // The length search stops at the end of the block, so a name with no terminator is cut there.
    const char* start = *block + name_at;
    *name = std::string(start, strnlen(start, static_cast<size_t>(size - name_at)));
  }
  return true;
}

// ---- The base ------------------------------------------------------------------------------

CBaseColorSelector::CBaseColorSelector() {
  CBaseColorSelector::InitSizes();
}

// Another selector may have taken the shared window since this one opened it; hiding it without
// the owner test would close that selector's list.
CBaseColorSelector::~CBaseColorSelector() {
  if (selector_popup_owner() == &popup_ && selector_popup_window()) tbx_hide_window(selector_popup_window());
}

void CBaseColorSelector::InitSizes() {
  display_mode = kDropDownGridMode;
  CDropDownListControl::InitSizes();
  metrics.grid_cell_width = metrics.grid_cell_height = kGridCell;
  metrics.grid_columns = kGridColumns;
  metrics.grid_rows = kGridRows;
  metrics.list_cell_width = kListCellWidth;
  metrics.list_cell_height = kListCellHeight;
  metrics.list_columns = 1;
  metrics.list_rows = kListRows;
  // Must be set before InitLayout runs, since the stored layout is found by this id.
  settings_id = kColorSelectorLayoutId;
}

void CBaseColorSelector::InitLayout() {
  display_mode = kDropDownGridMode;
  // The stored layout of the selectors' id, when there is one, replaces the defaults.
  CDropDownListControl::InitLayout();
  // Set again because the stored layout may carry another mode; a new selector starts as a grid
  // either way.
  display_mode = kDropDownGridMode;
}

// Only the count is kept. The colours are read from the set when cells are drawn or picked, and
// Click calls this again, so a changed set shows at the next opening.
void CBaseColorSelector::LoadCells() { cell_count = color_set_color_count(); }

void CBaseColorSelector::SetColor(PackedRgb value) {
  if (target) *target = value;
}

// Rounds up to whole rows: 23 colours in 10 columns need (23 + 9) / 10 = 3 rows, or 23 rows as a
// list. An empty set gives 0, which the clamp raises to one row.
int16_t CBaseColorSelector::VisibleRows() const {
  const bool grid = display_mode == kDropDownGridMode;
  const int16_t columns = grid ? std::max<int16_t>(metrics.grid_columns, 1) : 1;
  // The view holds the rows the colours fill, as every drop-down list opens no taller than its
  // cells: a short colour set leaves no empty block under its last row. With no scroll bar the
  // view grows to show every colour; the screen's height is the limit.
  const int32_t needed = (cell_count + columns - 1) / columns;
  const int16_t cell_height = grid ? metrics.grid_cell_height : metrics.list_cell_height;
  // Keeps 40 pixels of the monitor's height free: a bottom of 1080 allows 1040 / 17 = 61 grid
  // rows. The inner max prevents a division by zero, and the outer one keeps the clamp's upper
  // limit from falling below its lower one.
  const int32_t most = std::max(1, (main_monitor_rect(get_screen_geometry()).bottom - 40) / std::max<int16_t>(cell_height, 1));
  return static_cast<int16_t>(std::clamp<int32_t>(needed, 1, most));
}

// In the pop-up window's own coordinates. Drawing, sizing and hit testing all start from this
// rectangle, so a change here moves them together.
ShortRect CBaseColorSelector::ViewRect() const {
  const bool grid = display_mode == kDropDownGridMode;
  const int w = grid ? metrics.grid_cell_width : metrics.list_cell_width;
  const int h = grid ? metrics.grid_cell_height : metrics.list_cell_height;
  const int c = grid ? metrics.grid_columns : 1;
  return rect_of(kViewInset, kViewInset, kViewInset + VisibleRows() * h, kViewInset + c * w);
}

// With the default sizes the cells are 170 wide, so the button spans 191 to 202, an 11 pixel
// square to the right of the view, which ends at 174.
ShortRect CBaseColorSelector::ModeButtonRect() const {
  const bool grid = display_mode == kDropDownGridMode;
  const int cw = (grid ? metrics.grid_columns : 1) * (grid ? metrics.grid_cell_width : metrics.list_cell_width);
  return rect_of(4, cw + 21, 15, cw + 32);
}

void CBaseColorSelector::DrawInPalette(TbxCGrafPort* port, const ShortRect& rect) {
  if (!port) return;
  // Refreshes the colour first, so a redraw shows a change made elsewhere.
  ReadTarget();
  closed_rect = rect;
  PortScope scope(port);
  const int16_t side = static_cast<int16_t>(rect.bottom - rect.top);
  const ShortRect swatch{rect.top, rect.left, rect.bottom, static_cast<int16_t>(std::min<int>(rect.left + side, rect.right))};
  set_fore_color_packed(target ? *target : 0);
  tbx_fill_rect(&swatch);
  set_fore_color_packed(kColorSelectorBorder);
  tbx_frame_rect(&swatch);
  // Starts one pixel inside the swatch so that the two frames share an edge: in a control 40 wide
  // and 16 high, the swatch covers 0 to 16 and the button 15 to 40.
  const ShortRect button{rect.top, static_cast<int16_t>(swatch.right - 1), rect.bottom, rect.right};
  if (button.right > button.left) {
    const int16_t state = !enabled ? kTbxThemeDisabled : open ? kTbxThemePressed : kTbxThemeNormal;
    tbx_draw_theme_frame(&button, kTbxThemeArrowButton, state, nullptr, 3);
    set_fore_color_packed(kColorSelectorBorder);
    tbx_frame_rect(&button);
  }
  set_fore_color_packed(0);
}

void CBaseColorSelector::Draw(TbxCGrafPort* port, const ShortRect& area) { DrawInPalette(port, area); }

bool CBaseColorSelector::GetTooltip(const ShortRect&, const ShortPoint*, unsigned char* text) {
  if (text) text[0] = 0;
  return true;
}

// Returns as soon as the list is open; the choice arrives later through the pop-up's MouseDown or
// KeyDown. A disabled control leaves the click unhandled.
bool CBaseColorSelector::Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint*, uint32_t, uint16_t) {
  if (!enabled) return false;
  if (port) tbx_set_current_port(port);
  ShortPoint top_left{area.top, area.left};
  ShortPoint bottom_right{area.bottom, area.right};
  // The conversion takes no port argument and goes by the current port, which is why the control's
  // port is made current first.
  tbx_port_to_screen_point(&top_left);
  tbx_port_to_screen_point(&bottom_right);
  open = true;
  LoadCells();
  OpenPopup(top_left, bottom_right);
  return true;
}

void CBaseColorSelector::OpenPopup(ShortPoint top_left, ShortPoint bottom_right) {
  TbxWindowRecord* window = selector_popup_window();
  if (!window || !selector_popup_handlers()) {
    open = false;
    return;
  }
  // The colour shown is the one selected in the open list.
  selected_index = -1;
  ReadTarget();
  // The first match wins when the set holds a colour twice. A colour that is not in the set leaves
  // the index at -1: no cell is highlighted and Return does nothing.
  for (int32_t i = 0; target && i < cell_count; ++i) {
    PackedRgb colour = 0;
    if (color_set_entry(i, &colour, nullptr) && colour == (*target & 0x00FFFFFFu)) {
      selected_index = i;
      break;
    }
  }
  // From here on the owner tests in Close and the destructor hold for this selector.
  take_selector_popup(&popup_);
  SizePopup();
  // Read after SizePopup, because the placement below needs the new size. The window hangs from
  // the control's bottom left corner until it is moved to fit the monitor.
  const ShortRect bounds = window->port.portRect;
  ShortRect place{bottom_right.v, top_left.h, static_cast<int16_t>(bottom_right.v + bounds.bottom - bounds.top),
                  static_cast<int16_t>(top_left.h + bounds.right - bounds.left)};
  move_rect_onto_monitor(get_screen_geometry(), place);
  tbx_move_window(window, place.left, place.top, true);
  tbx_show_window(window);
  tbx_select_window(window);
  popup_.Draw();
}

// For three grid rows at the default sizes the window becomes 202 + 4 + 5 = 211 wide and 55 + 4 =
// 59 high.
void CBaseColorSelector::SizePopup() {
  TbxWindowRecord* window = selector_popup_window();
  if (!window) return;
  const ShortRect view = ViewRect();
  const ShortRect mode = ModeButtonRect();
  tbx_size_window(window, static_cast<int16_t>(mode.right + kViewInset + 5), static_cast<int16_t>(view.bottom + kViewInset),
                  false);
}

// Stores nothing, so it also serves as the cancel path. The open flag is cleared even when another
// selector owns the window by now.
void CBaseColorSelector::Close() {
  open = false;
  if (TbxWindowRecord* window = selector_popup_window(); window && selector_popup_owner() == &popup_)
    tbx_hide_window(window);
}

void CBaseColorSelector::ApplySelection() {
  PackedRgb colour = 0;
  // A selection whose colour is not in the set stores nothing, but the class still follows up.
  if (color_set_entry(selected_index, &colour, nullptr) && selected_index < cell_count) SetColor(colour);
  // Cleared before Act, because a redraw started there would otherwise show the arrow button still
  // pressed.
  open = false;
  Act();
}

// Draws into the current port, which the caller must have set. Cells count along the rows, with v
// as the row and h as the column: row 2, column 3 of a ten column grid is colour 23.
void CBaseColorSelector::DrawCell(bool selected, const ShortRect& r, ShortPoint cell) {
  const int16_t columns = display_mode == kDropDownGridMode ? std::max<int16_t>(metrics.grid_columns, 1) : 1;
  const int32_t index = int32_t{cell.h} + int32_t{cell.v} * columns;
  // The last grid row may be only partly filled; its remaining cells are blanked.
  if (index >= cell_count) {
    tbx_erase_rect(&r);
    return;
  }
  PackedRgb colour = 0;
  std::string name;
  if (!color_set_entry(index, &colour, &name)) return;
  TbxCGrafPort* port = tbx_current_port();
  tbx_erase_rect(&r);
  // The fill reaches one pixel into the cells to the right and below. Popup::Draw goes left to
  // right and top to bottom, so those cells repaint their own area afterwards.
  const ShortRect grown{r.top, r.left, static_cast<int16_t>(r.bottom + 1), static_cast<int16_t>(r.right + 1)};
  paint_rect_packed(port, &grown, selected ? highlight_color_packed() : 0xFFFFFF);
  set_fore_color_packed(kColorCellFrame);
  tbx_frame_rect(&r);
  const int16_t side = static_cast<int16_t>(r.bottom - r.top);
  ShortRect swatch{r.top, r.left, r.bottom, static_cast<int16_t>(r.left + side)};
  tbx_inset_rect(&swatch, 2, 2);
  set_fore_color_packed(colour);
  tbx_fill_rect(&swatch);
  set_fore_color_packed(0);
  if (display_mode != kDropDownListMode) return;
  unsigned char text[256] = {};
  // The label is a counted string whose first byte holds the length, so longer names are cut at
  // 255 bytes.
  const size_t length = std::min<size_t>(name.size(), 255);
  text[0] = static_cast<unsigned char>(length);
  std::memcpy(text + 1, name.data(), length);
  const ShortRect label{r.top, static_cast<int16_t>(swatch.right + kNameGap), r.bottom, r.right};
  draw_ui_label_colored(text, &label, kCellLabelStyle, kLabelAlignLeft,
                        selected ? system_color_packed(COLOR_HIGHLIGHTTEXT) : 0x000000);
}

// ---- The pop-up ----------------------------------------------------------------------------

void CBaseColorSelector::Popup::Draw() {
  TbxWindowRecord* window = selector_popup_window();
  if (!window) return;
  // DrawCell picks up the current port, so the pop-up's port has to stay current for the whole
  // loop.
  PortScope scope(&window->port);
  // The shared pop-up still holds what the last selector drew in it.
  const ShortRect all = window->port.portRect;
  tbx_clip_rect(&all);
  tbx_erase_rect(&all);
  CBaseColorSelector& s = selector;
  const ShortRect view = s.ViewRect();
  const bool grid = s.display_mode == kDropDownGridMode;
  const int16_t w = grid ? s.metrics.grid_cell_width : s.metrics.list_cell_width;
  const int16_t h = grid ? s.metrics.grid_cell_height : s.metrics.list_cell_height;
  const int16_t columns = grid ? s.metrics.grid_columns : 1;
  const int16_t rows = s.VisibleRows();
  for (int16_t row = 0; row < rows; ++row)
    for (int16_t column = 0; column < columns; ++column) {
      const ShortRect cell{static_cast<int16_t>(view.top + row * h), static_cast<int16_t>(view.left + column * w),
                           static_cast<int16_t>(view.top + (row + 1) * h), static_cast<int16_t>(view.left + (column + 1) * w)};
      const int32_t index = int32_t{column} + int32_t{row} * columns;
      s.DrawCell(index == s.selected_index, cell, ShortPoint{row, column});
    }
  draw_selector_mode_button(&window->port, s.ModeButtonRect(), false);
}

void CBaseColorSelector::Popup::MouseDown(const TbxEventRecord* event) {
  if (!event) return;
  CBaseColorSelector& s = selector;
  // Compared with rectangles in the window's own coordinates, so the event must arrive with its
  // point already converted to them.
  const ShortPoint at = event->where;
  const ShortRect mode = s.ModeButtonRect();
  if (tbx_point_in_rect(at, &mode)) {
    // The mode button's menu: grid or list.
    TbxMenuHandle menu = mode_menu();
    if (!menu) return;
    ShortPoint below{mode.bottom, mode.left};
    tbx_port_to_screen_point(&below);
    tbx_check_menu_item(menu, 1, s.display_mode == kDropDownGridMode);
    tbx_check_menu_item(menu, 2, s.display_mode == kDropDownListMode);
    // Installed only while it is tracked, and taken out again by its id below.
    tbx_install_menu(menu, -1);
    TbxWindowRecord* window = selector_popup_window();
    if (window) draw_selector_mode_button(&window->port, mode, true);
    const int32_t chosen = tbx_track_popup_menu(menu, below.v, below.h, 0);
    tbx_uninstall_menu(kColorSelectorModeMenu);
    if (window) draw_selector_mode_button(&window->port, mode, false);
    // The item number is the low word of the result. Anything but 1 or 2, including 0, leaves the
    // mode as it is.
    const int16_t item = static_cast<int16_t>(chosen & 0xFFFF);
    if (item == 1 || item == 2) {
      s.display_mode = item == 1 ? kDropDownGridMode : kDropDownListMode;
      // The new size must be in place before the window is fitted to the monitor, and both before
      // drawing. The selected index means the same colour in either mode, so the highlight carries
      // over.
      s.SizePopup();
      // The list is taller than the grid: near the screen's bottom it moves up to stay whole.
      keep_window_on_monitor(get_screen_geometry(), selector_popup_window());
      Draw();
    }
    return;
  }
  const ShortRect view = s.ViewRect();
  if (!tbx_point_in_rect(at, &view)) return;
  const bool grid = s.display_mode == kDropDownGridMode;
  const int16_t w = grid ? s.metrics.grid_cell_width : s.metrics.list_cell_width;
  const int16_t h = grid ? s.metrics.grid_cell_height : s.metrics.list_cell_height;
  const int16_t columns = grid ? s.metrics.grid_columns : 1;
  // Each division drops the remainder before the row is multiplied by the columns. In the default
  // grid a click at h 60, v 30 gives 56 / 17 = 3 and 26 / 17 = 1, so colour 1 * 10 + 3 = 13.
  const int32_t index = (at.h - view.left) / std::max<int16_t>(w, 1) + (at.v - view.top) / std::max<int16_t>(h, 1) * columns;
  // A click on a blank cell of the last row changes nothing and leaves the list open.
  if (index >= s.cell_count) return;
  s.selected_index = index;
  // The window is hidden before the colour is applied, so it is already gone while Act redraws
  // controls.
  s.Close();
  s.ApplySelection();
}

// Returns 1 when the key was used. Escape closes without storing; Return applies the marked colour
// again and is passed over when none is marked.
int16_t CBaseColorSelector::Popup::KeyDown(const TbxEventRecord* event) {
  if (!event) return 0;
  const auto character = static_cast<uint8_t>(event->message & 0xFF);
  if (character == kEscape) {
    selector.Close();
    return 1;
  }
  if (character == kReturn && selector.selected_index >= 0) {
    selector.Close();
    selector.ApplySelection();
    return 1;
  }
  return 0;
}

void CBaseColorSelector::Popup::Activate(const TbxEventRecord* event) {
  // Losing activation only clears the flag; the window is not hidden here and nothing is stored.
  if (event && !(event->modifiers & kActiveModifier)) selector.open = false;
}

// ---- The classes ---------------------------------------------------------------------------

CColorSelector::CColorSelector() { target = &own_color; }

// The pick stays where SetColor put it; only the bound controls need to follow.
void CColorSelector::Act() { redraw_bound_controls(kColorBucketToolControl, false); }

void CMainColorSelector::Act() {
  if (target) make_main_colour(*target);
}

void CTextColorSelector::ReadTarget() {
  text_cruiser* layer = nullptr;
  // The record is looked at only after a layer was found, since layer stays null otherwise.
  const bool found = selected_text_layer(nullptr, &layer) && layer->text_record;
  // Mode 1 shows the shadow colour, or black without a text layer. In other modes the text's own
  // colour shows, with the main colour standing in when there is no text layer.
  if (text_color_mode() == 1) own_color = found ? layer->text_record->shadow_color & 0x00FFFFFFu : 0;
  else own_color = found ? layer->text_record->color & 0x00FFFFFFu : current_colours().current & 0x00FFFFFFu;
}

// Asks for the mode again, so the colour goes where the mode at the time of the pick says, not the
// mode when the list opened.
void CTextColorSelector::Act() {
  if (text_color_mode() == 1) set_text_layer_color(own_color);
  else make_main_colour(own_color);
  redraw_bound_controls(kTextColorSelectorControl, false);
}

void CShapeStrokeColorSelector::ReadTarget() { own_color = shape_attr_stroke_color(); }
void CShapeStrokeColorSelector::Act() {
  // The setter comes before the redraw, here and in the classes below. DrawInPalette calls
  // ReadTarget, so a redraw that ran first would put the old colour back into own_color.
  set_selected_shapes_stroke_color(own_color);
  redraw_bound_controls(kShapeStrokeColorSelectorControl, false);
}

void CShapeFillColorSelector::ReadTarget() { own_color = shape_attr_fill_color(); }
void CShapeFillColorSelector::Act() {
  set_selected_shapes_fill_color(own_color);
  redraw_bound_controls(kShapeFillColorSelectorControl, false);
}

void CShapeDefaultStrokeColorSelector::ReadTarget() { own_color = default_stroke_color(); }
void CShapeDefaultStrokeColorSelector::Act() {
  set_default_stroke_color(own_color);
  redraw_bound_controls(kDefaultStrokeColorSelectorControl, false);
}

void CShapeDefaultFillColorSelector::ReadTarget() { own_color = default_fill_color(); }
void CShapeDefaultFillColorSelector::Act() {
  set_default_fill_color(own_color);
  redraw_bound_controls(kDefaultFillColorSelectorControl, false);
}

void CGridHorizontalColorSelector::ReadTarget() { own_color = get_grid_horizontal_color(); }
void CGridHorizontalColorSelector::Act() {
  set_grid_horizontal_color(own_color);
  redraw_bound_controls(kGridHorizontalColorControl, false);
}

void CGridVerticalColorSelector::ReadTarget() { own_color = get_grid_vertical_color(); }
void CGridVerticalColorSelector::Act() {
  set_grid_vertical_color(own_color);
  redraw_bound_controls(kGridVerticalColorControl, false);
}

CGridColorSelector::CGridColorSelector() = default;

void CGridColorSelector::Act() {
  redraw_bound_controls(redraw_id, false);
  // The canvas pointer is null when there is none, and then only the controls are redrawn.
  if (current_canvas) current_canvas->invalidate_window();
}

// Names must match exactly, including case; any other name gives null. The caller owns the new
// selector.
CBaseColorSelector* make_color_selector(const std::string& name) {
  CBaseColorSelector* made = nullptr;
  if (name == "Color Bucket Tool") made = new CColorSelector();
  else if (name == "PB Text Color Selector") made = new CTextColorSelector();
  else if (name == "PB Shape Stroke Color") made = new CShapeStrokeColorSelector();
  else if (name == "PB Shape Fill Color") made = new CShapeFillColorSelector();
  else if (name == "PB Default Shape Stroke Color") made = new CShapeDefaultStrokeColorSelector();
  else if (name == "PB Default Shape Fill Color") made = new CShapeDefaultFillColorSelector();
  else if (name == "Grid Vertical Color") made = new CGridVerticalColorSelector();
  else if (name == "Grid Horizontal Color") made = new CGridHorizontalColorSelector();
  if (!made) return nullptr;
  // Called on the finished object rather than from the constructor, where a virtual call would not
  // reach a derived class's override.
  made->InitLayout();
  made->LoadCells();
  return made;
}
