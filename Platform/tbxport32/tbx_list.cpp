/*
 * Keeps scrolling grids of byte-string cells with a selection, draws them in a window and turns
 * clicks into scrolling or selecting. The list record holds the geometry and flags, while the cell
 * contents and selection sit in a separate table whose size must match the data bounds. Calls that
 * change the shape alter the table, then the bounds, then run fix_visible to bring the shown range
 * and scroll bars into line, and finally redraw. Drawing goes cell by cell, either through the
 * program's definition procedure or as plain text, and does nothing while drawing is off or the
 * list has no window.
 */
#include "tbx_list.h"
#include "tbx_list_internal.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <string>
#include <vector>

#include "TbxWindowRecord.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"

// Both tables have rows(l) rows of columns(l) entries. Insertions and deletions must change the
// two tables and dataBounds together, because the drawing and selection code indexes them without
// a further check.
struct TbxListCells {
  std::vector<std::vector<std::string>> rows;  // [row][column]
  std::vector<std::vector<uint8_t>> selected;
};

namespace {

constexpr uint32_t kListDefType = fourcc("LDEF");
constexpr int16_t kBarWidth = 15;
constexpr int16_t kMaxCellData = 255;

// Holds the flags for one list: tbx_list_create takes them and sets them back to 0, so a list made
// later without tbx_list_option gets none.
int8_t& next_flags() {
  static int8_t flags = 0;
  return flags;
}

// Every list alive, in the order they were made: a modal answer chooses a row in its dialog's.
std::vector<TbxListHandle>& live_lists() {
  static std::vector<TbxListHandle> lists;
  return lists;
}

// dataBounds starts at 0, 0, so its bottom and right are also the row and column counts. Valid
// indexes run from 0 to one less than these.
int16_t rows(TbxListHandle l) { return static_cast<int16_t>(l->dataBounds.bottom - l->dataBounds.top); }
int16_t columns(TbxListHandle l) { return static_cast<int16_t>(l->dataBounds.right - l->dataBounds.left); }

bool valid(TbxListHandle l, ShortPoint c) {
  return c.v >= 0 && c.h >= 0 && c.v < rows(l) && c.h < columns(l);
}

// The program's drawing procedure when the definition starts with the jump.
TbxListDefProc definition_of(TbxListHandle l) {
  if (!l->listDefProc || !*l->listDefProc) return nullptr;
  if (tbx_get_handle_size(l->listDefProc) < int32_t(2 + sizeof(void*))) return nullptr;
  auto* p = reinterpret_cast<const uint8_t*>(*l->listDefProc);
  // The jump word is accepted both in the machine's own byte order and with its high byte first.
  // The procedure address behind it is copied in the machine's order, and memcpy is used because
  // it starts at offset 2 and may be unaligned.
  uint16_t native;
  std::memcpy(&native, p, 2);
  uint16_t stored = static_cast<uint16_t>(p[0] << 8 | p[1]);
  if (native != kTbxListDefJump && stored != kTbxListDefJump) return nullptr;
  TbxListDefProc proc = nullptr;
  std::memcpy(&proc, p + 2, sizeof proc);
  return proc;
}

// With the view's top at 10, row 3 shown first and cells 16 high, row 5 starts at 10 + 2 * 16 =
// 42. The result is not cut to the view, so a cell at the edge can reach past it.
ShortRect cell_rect(TbxListHandle l, ShortPoint c) {
  int16_t top = static_cast<int16_t>(l->rView.top + (c.v - l->visible.top) * l->cellSize.v);
  int16_t left = static_cast<int16_t>(l->rView.left + (c.h - l->visible.left) * l->cellSize.h);
  return ShortRect{top, left, static_cast<int16_t>(top + l->cellSize.v), static_cast<int16_t>(left + l->cellSize.h)};
}

// Counts whole rows: a view 100 high with 16-pixel cells has 6. It is at least 1, even for a view
// lower than one cell, so the visible range is never empty.
int16_t rows_in_view(TbxListHandle l) {
  return static_cast<int16_t>(std::max(1, (l->rView.bottom - l->rView.top) / std::max<int16_t>(1, l->cellSize.v)));
}
int16_t columns_in_view(TbxListHandle l) {
  return static_cast<int16_t>(std::max(1, (l->rView.right - l->rView.left) / std::max<int16_t>(1, l->cellSize.h)));
}

// Pulls the shown range back inside the data and copies it to the scroll bars. With 20 rows and 6
// in view the first row can be at most 14. With 3 rows it is 0, yet visible.bottom is still 6, so
// drawing loops must also stop at the row count.
void fix_visible(TbxListHandle l) {
  int16_t vr = rows_in_view(l), vc = columns_in_view(l);
  l->visible.top = std::clamp<int16_t>(l->visible.top, 0, std::max<int16_t>(0, static_cast<int16_t>(rows(l) - vr)));
  l->visible.left = std::clamp<int16_t>(l->visible.left, 0, std::max<int16_t>(0, static_cast<int16_t>(columns(l) - vc)));
  l->visible.bottom = static_cast<int16_t>(l->visible.top + vr);
  l->visible.right = static_cast<int16_t>(l->visible.left + vc);
  if (l->vScroll) {
    tbx_set_control_max(l->vScroll, std::max<int16_t>(0, static_cast<int16_t>(rows(l) - vr)));
    tbx_set_control_view_size(l->vScroll, vr);
    tbx_set_control_value(l->vScroll, l->visible.top);
  }
  if (l->hScroll) {
    tbx_set_control_max(l->hScroll, std::max<int16_t>(0, static_cast<int16_t>(columns(l) - vc)));
    tbx_set_control_view_size(l->hScroll, vc);
    tbx_set_control_value(l->hScroll, l->visible.left);
  }
}

// Makes the list's window the current port for one scope and puts the former port back on every
// way out, including early returns. For a list without a window the current port stays as it is.
class ListPort {
 public:
  explicit ListPort(TbxListHandle l) {
    tbx_get_current_port(&saved_);
    if (l->port) tbx_set_current_port(&l->port->port);
  }
  ~ListPort() { tbx_set_current_port(saved_); }

 private:
  TbxCGrafPort* saved_ = nullptr;
};

// The cell must exist and the list's port must be current. The visible range can reach past the
// last row, so the first test here does not replace a check with valid.
void draw_cell(TbxListHandle l, ShortPoint c) {
  if (c.v < l->visible.top || c.v >= l->visible.bottom || c.h < l->visible.left || c.h >= l->visible.right) return;
  ShortRect r = cell_rect(l, c);
  ShortRect shown;
  if (!tbx_intersect_rect(&r, &l->rView, &shown)) return;
  const std::string& data = l->cells->rows[static_cast<size_t>(c.v)][static_cast<size_t>(c.h)];
  bool selected = l->cells->selected[static_cast<size_t>(c.v)][static_cast<size_t>(c.h)] != 0;
  // The procedure gets the whole cell rectangle, even the part outside the view, and the data's
  // length but not its bytes. Built-in drawing erases and inverts only the part inside the view.
  if (TbxListDefProc proc = definition_of(l)) {
    proc(kTbxListDrawMsg, selected && l->lActive, &r, c, 0, static_cast<int16_t>(data.size()), l);
    return;
  }
  tbx_erase_rect(&shown);
  TbxFontInfo fi;
  tbx_get_font_info(&fi);
  tbx_move_pen_to(static_cast<int16_t>(r.left + l->indent.h), static_cast<int16_t>(r.top + l->indent.v + fi.ascent));
  tbx_draw_text(data.data(), static_cast<int32_t>(data.size()));
  // An empty cell can be selected without being highlighted when this flag is set; the selection
  // itself is still recorded.
  bool empty_unlit = data.empty() && (l->selFlags & kTbxListNoNilHilite);
  if (selected && l->lActive && !empty_unlit) tbx_invert_rect(&shown);
}

void draw_all(TbxListHandle l, TbxRgnHandle region) {
  if (!l->drawing || !l->port) return;
  ListPort p(l);
  // The strip under the last row is erased whatever the region is, so rows just deleted leave
  // nothing behind. With 3 rows of 16 pixels and the view's top at 10, it starts at 58.
  ShortRect below = l->rView;
  int16_t last = static_cast<int16_t>(std::min<int>(l->visible.bottom, rows(l)));
  below.top = static_cast<int16_t>(l->rView.top + (last - l->visible.top) * l->cellSize.v);
  if (below.top < below.bottom) tbx_erase_rect(&below);
  for (int16_t v = l->visible.top; v < last; ++v)
    for (int16_t h = l->visible.left; h < std::min<int16_t>(l->visible.right, columns(l)); ++h) {
      ShortRect r = cell_rect(l, ShortPoint{v, h});
      if (region && !tbx_rect_in_region(&r, region)) continue;
      draw_cell(l, ShortPoint{v, h});
    }
}

void set_selected(TbxListHandle l, ShortPoint c, bool on) {
  if (!valid(l, c)) return;
  uint8_t& s = l->cells->selected[static_cast<size_t>(c.v)][static_cast<size_t>(c.h)];
  // An unchanged cell is not drawn again, which keeps select_only from repainting the whole list
  // for a single click.
  if ((s != 0) == on) return;
  s = on ? 1 : 0;
  if (l->drawing && l->port) {
    ListPort p(l);
    draw_cell(l, c);
  }
}

// Clears the others before setting the kept cell, so two cells are never shown selected by this
// call. A kept cell that was already selected is left untouched.
void select_only(TbxListHandle l, ShortPoint keep) {
  for (int16_t v = 0; v < rows(l); ++v)
    for (int16_t h = 0; h < columns(l); ++h)
      if (v != keep.v || h != keep.h) set_selected(l, ShortPoint{v, h}, false);
  set_selected(l, keep, true);
}

void scroll_to(TbxListHandle l, int16_t top, int16_t left) {
  int16_t old_top = l->visible.top, old_left = l->visible.left;
  l->visible.top = top;
  l->visible.left = left;
  // The wanted position may lie outside the data. It is limited first and compared afterwards, so
  // a scroll that runs against an end draws nothing.
  fix_visible(l);
  if (l->visible.top != old_top || l->visible.left != old_left) draw_all(l, nullptr);
}

}  // namespace

TbxListHandle tbx_list_create(const ShortRect* view, const ShortRect* data_bounds, ShortPoint cell_size,
                              int16_t definition_id, TbxWindowRecord* window, bool draw, bool grow_box,
                              bool horizontal_bar, bool vertical_bar) {
  if (!view || !data_bounds) return nullptr;
  auto* l = new (std::nothrow) TbxListRecord;
  if (!l) return nullptr;
  l->cells = new (std::nothrow) TbxListCells;
  if (!l->cells) {
    delete l;
    return nullptr;
  }
  l->rView = *view;
  l->port = window;
  // The bounds are moved to start at 0: rows 5 to 12 become 0 to 7. Reversed bounds give no rows
  // or columns.
  l->dataBounds = ShortRect{0, 0, static_cast<int16_t>(std::max(0, data_bounds->bottom - data_bounds->top)),
                            static_cast<int16_t>(std::max(0, data_bounds->right - data_bounds->left))};
  l->selFlags = next_flags();
  next_flags() = 0;
  {
    // The default line height comes from the font of the list's window, so that port has to be
    // current while measuring. The column count is raised to 1 to keep the width division defined
    // for a list without columns.
    ListPort p(l);
    TbxFontInfo fi;
    tbx_get_font_info(&fi);
    int16_t cols = std::max<int16_t>(1, columns(l));
    l->cellSize.v = cell_size.v > 0 ? cell_size.v : static_cast<int16_t>(fi.ascent + fi.descent + fi.leading);
    l->cellSize.h = cell_size.h > 0 ? cell_size.h : static_cast<int16_t>((view->right - view->left) / cols);
  }
  l->cells->rows.assign(static_cast<size_t>(rows(l)), std::vector<std::string>(static_cast<size_t>(columns(l))));
  l->cells->selected.assign(static_cast<size_t>(rows(l)), std::vector<uint8_t>(static_cast<size_t>(columns(l))));
  if (definition_id != 0) l->listDefProc = tbx_find_resource(kListDefType, definition_id);
  int16_t grow = grow_box ? kBarWidth : 0;
  if (window && vertical_bar) {
    // The bar overlaps the view's edge by one pixel at both ends. For a view from 10 to 110 it
    // runs from 9 to 111, or to 96 when 15 pixels are left for the grow box.
    ShortRect r{static_cast<int16_t>(view->top - 1), view->right, static_cast<int16_t>(view->bottom + 1 - grow),
                static_cast<int16_t>(view->right + kBarWidth + 1)};
    l->vScroll = tbx_new_control(window, &r, nullptr, draw, 0, 0, 0, kTbxScrollBarProc, 0);
  }
  if (window && horizontal_bar) {
    ShortRect r{view->bottom, static_cast<int16_t>(view->left - 1), static_cast<int16_t>(view->bottom + kBarWidth + 1),
                static_cast<int16_t>(view->right + 1 - grow)};
    l->hScroll = tbx_new_control(window, &r, nullptr, draw, 0, 0, 0, kTbxScrollBarProc, 0);
  }
  l->drawing = draw ? 1 : 0;
  fix_visible(l);
  // The definition hears of the list before its first cell is drawn. By now the cells, bars and
  // visible range are complete, so the procedure can use the list.
  if (TbxListDefProc proc = definition_of(l)) proc(kTbxListInitMsg, false, &l->rView, ShortPoint{}, 0, 0, l);
  draw_all(l, nullptr);
  live_lists().push_back(l);
  return l;
}

void tbx_list_option(int8_t selection_flags) { next_flags() = selection_flags; }

void tbx_list_free(TbxListHandle l) {
  if (!l) return;
  auto& lists = live_lists();
  lists.erase(std::remove(lists.begin(), lists.end(), l), lists.end());
  // The closing message goes out while the cells and bars still exist, because the procedure
  // receives the list itself. The list has already left the live ones, so lookups by window no
  // longer find it.
  if (TbxListDefProc proc = definition_of(l)) proc(kTbxListCloseMsg, false, &l->rView, ShortPoint{}, 0, 0, l);
  if (l->vScroll) tbx_dispose_control(l->vScroll);
  if (l->hScroll) tbx_dispose_control(l->hScroll);
  delete l->cells;
  delete l;
}

void tbx_list_activate(bool active, TbxListHandle l) {
  if (!l || l->lActive == (active ? 1 : 0)) return;
  l->lActive = active ? 1 : 0;
  for (TbxControlRecord* bar : {l->vScroll, l->hScroll})
    if (bar) tbx_set_control_highlight(bar, active ? kTbxHiliteActive : kTbxHiliteDimmed);
  draw_all(l, nullptr);
}

void tbx_list_set_drawing(bool on, TbxListHandle l) {
  if (!l) return;
  l->drawing = on ? 1 : 0;
  // Bars of a list made with drawing off are hidden, and turning drawing on marks them visible.
  // Turning it off leaves them as they were.
  for (TbxControlRecord* bar : {l->vScroll, l->hScroll})
    if (bar) bar->contrlVis = on ? 1 : bar->contrlVis;
  if (on) {
    fix_visible(l);
    draw_all(l, nullptr);
  }
}

void tbx_list_update(TbxRgnHandle region, TbxListHandle l) {
  if (!l) return;
  draw_all(l, region);
  for (TbxControlRecord* bar : {l->vScroll, l->hScroll})
    if (bar && l->drawing) tbx_draw_control(bar);
}

// Returns where the new rows begin after limiting the position; a null list or a count of 0 or
// less returns it unchanged. The row count has to fit 16 bits, so asking for 100 rows in a list of
// 32760 adds 7.
int16_t tbx_list_add_rows(int16_t count, int16_t at, TbxListHandle l) {
  if (!l || count <= 0) return at;
  at = std::clamp<int16_t>(at, 0, rows(l));
  count = static_cast<int16_t>(std::min<int32_t>(count, INT16_MAX - rows(l)));
  auto& r = l->cells->rows;
  auto& s = l->cells->selected;
  // The new rows start empty and unselected. Inserting at the same place in both tables lets
  // existing selections move down with their rows.
  r.insert(r.begin() + at, static_cast<size_t>(count), std::vector<std::string>(static_cast<size_t>(columns(l))));
  s.insert(s.begin() + at, static_cast<size_t>(count), std::vector<uint8_t>(static_cast<size_t>(columns(l))));
  l->dataBounds.bottom = static_cast<int16_t>(l->dataBounds.bottom + count);
  fix_visible(l);
  draw_all(l, nullptr);
  return at;
}


int16_t tbx_list_add_columns(int16_t count, int16_t at, TbxListHandle l) {
  if (!l || count <= 0) return at;
  at = std::clamp<int16_t>(at, 0, columns(l));
  count = static_cast<int16_t>(std::min<int32_t>(count, INT16_MAX - columns(l)));
  // A column goes into every row of both tables. With no rows there is nothing to insert, but the
  // bounds still grow, and rows added later take their width from them.
  for (auto& row : l->cells->rows) row.insert(row.begin() + at, static_cast<size_t>(count), std::string());
  for (auto& row : l->cells->selected) row.insert(row.begin() + at, static_cast<size_t>(count), uint8_t{0});
  l->dataBounds.right = static_cast<int16_t>(l->dataBounds.right + count);
  fix_visible(l);
  draw_all(l, nullptr);
  return at;
}

void tbx_list_delete_rows(int16_t count, int16_t at, TbxListHandle l) {
  if (!l || at < 0 || at >= rows(l)) return;
  // A count of 0 or less means everything from the position on, and a larger one stops at the end:
  // with 10 rows, 5 from row 7 deletes 3.
  const int16_t n = count <= 0 ? static_cast<int16_t>(rows(l) - at) : std::min<int16_t>(count, static_cast<int16_t>(rows(l) - at));
  auto& r = l->cells->rows;
  auto& s = l->cells->selected;
  r.erase(r.begin() + at, r.begin() + at + n);
  s.erase(s.begin() + at, s.begin() + at + n);
  l->dataBounds.bottom = static_cast<int16_t>(l->dataBounds.bottom - n);
  fix_visible(l);
  draw_all(l, nullptr);
}

void tbx_list_delete_columns(int16_t count, int16_t at, TbxListHandle l) {
  if (!l || at < 0 || at >= columns(l)) return;
  const int16_t n = count <= 0 ? static_cast<int16_t>(columns(l) - at) : std::min<int16_t>(count, static_cast<int16_t>(columns(l) - at));
  for (auto& row : l->cells->rows) row.erase(row.begin() + at, row.begin() + at + n);
  for (auto& row : l->cells->selected) row.erase(row.begin() + at, row.begin() + at + n);
  l->dataBounds.right = static_cast<int16_t>(l->dataBounds.right - n);
  fix_visible(l);
  draw_all(l, nullptr);
}

void tbx_list_set_cell_size(ShortPoint cell_size, TbxListHandle l) {
  if (!l || cell_size.v <= 0 || cell_size.h <= 0) return;
  // fix_visible divides the view by this size, so it has to be stored first for the number of
  // cells in view to be right.
  l->cellSize = cell_size;
  fix_visible(l);
  draw_all(l, nullptr);
}

void tbx_list_resize(int16_t width, int16_t height, TbxListHandle l) {
  if (!l || width < 0 || height < 0) return;
  // The bar keeps the room it left for a grow box below it.
  const int16_t grow = l->vScroll ? static_cast<int16_t>(l->rView.bottom + 1 - l->vScroll->contrlRect.bottom) : 0;
  l->rView.right = static_cast<int16_t>(l->rView.left + width);
  l->rView.bottom = static_cast<int16_t>(l->rView.top + height);
  if (l->vScroll) {
    ShortRect r{static_cast<int16_t>(l->rView.top - 1), l->rView.right, static_cast<int16_t>(l->rView.bottom + 1 - grow),
                static_cast<int16_t>(l->rView.right + kBarWidth + 1)};
    tbx_move_control(l->vScroll, r.left, r.top);
    tbx_size_control(l->vScroll, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
  }
  fix_visible(l);
  draw_all(l, nullptr);
}

void tbx_list_set_cell(const void* data, int16_t length, ShortPoint cell, TbxListHandle l) {
  // Null data is accepted with length 0 and empties the cell. The whole length is stored, although
  // tbx_list_get_cell gives back at most 255 bytes.
  if (!l || !valid(l, cell) || length < 0 || (!data && length)) return;
  l->cells->rows[static_cast<size_t>(cell.v)][static_cast<size_t>(cell.h)] =
      std::string(static_cast<const char*>(data ? data : ""), static_cast<size_t>(length));
  if (l->drawing && l->port) {
    ListPort p(l);
    draw_cell(l, cell);
  }
}

void tbx_list_get_cell(void* data, int16_t* length, ShortPoint cell, TbxListHandle l) {
  if (!length) return;
  // A bad cell or missing buffer reports length 0, so the caller never takes its own buffer size
  // for a cell's length.
  if (!l || !valid(l, cell) || !data) {
    *length = 0;
    return;
  }
  const std::string& s = l->cells->rows[static_cast<size_t>(cell.v)][static_cast<size_t>(cell.h)];
  // A cell of 300 bytes gives 100 into a room of 100, and 255 into a room of 400. A negative room
  // counts as 0. No terminating zero is added.
  int16_t n = static_cast<int16_t>(std::min<size_t>({s.size(), static_cast<size_t>(std::max<int16_t>(0, *length)),
                                                     static_cast<size_t>(kMaxCellData)}));
  std::memcpy(data, s.data(), static_cast<size_t>(n));
  *length = n;
}

// The search includes the starting cell, so a caller walking the selection must step past each
// find. A column beyond the last is allowed and moves the search to the next row. When nothing is
// found *cell keeps its value.
bool tbx_list_next_selected(ShortPoint* cell, TbxListHandle l) {
  if (!l || !cell) return false;
  for (int16_t v = std::max<int16_t>(0, cell->v); v < rows(l); ++v)
    for (int16_t h = v == cell->v ? std::max<int16_t>(0, cell->h) : 0; h < columns(l); ++h)
      if (l->cells->selected[static_cast<size_t>(v)][static_cast<size_t>(h)]) {
        *cell = ShortPoint{v, h};
        return true;
      }
  return false;
}

void tbx_list_select_cell(bool selected, ShortPoint cell, TbxListHandle l) {
  if (!l || !valid(l, cell)) return;
  // The one-cell limit matters only when selecting; clearing a cell leaves the others alone under
  // either setting.
  if (selected && (l->selFlags & kTbxListOnlyOne)) select_only(l, cell);
  else set_selected(l, cell, selected);
}

void tbx_list_scroll_to_selection(TbxListHandle l) {
  if (!l) return;
  ShortPoint c{0, 0};
  if (!tbx_list_next_selected(&c, l)) return;
  int16_t top = l->visible.top, left = l->visible.left;
  // A selection already in view causes no scroll. Otherwise its row is asked for as the first one
  // shown, and scroll_to may place it lower near the end of the data.
  if (c.v < l->visible.top || c.v >= l->visible.bottom) top = c.v;
  if (c.h < l->visible.left || c.h >= l->visible.right) left = c.h;
  scroll_to(l, top, left);
}

bool tbx_list_click(ShortPoint point, uint16_t modifiers, TbxListHandle l) {
  if (!l) return false;
  ListPort p(l);
  // The bars lie outside the view and are tried first. Once the click is handled, the bar's value
  // is taken as the new first row or column, and scroll_to writes the limited value back to it.
  for (TbxControlRecord* bar : {l->vScroll, l->hScroll}) {
    if (!bar || !tbx_test_control(bar, point)) continue;
    tbx_handle_control_click(bar, point, modifiers, nullptr);
    if (bar == l->vScroll) scroll_to(l, tbx_get_control_value(bar), l->visible.left);
    else scroll_to(l, l->visible.top, tbx_get_control_value(bar));
    return false;
  }
  if (!tbx_point_in_rect(point, &l->rView)) return false;
  // A point at 45 in a view starting at 10 with 16-pixel rows is 2 rows down; with row 3 shown
  // first, that is row 5. The result may lie past the data until valid is asked.
  ShortPoint c{static_cast<int16_t>((point.v - l->rView.top) / l->cellSize.v + l->visible.top),
               static_cast<int16_t>((point.h - l->rView.left) / l->cellSize.h + l->visible.left)};
  uint32_t now = tbx_ticks_since_start();
  bool twice = c.v == l->lastClick.v && c.h == l->lastClick.h && now - l->clikTime <= tbx_double_click_ticks();
  // Stored before the cell is checked, so a click on blank space between two clicks on one cell
  // keeps them from counting as a double click.
  l->clikTime = now;
  l->lastClick = c;
  if (!valid(l, c)) return false;
  bool only_one = l->selFlags & kTbxListOnlyOne;
  if (!only_one && (modifiers & kTbxCmdKey)) {
    set_selected(l, c, !l->cells->selected[static_cast<size_t>(c.v)][static_cast<size_t>(c.h)]);
  } else if (!only_one && (modifiers & kTbxShiftKey) && !(l->selFlags & kTbxListNoExtend)) {
    // Extends from the first selected cell in row order, not the last one clicked. With row 2
    // selected, a click on row 5 selects rows 2 to 5 in the clicked column; cells already selected
    // stay so. With no selection just the clicked cell is set.
    ShortPoint first{0, 0};
    if (!tbx_list_next_selected(&first, l)) first = c;
    int16_t a = std::min(first.v, c.v), b = std::max(first.v, c.v);
    for (int16_t v = a; v <= b; ++v) set_selected(l, ShortPoint{v, c.h}, true);
  } else {
    select_only(l, c);
  }
  return twice;
}

namespace tbx {

TbxListHandle first_list_of_window(const TbxWindowRecord* window) {
  // Creation order is the order of this vector, so the oldest list wins. A null window matches
  // nothing, not even lists that have no window.
  for (TbxListHandle l : live_lists())
    if (window && l->port == window) return l;
  return nullptr;
}

std::string list_rows_text(const TbxWindowRecord* window) {
  std::string out;
  for (TbxListHandle l : live_lists()) {
    if (!window || l->port != window) continue;
    for (const auto& row : l->cells->rows)
      for (const std::string& cell : row) {
        if (cell.empty()) continue;
        if (!out.empty()) out += '\n';
        out += cell;
      }
  }
  return out;
}

}  // namespace tbx
