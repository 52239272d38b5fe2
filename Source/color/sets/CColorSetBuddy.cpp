/*
 * Draws the current colour set in a palette, as a grid of squares or a list of named rows, and
 * handles its clicks, tooltips and scrolling. Drawing and hit-testing both take their geometry
 * from color_set_layout, so a point finds the cell that was painted there as long as both are
 * given the same rectangle. Draw also stores the size it was given, because the scroll procedures
 * receive no rectangle and work out rows and columns from that stored size. Set, selection and
 * first visible row live in shared state, not in the buddy.
 */
#include "color/sets/CColorSetBuddy.h"

#include <algorithm>
#include <cstdlib>

#include "app/graphics/cursor_registry.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/text/pstring_helpers.h"
#include "color/color_commands.h"
#include "color/sets/color_set_editing.h"
#include "commands/control_binding.h"
#include "commands/scroll_extents_procs.h"
#include "palettes/CThumbListBrisal.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/palette_redraw.h"
#include "palettes/quickdraw_rect_object.h"
#include "RgbColor16.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxEventRecord.h"

namespace {

// List rows use these sizes in place of the swatch size from the display settings.
constexpr int16_t kListRowHeight = 16;
constexpr int16_t kListSquareWidth = 32;

void fore(PackedRgb colour) {
  RgbColor16 c{};
  rgb16_from_packed(&c, colour);
  tbx_set_fore_color(&c);
}

void line(int16_t h0, int16_t v0, int16_t h1, int16_t v1) {
  tbx_move_pen_to(h0, v0);
  tbx_draw_line_to(h1, v1);
}

void frame_selection(const ShortRect& r, PackedRgb colour, bool less_one) {
  ShortRect f = r;
  if (less_one) {
    --f.right;
    --f.bottom;
  }
  fore(colour);
  tbx_set_pen_size(2, 2);
  tbx_frame_rect(&f);
  tbx_set_pen_size(1, 1);
}

// Expects the caller to have set the clip, since r may reach past the palette's edge. An index
// that cannot be read draws nothing.
void draw_swatch(TbxCGrafPort* port, int32_t index, const ShortRect& r, const ColorSetLayout& layout) {
  ColorSetSwatch s;
  if (!read_color_set_swatch(index, &s)) return;
  const CurrentColorSet& set = current_color_set_state();
  const bool grid = set.spacing == 1;
  const bool selected = index == set.selected;
  const PackedRgb colour = s.colour & 0x00FFFFFFu;
  if (!layout.list) {
    paint_rect_packed(port, &r, colour);
    if (selected) {
      // The frame contrasts with the swatch: pure blue has a mean of 85 and gets the light frame,
      // pure yellow has 170 and gets the dark one.
      const uint32_t mean = ((colour >> 16 & 0xFF) + (colour >> 8 & 0xFF) + (colour & 0xFF)) / 3;
      frame_selection(r, mean < 128 ? 0xE0E0E0 : 0x202020, grid);
    }
    if (grid) {
      fore(0xFFFFFF);
      line(static_cast<int16_t>(r.right - 1), r.top, static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
      line(static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1), r.left, static_cast<int16_t>(r.bottom - 1));
    }
  } else {
    // The square is cut at the cell's right edge when the palette is narrower than 32 pixels.
    const ShortRect square{r.top, r.left, r.bottom, static_cast<int16_t>(std::min<int32_t>(r.left + kListSquareWidth, r.right))};
    paint_rect_packed(port, &square, colour);
    if (grid) {
      fore(0xFFFFFF);
      line(static_cast<int16_t>(square.right - 1), square.top, static_cast<int16_t>(square.right - 1), static_cast<int16_t>(square.bottom - 1));
      line(static_cast<int16_t>(square.right - 1), static_cast<int16_t>(square.bottom - 1), square.left, static_cast<int16_t>(square.bottom - 1));
    }
    const ShortRect field{r.top, square.right, r.bottom, r.right};
    // Clears the previous name before the new one is drawn over it.
    tbx_erase_rect(&field);
    unsigned char text[256];
    pstr_from_bytes(color_set_swatch_name(index), text);
    use_ui_font();
    // The 5 pixels taken off match the indent at which the text starts, so a long name ends within
    // the field.
    tbx_truncate_text(text, static_cast<int16_t>(field.right - field.left - 5));
    fore(0x000000);
    TbxFontInfo info{};
    tbx_get_font_info(&info);
    // The baseline is set from the font's descent, so descenders end 2 pixels above the row's
    // bottom: with bottom 17 and descent 3 it lies at 12.
    tbx_move_pen_to(static_cast<int16_t>(field.left + 5), static_cast<int16_t>(r.bottom - (info.descent + 2)));
    tbx_draw_pstr(text);
    // Puts the port back to font 0 at size 12 after the interface font.
    tbx_set_text_font(0);
    tbx_set_text_size(12);
    fore(0x000020);
    line(field.left, field.top, field.left, static_cast<int16_t>(field.bottom - 1));
    line(field.left, static_cast<int16_t>(r.bottom - 1), static_cast<int16_t>(r.right - 1), static_cast<int16_t>(r.bottom - 1));
    if (selected) {
      // Drawn after the name and the separators, so that the frame lies on top of them.
      frame_selection(r, 0x9090A0, true);
      if (!grid) {
        // Without grid lines nothing has been drawn along the last pixel row under the square, and
        // the frame stops short of it, so this line closes the gap.
        fore(0x9090A0);
        line(square.left, static_cast<int16_t>(square.bottom - 1), static_cast<int16_t>(square.right - 1), static_cast<int16_t>(square.bottom - 1));
      }
    }
  }
  fore(0x000000);
}

int16_t visible_rows_of(int16_t height, int16_t cell_height) {
  // Counts whole rows only: a height of 100 with cells of 16 gives 6. A cell height of 0 gives 0
  // instead of a division by zero.
  return static_cast<int16_t>(cell_height > 0 ? height / cell_height : 0);
}

// The rows the palette shows, by the room it had when last drawn.
int16_t palette_visible_rows() {
  const ColorSetPaletteRoom& room = color_set_palette_room();
  // color_set_layout takes 1 off each side length, so 1 is added here to get back the stored width
  // and height.
  const ShortRect area{0, 0, static_cast<int16_t>(room.height + 1), static_cast<int16_t>(room.width + 1)};
  return color_set_layout(area).visible_rows;
}

int16_t palette_columns() {
  const ColorSetPaletteRoom& room = color_set_palette_room();
  const ShortRect area{0, 0, static_cast<int16_t>(room.height + 1), static_cast<int16_t>(room.width + 1)};
  return color_set_layout(area).columns;
}

void set_first_visible_row(int16_t row) {
  CurrentColorSet& set = current_color_set_state();
  // Tracking the scroll bar may report the same row repeatedly; only a change causes a redraw.
  if (row == set.first_visible_row) return;
  set.first_visible_row = row < 0 ? 0 : row;
  redraw_bound_controls(kColorSetListControl, true);
}

}  // namespace

ColorSetPaletteRoom& color_set_palette_room() {
  // Written by Draw and read by the scroll functions, which therefore see the size of the last
  // drawing.
  static ColorSetPaletteRoom room;
  return room;
}

ColorSetClickMemory& color_set_click_memory() {
  // Outlives a single click, so that the next one can be tested as the second half of a double
  // click.
  static ColorSetClickMemory memory;
  return memory;
}

ShortRect ColorSetLayout::CellRect(int32_t row, int32_t column) const {
  // row counts from the first visible row, not from the start of the set. The extra 1 leaves room
  // for the frame around the area: with area.top 0 and cells 16 high, row 2 runs from 33 to 49.
  const auto top = static_cast<int16_t>(area.top + row * cell_height + 1);
  const auto left = static_cast<int16_t>(area.left + column * cell_width + 1);
  return ShortRect{top, left, static_cast<int16_t>(top + cell_height), static_cast<int16_t>(left + cell_width)};
}

// Inverse of CellRect, with scrolling added. With 8 columns, 12-pixel cells, first visible row 2
// and the area at 0, 0, the point h 30, v 15 is column 2 of shown row 1, so 8 * (2 + 1) + 2 = 26.
// Misses at the sides return set.count, and a point below the last swatch can give more, so
// callers must compare the result with the count.
int32_t ColorSetLayout::IndexAt(ShortPoint point) const {
  const CurrentColorSet& set = current_color_set_state();
  if (cell_width <= 0 || cell_height <= 0) return set.count;
  const int32_t column = (point.h - area.left - 1) / cell_width;
  // The sign is tested separately because integer division rounds toward zero: a point just left
  // of the cells would otherwise count as column 0.
  if (column >= columns || point.h - area.left - 1 < 0) return set.count;
  return columns * (set.first_visible_row + (point.v - area.top - 1) / cell_height) + column;
}

ColorSetLayout color_set_layout(const ShortRect& area) {
  const CurrentColorSet& set = current_color_set_state();
  const ColorCommandsState& display = color_commands_state();
  ColorSetLayout layout;
  layout.area = area;
  const int16_t width = static_cast<int16_t>(area.right - area.left - 1), height = static_cast<int16_t>(area.bottom - area.top - 1);
  // The text height chooses the mode: above 5 the set is a list with one column as wide as the
  // area, else a grid.
  layout.list = set.text_height > 5;
  layout.cell_height = layout.list ? kListRowHeight : display.swatch_height;
  layout.cell_width = layout.list ? width : display.swatch_width;
  layout.columns = !layout.list && width > 0 && layout.cell_width > 0 ? static_cast<int16_t>(width / layout.cell_width) : 1;
  // At least one column, even in an area narrower than a swatch, so that rows can be worked out by
  // dividing by it.
  if (layout.columns < 1) layout.columns = 1;
  // A square height of 0 still scrolls by rows of 8.
  layout.visible_rows = visible_rows_of(height, layout.cell_height > 0 ? layout.cell_height : 8);
  return layout;
}

// With the command key a click on a swatch stores the current colour there, unless the set is
// locked. Without it the click picks the swatch, and a second click in time also opens the
// renaming.
bool color_set_palette_click(const ShortRect& area, ShortPoint point, uint16_t modifiers, uint32_t ticks) {
  CurrentColorSet& set = current_color_set_state();
  const ColorSetLayout layout = color_set_layout(area);
  const int32_t index = layout.IndexAt(point);
  set.selected = index;
  const bool valid = index != -1 && index < set.count;
  ColorSetClickMemory& last = color_set_click_memory();
  // A double click needs the same index, at most 2 pixels of movement each way and the system's
  // double-click time. Negative stored ticks mean that there is no earlier click to compare with.
  const bool twice = last.ticks >= 0 && ticks - static_cast<uint32_t>(last.ticks) < tbx_double_click_ticks() &&
                     std::abs(point.h - last.point.h) <= 2 && std::abs(point.v - last.point.v) <= 2 && index == last.index;
  last.ticks = static_cast<int32_t>(ticks);
  last.point = point;
  // A miss is remembered as -32000 rather than its index, so that it does not pair with a
  // following click on a swatch.
  last.index = valid ? index : -32000;
  if (valid) {
    if (modifiers & kTbxCmdKey) {
      if (!color_set_is_locked()) store_current_color_in_swatch(index);
      set.modified = true;
    } else {
      pick_swatch(index);
      if (twice) {
        set_cursor_by_id(0, 0);
        rename_swatch(index);
      }
    }
    // The selection moved: the old cell loses its frame as the new one gains it.
    redraw_bound_controls(kColorSetListControl, true);
  }
  set_cursor_by_id(0, 0);
  return true;
}

bool CColorSetBuddy::Click(TbxCGrafPort*, const ShortRect&, const ShortPoint* point, uint32_t ticks, uint16_t modifiers) {
  if (!point) return true;
  return HandleClick(*point, ticks, modifiers);
}

bool CColorSetBuddy::HandleClick(ShortPoint point, uint32_t ticks, uint16_t modifiers) {
  if (!owner) return true;
  // Uses the owner's bounds, not the rectangle passed to Click, so these must match what Draw is
  // given.
  return color_set_palette_click(owner->bounds, point, modifiers, ticks);
}

void CColorSetBuddy::Invalidate() { redraw_bound_controls(kColorSetListControl, false); }

void CColorSetBuddy::Draw(TbxCGrafPort* port, const ShortRect& area) {
  const CurrentColorSet& set = current_color_set_state();
  const ColorSetLayout layout = color_set_layout(area);
  // Stored before the cells are drawn, so scroll metrics asked for later match this drawing.
  color_set_palette_room() = ColorSetPaletteRoom{static_cast<int16_t>(area.right - area.left - 1),
                                                 static_cast<int16_t>(area.bottom - area.top - 1)};
  if (port) tbx_set_current_port(port);
  // The <= adds one row beyond the whole ones for a strip left at the bottom: a height of 100 with
  // rows of 16 shows 6 rows and 4 pixels of a seventh.
  for (int32_t r = 0; r <= layout.visible_rows; ++r)
    for (int32_t c = 0; c < layout.columns; ++c) {
      const int32_t index = layout.columns * (set.first_visible_row + r) + c;
      // Leaves only the column loop; rows after the last swatch start beyond the count and stop at
      // their first column.
      if (index >= set.count) break;
      const ShortRect cell = layout.CellRect(r, c);
      ShortRect shown{};
      if (!tbx_intersect_rect(&cell, &area, &shown)) continue;
      // A row cut by the area's bottom is drawn whole and clipped: drawn into the part that
      // shows, its name would sit on the cut edge, over the row above.
      PortClipScope clip(port, shown);
      draw_swatch(port, index, cell, layout);
    }
  fore(0x000000);
  // The frame comes last, when the clip of each cell has ended, and so lies over the cell edges.
  tbx_frame_rect(&area);
}

bool CColorSetBuddy::GetTooltip(const ShortRect&, const ShortPoint* point, unsigned char* text) {
  return point && SwatchNameAt(*point, text);
}

// text must have room for a Pascal string, a length byte and up to 255 characters. It is written
// only when the result is true.
bool CColorSetBuddy::SwatchNameAt(ShortPoint point, unsigned char* text) {
  if (!text || !owner) return false;
  const int32_t index = color_set_layout(owner->bounds).IndexAt(point);
  ColorSetSwatch swatch;
  if (index < 0 || index >= current_color_set_state().count || !read_color_set_swatch(index, &swatch)) return false;
  pstr_from_bytes(color_set_swatch_name(index), text);
  return true;
}

void color_set_scroll_metrics(palette_obj*, int32_t* view_size, int32_t* content_size, int32_t* value,
                              int32_t* visible_size) {
  const CurrentColorSet& set = current_color_set_state();
  const int16_t columns = std::max<int16_t>(1, palette_columns());
  // Rounds up so that a partly filled last row counts: 20 swatches in 8 columns give 27 / 8 = 3
  // rows.
  const int32_t rows = (set.count + columns - 1) / columns;
  const int16_t visible = palette_visible_rows();
  if (view_size) *view_size = 0;
  if (content_size) *content_size = rows;
  if (value) *value = set.first_visible_row;
  if (visible_size) *visible_size = visible;
}

int32_t color_set_scroll_click(scroll_bar_object* bar, const TbxEventRecord* event) {
  if (!bar || !bar->control) return 0;
  const int16_t maximum = tbx_get_control_max(bar->control);
  // A page is one row less than is shown, so that a row stays in view, but at most half the range
  // and at least 2. With 6 rows shown, a maximum of 20 gives 5, a maximum of 6 gives 3 and a
  // maximum of 2 gives 2.
  const int16_t page = static_cast<int16_t>(std::max(2, std::min<int32_t>(palette_visible_rows() - 1, maximum / 2)));
  const int16_t part = track_scroll_bar_click(bar, event, 1, page, [](scroll_bar_object*, int16_t value) {
    set_first_visible_row(value);
  });
  return part != 0 ? 1 : 0;
}

// Moves the first visible row by no more than is needed to show the swatch, and leaves the redraw
// to the caller. With 6 rows shown from row 0, a swatch in row 7 makes row 2 the first, while one
// in row 5 changes nothing. A negative index is ignored.
void scroll_color_set_palette_to(int32_t index) {
  CurrentColorSet& set = current_color_set_state();
  if (index < 0) return;
  const int16_t columns = std::max<int16_t>(1, palette_columns());
  const int16_t shown_rows = std::max<int16_t>(1, palette_visible_rows());
  const auto row = static_cast<int16_t>(index / columns);
  const auto last_row = static_cast<int16_t>(set.first_visible_row + shown_rows - 1);
  if (row < set.first_visible_row)
    set.first_visible_row = row;
  else if (row >= last_row)
    set.first_visible_row = static_cast<int16_t>(std::max(0, row - shown_rows + 1));
}

void register_color_set_palette_procedures() {
  // Tied to the same control id that the redraw calls in this code use.
  register_scroll_procedures(kColorSetListControl, color_set_scroll_metrics, color_set_scroll_click);
}
