/*
 * Runs the floating window that shows the current colour set as a scrolling list of swatches.
 * Attaching or refreshing it rebuilds the list, whose cells hold just a swatch index, so colour
 * and name are read afresh whenever a cell is drawn. An update passes from the window's handler
 * through the dialog and its list item to the list, which calls the cell procedure. A click goes
 * to the list first, and the selection it leaves decides which swatch is picked, overwritten or
 * renamed. One shared state owns the window, list, handler record and speckle buffer, and the list
 * must exist before the window is shown.
 */
#include "color/sets/color_set_window.h"

#include <algorithm>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/frame/main_window_handlers.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/pixmaps.h"
#include "app/graphics/port_scopes.h"
#include "app/text/pstring_helpers.h"
#include "app/values/random_numbers.h"
#include "color/color_commands.h"
#include "color/packed_hls.h"
#include "color/sets/color_set_editing.h"
#include "palettes/palette_layout_record.h"
#include "RgbColor16.h"
#include "TbxControlRecord.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

constexpr int16_t kBusyCursor = 4;
constexpr int16_t kArrowCursor = 0;
// Added to the window's width when it is fitted and taken off the list's view in the rebuild; both
// sides must use the same value or the bar and the last column overlap.
constexpr int16_t kScrollBarWidth = 15;
// Names need room for a readable line and a square wide enough to centre them under.
constexpr int16_t kLeastNameTextHeight = 7;
constexpr int16_t kLeastNameSquareWidth = 5;
constexpr int16_t kShownRowsAtMost = 8;

// Width and height are held to at least 1, so a stored size of 0 still gives a cell that can be
// drawn and a speckle buffer that is not empty.
int16_t square_width() { return std::max<int16_t>(1, color_commands_state().swatch_width); }
int16_t square_height() { return std::max<int16_t>(1, color_commands_state().swatch_height); }

int16_t main_screen_width() {
  TbxGDHandle device = tbx_main_screen_device();
  // The fields run top, left, bottom, right, so without a device the screen counts as 1024 wide,
  // which leaves 1008 after the inset on both sides.
  const ShortRect r = device && *device ? (*device)->gdRect : ShortRect{0, 0, 768, 1024};
  return static_cast<int16_t>(r.right - r.left - 2 * kColorSetWindowScreenInset);
}

void free_speckle(ColorSetWindow& w) {
  if (w.speckle_map) {
    // The pixels are the vector's: only the map's record goes.
    set_pixmap32_bits(w.speckle_map, 0, 0, nullptr);
    dispose_pixmap32(w.speckle_map);
  }
  w.speckle_map = nullptr;
  w.speckle.clear();
  w.speckle_height = w.speckle_width = 0;
}

void free_list(ColorSetWindow& w) {
  if (w.list) tbx_list_free(w.list);
  w.list = nullptr;
}

// A 16.16 fraction moved by a random amount of at most the variability either way.
int32_t varied(int32_t fraction, int32_t variability, uint16_t (*random)()) {
  const int64_t r = random();
  // r = 0 moves the fraction down by the whole variability, 32768 leaves it alone and 65535 moves
  // it up by just under the whole. The 64-bit product keeps large variabilities from overflowing.
  return static_cast<int32_t>(fraction + (2 * r - 65536) * variability / 65536);
}

// Turns a 16.16 fraction into a rounded byte: 32768 at scale 255 gives 128. At scale 256 a result
// of 256 wraps to 0 in the cast, which suits hue because it is a circle.
uint8_t packed_byte(int32_t fraction, int32_t scale) {
  return static_cast<uint8_t>(std::clamp<int64_t>((static_cast<int64_t>(fraction) * scale + 32768) >> 16, 0, scale));
}

// Every pixel draws its own random numbers, so the pattern differs each time a cell is drawn. One
// buffer serves all cells because its pixels are copied to the port before the next cell refills
// it.
void fill_speckle(ColorSetWindow& w, const ColorSetSwatch& s) {
  for (uint32_t& pixel : w.speckle)
    pixel = speckle_pixel(s.colour & 0x00FFFFFFu, s.hue_variability, s.saturation_variability, s.value_variability,
                          random16);
}

void draw_speckle(const ColorSetWindow& w, const ShortRect& square) {
  TbxCGrafPort* port = tbx_current_port();
  if (!port || !port->portPixMap) return;
  // The source is the whole buffer, sized at the last rebuild, while the target square uses the
  // present swatch size. A change of swatch size therefore needs a rebuild before cells are drawn.
  const ShortRect from{0, 0, w.speckle_height, w.speckle_width};
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*w.speckle_map), reinterpret_cast<TbxBitMap*>(*port->portPixMap),
                  &from, &square, kTbxDitherCopy, nullptr);
}

void draw_name(int32_t index, const ShortRect& band) {
  unsigned char text[256];
  pstr_from_bytes(color_set_swatch_name(index), text);
  TbxRgnHandle saved = tbx_new_region();
  TbxRgnHandle clip = tbx_new_region();
  tbx_get_clip_region(saved);
  tbx_rect_region(clip, &band);
  // The band is cut down to the clip already in force, so a name can spill neither into the next
  // cell nor outside the area being drawn.
  tbx_intersect_region(clip, saved, clip);
  use_ui_font();
  // The font has to be set before this, since the cut depends on its widths, and the text is
  // measured for centring only after the cut.
  tbx_truncate_text(text, static_cast<int16_t>(band.right - band.left));
  tbx_set_clip_region(clip);
  tbx_erase_rect(&band);
  const RgbColor16 black{};
  tbx_set_fore_color(&black);
  TbxFontInfo info{};
  tbx_get_font_info(&info);
  const int16_t width = tbx_text_width(reinterpret_cast<const char*>(text + 1), text[0]);
  // Centres the text: a band from 10 to 50 and a text 21 wide start the pen at 20, leaving 10
  // pixels on the left and 9 on the right. The baseline sits one pixel more than the descent above
  // the band's bottom.
  tbx_move_pen_to(static_cast<int16_t>((band.left + band.right - width + 1) / 2),
                  static_cast<int16_t>(band.bottom - (info.descent + 1)));
  tbx_draw_pstr(text);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  tbx_set_clip_region(saved);
  tbx_free_region(clip);
  tbx_free_region(saved);
}

// The inverse of cell_of. The result can lie past the last swatch when the last row is only partly
// filled, so callers compare it with the set's count.
int32_t cell_index(ShortPoint cell) {
  return cell.v * static_cast<int32_t>(color_set_window_state().list_columns) + cell.h;
}

// Swatches run row by row: with 16 columns, index 35 is row 2, column 3. It relies on list_columns
// matching the list now in the window.
ShortPoint cell_of(int32_t index) {
  const int16_t columns = std::max<int16_t>(1, color_set_window_state().list_columns);
  return ShortPoint{static_cast<int16_t>(index / columns), static_cast<int16_t>(index % columns)};
}

void window_click(WindowHandlerRecord*, const TbxEventRecord* event) { color_set_window_click(1, event); }

void window_update(WindowHandlerRecord* record, const TbxEventRecord*) {
  if (record && record->window) tbx_draw_dialog(record->window);
}

// A fresh handler record for the window: its procedures are the window's own, and the saved
// shown state comes back with it.
void attach_handlers(ColorSetWindow& w, bool shown) {
  auto* record = new WindowHandlerRecord();
  // The defaults for the kind go in first, so the three procedures assigned after them are the
  // ones that stay.
  set_window_handlers_for_kind(record, kWindowKindColourSet);
  record->click = window_click;
  record->update = window_update;
  record->close = color_set_window_close;
  record->attach(record, w.window);
  w.record = record;
  if (shown) {
    record->shown = record->shownByMenu = 1;
    tbx_show_window(w.window);
  }
}

void drop_handlers(ColorSetWindow& w) {
  if (!w.record) return;
  // The record's own forget runs while the record still exists; deleting it first would leave that
  // call reading freed memory.
  if (w.record->forget) w.record->forget(w.record);
  delete w.record;
  w.record = nullptr;
}

// The window takes the width of its list and a few rows of it.
void fit_window_to_list(ColorSetWindow& w, const ColorSetWindowGrid& grid) {
  const int16_t cell_width = static_cast<int16_t>(square_width() + current_color_set_state().spacing);
  const int16_t cell_height = static_cast<int16_t>((*w.list).cellSize.v);
  const int16_t shown_rows = static_cast<int16_t>(std::clamp<int16_t>(grid.rows, 1, kShownRowsAtMost));
  // The 2 is a one-pixel border on each side. Sixteen columns of 17-pixel cells give 272 + 2 + 15
  // = 289.
  const auto width = static_cast<int16_t>(grid.columns * cell_width + 2 + kScrollBarWidth);
  const auto height = static_cast<int16_t>(shown_rows * cell_height + 2);
  const ShortRect& port = w.window->port.portRect;
  if (port.right - port.left != width || port.bottom - port.top != height) tbx_size_window(w.window, width, height, false);
}

}  // namespace

ColorSetWindow& color_set_window_state() {
  static ColorSetWindow state;
  return state;
}

WindowHandlerRecord* color_set_palette_window() { return color_set_window_state().record; }

// Works out the shape from its arguments alone. With 20 swatches, 16 set columns, squares of 16,
// spacing 1 and a screen of 1008, 992 / 17 lets 58 columns fit, so the set's 16 stand and 20
// swatches need 2 rows. An empty set gives 0 rows but still at least 1 column, which keeps the
// division valid.
ColorSetWindowGrid color_set_window_grid(int16_t count, int16_t set_columns, int16_t square_width, int16_t spacing,
                                         int16_t screen_width) {
  ColorSetWindowGrid grid;
  const int32_t cell = std::max(1, square_width + spacing);
  const int32_t fit = std::max(1, (screen_width - 16) / cell);
  grid.columns = static_cast<int16_t>(std::max(1, std::min<int32_t>(std::max<int16_t>(1, set_columns), fit)));
  grid.rows = static_cast<int16_t>((count + grid.columns - 1) / grid.columns);
  return grid;
}

// Unpacks hue, saturation and lightness from the top three bytes into 16.16 fractions, moves those
// with a positive variability, and packs them again with the lowest byte unchanged. Each varied
// channel takes one random number, in the order hue, saturation, lightness, so a fixed random
// source gives repeatable results.
uint32_t speckle_hls(uint32_t packed_hls, int32_t hue_variability, int32_t saturation_variability,
                     int32_t value_variability, uint16_t (*random)()) {
  int32_t hue = static_cast<int32_t>(packed_hls >> 24 & 0xFF) * 65536 / 256;
  int32_t saturation = static_cast<int32_t>(packed_hls >> 16 & 0xFF) * 65536 / 255;
  int32_t lightness = static_cast<int32_t>(packed_hls >> 8 & 0xFF) * 65536 / 255;
  if (hue_variability > 0) {
    hue = varied(hue, hue_variability, random);
    // Hue wraps round the circle, so a red moved below 0 becomes a hue near the top of the range,
    // whereas saturation and lightness stop at their ends.
    if (hue < 0) hue += 65536;
    if (hue > 65536) hue -= 65536;
  }
  if (saturation_variability > 0) saturation = std::clamp(varied(saturation, saturation_variability, random), 0, 65536);
  if (value_variability > 0) lightness = std::clamp(varied(lightness, value_variability, random), 0, 65536);
  // A full turn of hue is hue 0 again.
  const uint32_t h = packed_byte(hue, 256) & 0xFFu;
  return h << 24 | static_cast<uint32_t>(packed_byte(saturation, 255)) << 16 |
         static_cast<uint32_t>(packed_byte(lightness, 255)) << 8 | (packed_hls & 0xFF);
}

uint32_t speckle_pixel(uint32_t colour, int32_t hue, int32_t saturation, int32_t value, uint16_t (*random)()) {
  return hls_to_rgb(speckle_hls(rgb_to_hls(colour), hue, saturation, value, random)) & 0x00FFFFFFu;
}

// Frees the old list and speckle buffer and builds both again from the current set. The handler
// record is left alone, and without a window nothing happens.
void rebuild_color_set_window_list() {
  ColorSetWindow& w = color_set_window_state();
  if (!w.window) return;
  const CurrentColorSet& set = current_color_set_state();
  free_speckle(w);
  free_list(w);
  w.speckle_height = square_height();
  w.speckle_width = square_width();
  w.speckle.assign(static_cast<size_t>(w.speckle_height) * static_cast<size_t>(w.speckle_width), 0);
  w.speckle_map = new_pixmap32_header();
  // The map points straight into the vector's storage, so the vector must not be resized while the
  // map is in use.
  if (w.speckle_map) set_pixmap32_bits(w.speckle_map, w.speckle_height, w.speckle_width, w.speckle.data());
  const ColorSetWindowGrid grid =
      color_set_window_grid(set.count, set.columns, square_width(), set.spacing, main_screen_width());
  // Must be set before the cells are filled below, because cell_of divides by it.
  w.list_columns = grid.columns;
  const ShortPoint cell_size{static_cast<int16_t>(set.spacing + square_height() + set.text_height),
                             static_cast<int16_t>(square_width() + set.spacing)};
  PortScope scope(&w.window->port);
  ShortRect view = w.window->port.portRect;
  tbx_inset_rect(&view, 1, 1);
  view.right = static_cast<int16_t>(view.right - kScrollBarWidth);
  w.view = view;
  view.bottom = static_cast<int16_t>(view.bottom - 16);
  w.view_copy = view;
  // Installed once and kept in the state, so later rebuilds reuse the same definition.
  if (!w.list_definition) w.list_definition = install_list_def_stub(kColorSetWindowListDefinition, color_set_window_cell);
  const ShortRect data{0, 0, grid.rows, grid.columns};
  tbx_list_option(kTbxListOnlyOne);
  w.list = tbx_list_create(&view, &data, cell_size, kColorSetWindowListDefinition, w.window, false, false, false, true);
  if (!w.list) return;
  w.list->listFlags = kTbxListDoVAutoscroll;
  // The window's height depends on the cell height held by the list, so the list is made first in
  // the old view, the window is fitted to it, and the list is then resized to the new view.
  fit_window_to_list(w, grid);
  view = w.window->port.portRect;
  tbx_inset_rect(&view, 1, 1);
  view.right = static_cast<int16_t>(view.right - kScrollBarWidth);
  w.view = view;
  tbx_list_resize(static_cast<int16_t>(view.right - view.left), static_cast<int16_t>(view.bottom - view.top), w.list);
  if (TbxControlRecord* bar = w.list->vScroll) {
    // One pixel over, so that the bar's edge lies on the window's frame.
    tbx_move_control(bar, static_cast<int16_t>(bar->contrlRect.left + 1), bar->contrlRect.top);
  }
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect item{};
  get_dialog_item(w.window, kColorSetWindowListItem, &kind, &handle, &item);
  // The item keeps its kind but gets the update procedure and the new view, so drawing the dialog
  // draws the list in the right place.
  tbx_set_dialog_item(w.window, kColorSetWindowListItem, kind, reinterpret_cast<void*>(&color_set_window_update), &w.view);
  for (int32_t i = 0; i < set.count; ++i) {
    const auto index = static_cast<int16_t>(i);
    // Only the index is stored. With 20 swatches in 16 columns, the last 12 of the 32 cells get no
    // data and stay blank.
    tbx_list_set_cell(&index, sizeof index, cell_of(i), w.list);
  }
  tbx_list_set_drawing(true, w.list);
}

void attach_color_set_window() {
  ColorSetWindow& w = color_set_window_state();
  if (w.window) {
    // Read before the window is hidden, since hiding it would lose the state that the new handlers
    // have to restore.
    const bool shown = w.window->visible != 0;
    free_list(w);
    tbx_hide_window(w.window);
    if (w.record) w.record->shown = w.record->shownByMenu = 0;
    drop_handlers(w);
    rebuild_color_set_window_list();
    attach_handlers(w, shown);
    return;
  }
  w.window = tbx_new_dialog(kColorSetWindowTemplate, nullptr, kTbxInFront);
  if (!w.window) return;
  ShortRect place{};
  int16_t visible = 0;
  layout_colour_set_rect(&place, &visible);
  // Only the corner of the saved rectangle is used; the size comes from the list. An empty
  // rectangle leaves the window where the template put it.
  if (place.right > place.left && place.bottom > place.top) tbx_move_window(w.window, place.left, place.top, false);
  rebuild_color_set_window_list();
  attach_handlers(w, visible != 0);
}

// Draws one cell for the list: the square, plain or speckled, then the frame if selected, then the
// name. A highlight message repaints the whole cell, which is how the frame disappears when the
// selection moves on.
void color_set_window_cell(int16_t message, bool selected, ShortRect* rect, ShortPoint cell, int16_t, int16_t,
                           TbxListHandle list) {
  if ((message != kTbxListDrawMsg && message != kTbxListHiliteMsg) || !rect || !list) return;
  int16_t index = 0;
  int16_t length = sizeof index;
  tbx_list_get_cell(&index, &length, cell, list);
  // Cells after the last swatch hold no data, so their length does not match and they are left
  // undrawn.
  if (length != sizeof index) return;
  ColorSetSwatch s;
  if (!read_color_set_swatch(index, &s)) return;
  const ColorSetWindow& w = color_set_window_state();
  const CurrentColorSet& set = current_color_set_state();
  const ShortRect c = *rect;
  tbx_erase_rect(&c);
  const ShortRect square{c.top, c.left, static_cast<int16_t>(c.top + square_height()),
                         static_cast<int16_t>(c.left + square_width())};
  const ShortRect band{square.bottom, square.left, static_cast<int16_t>(square.bottom + set.text_height), square.right};
  const uint32_t colour = s.colour & 0x00FFFFFFu;
  const bool varies = s.hue_variability != 0 || s.saturation_variability != 0 || s.value_variability != 0;
  if (varies && w.speckle_map && !w.speckle.empty()) {
    ColorSetWindow& m = color_set_window_state();
    fill_speckle(m, s);
    draw_speckle(m, square);
  } else {
    paint_rect_packed(tbx_current_port(), &square, colour);
  }
  if (selected) {
    RgbColor16 frame{};
    // Flipping the top bit of each channel moves it by exactly 128, so the frame stands out on any
    // colour: black gets 0x808080 and 0xFF8000 gets 0x7F0080.
    rgb16_from_packed(&frame, colour ^ 0x808080u);
    tbx_set_fore_color(&frame);
    tbx_set_pen_size(2, 2);
    tbx_frame_rect(&square);
    tbx_set_pen_size(1, 1);
  }
  if (set.text_height >= kLeastNameTextHeight && square_width() >= kLeastNameSquareWidth) draw_name(index, band);
  const RgbColor16 black{};
  tbx_set_fore_color(&black);
}

void color_set_window_update(TbxDialogPtr, int16_t message) {
  ColorSetWindow& w = color_set_window_state();
  if (!w.window || !w.list || message != kColorSetWindowListItem) return;
  PortScope scope(&w.window->port);
  TbxRgnHandle region = tbx_new_region();
  // The list is handed a copy of the window's visible region, which is freed again afterwards; the
  // window's own region stays untouched.
  if (w.window->port.visRgn) tbx_copy_region(w.window->port.visRgn, region);
  tbx_list_update(region, w.list);
  tbx_free_region(region);
}

void color_set_window_click(int16_t message, const TbxEventRecord* event) {
  ColorSetWindow& w = color_set_window_state();
  if (message != 1 || !event || !w.window || !w.list) return;
  PortScope scope(&w.window->port);
  // The list tracks the mouse and changes its selection before returning, so the swatch is taken
  // from the selection and not worked out from the mouse position.
  const bool twice = tbx_list_click(event->where, event->modifiers, w.list);
  ShortPoint cell{0, 0};
  if (!tbx_list_next_selected(&cell, w.list)) {
    set_cursor_by_id(kArrowCursor, 0);
    return;
  }
  CurrentColorSet& set = current_color_set_state();
  const int32_t index = cell_index(cell);
  // The blank cells at the end of the last row can be clicked too, and this test keeps them from
  // being used as swatches.
  if (index < set.count) {
    if (event->modifiers & kTbxOptionKey) {
      if (!color_set_is_locked()) store_current_color_in_swatch(index);
      set.modified = true;
    } else {
      // On a double click the swatch is picked first and then renamed, so it is already the chosen
      // one when the renaming starts.
      pick_swatch(index);
      if (twice) {
        set_cursor_by_id(kArrowCursor, 0);
        rename_swatch(index);
      }
    }
  }
  set_cursor_by_id(kArrowCursor, 0);
}

// Only hides the window. The list and record stay, so the toggle can show it again without a
// rebuild.
void color_set_window_close(WindowHandlerRecord* record) {
  if (!record) return;
  if (record->shown && record->window) tbx_show_hide_window(record->window, false);
  record->shown = record->shownByMenu = 0;
}

void toggle_color_set_window() {
  ColorSetWindow& w = color_set_window_state();
  WindowHandlerRecord* record = w.record;
  if (!record || !record->window || !record->showOrHide) return;
  const bool show = record->window->visible == 0;
  record->showOrHide(record, show);
  record->shown = record->shownByMenu = show ? 1 : 0;
  // A window made before the frame showed lies behind it; floating windows come in front
  // without taking the focus from the document.
  if (show)
    SetWindowPos(tbx_get_native_window(record->window), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void refresh_color_set_window() {
  ColorSetWindow& w = color_set_window_state();
  if (!w.window) return;
  const int32_t kept_cursor = cursor_registry().current_id;
  set_cursor_by_id(kBusyCursor, 0);
  PortScope scope(&w.window->port);
  free_list(w);
  rebuild_color_set_window_list();
  set_cursor_by_id(kept_cursor, 0);
  // Read after the rebuild, which may have resized the window.
  const ShortRect content = w.window->port.portRect;
  tbx_request_redraw_rect(&content);
}

void select_color_set_window_cell(int32_t index) {
  ColorSetWindow& w = color_set_window_state();
  if (!w.window || !w.list || index < 0 || index >= current_color_set_state().count) return;
  PortScope scope(&w.window->port);
  ShortPoint cell{0, 0};
  while (tbx_list_next_selected(&cell, w.list)) {
    tbx_list_select_cell(false, cell, w.list);
    // The search starts again from the first cell after each deselection. The loop ends because
    // every pass leaves one selected cell fewer.
    cell = ShortPoint{0, 0};
  }
  tbx_list_select_cell(true, cell_of(index), w.list);
  tbx_list_scroll_to_selection(w.list);
}

void redraw_color_set_window_cell(int32_t index) {
  ColorSetWindow& w = color_set_window_state();
  if (!w.window || !w.list || index < 0) return;
  PortScope scope(&w.window->port);
  const ShortPoint cell = cell_of(index);
  ShortRect r{};
  const TbxListRecord& l = *w.list;
  // Counts from the first visible row: with the view's top at 1, row 1 scrolled to the top and
  // cells 26 high, row 2 starts at 1 + 26 = 27. The cell is only marked for redrawing here.
  r.top = static_cast<int16_t>(l.rView.top + (cell.v - l.visible.top) * l.cellSize.v);
  r.left = static_cast<int16_t>(l.rView.left + (cell.h - l.visible.left) * l.cellSize.h);
  r.bottom = static_cast<int16_t>(r.top + l.cellSize.v);
  r.right = static_cast<int16_t>(r.left + l.cellSize.h);
  tbx_request_redraw_rect(&r);
}

void close_color_set_window() {
  ColorSetWindow& w = color_set_window_state();
  if (!w.window) return;
  free_list(w);
  free_speckle(w);
  drop_handlers(w);
  tbx_free_dialog(w.window);
  // Clearing the state makes the other methods see no window, and a later attach starts from
  // nothing.
  w = ColorSetWindow{};
}
