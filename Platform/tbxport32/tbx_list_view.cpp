/*
 * Draws and runs a multi-column list with a header, scroll bar and rows that open to show others
 * below them. The view stores row numbers, structure and selection, while the program supplies
 * texts and flags through callbacks each time a row is drawn. State hangs on the control in a
 * table, and the public calls look it up, change it and ask the control to redraw. Drawing and
 * hit-testing both work out column widths and areas afresh from the control's rectangle and
 * insets, so they agree after a resize. Opening a container notifies the program, which can then
 * add the rows inside it; closing one drops them.
 */
#include "tbx_list_view.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>

#include "RgbColor16.h"
#include "TbxFontInfo.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_theme.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kHeaderHeight = 18;
constexpr int16_t kRowHeight = 16;
constexpr int16_t kBarWidth = 15;
constexpr int32_t kWheelRows = 3;
// Room at the left of the disclosure column for the triangle.
constexpr int16_t kTriangleRoom = 14;
constexpr int32_t kCallbacksVersion = 1;

constexpr RgbColor16 kBlack{0, 0, 0};
constexpr RgbColor16 kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RgbColor16 kGrey{0x8080, 0x8080, 0x8080};
constexpr RgbColor16 kHeaderGrey{0xDDDD, 0xDDDD, 0xDDDD};
constexpr RgbColor16 kSelection{0x3333, 0x6666, 0xCCCC};

// One line of a tree kept flat. The level is 0 for top rows and one more than the container's for
// rows inside it. A closed container has no rows stored below it.
struct Row {
  TbxListRowId id = 0;
  TbxListRowId container = 0;
  int16_t level = 0;
  bool open = false;
};

struct Column {
  TbxListColumnDesc desc;
  int16_t width = 0;
};

struct ListView {
  uint32_t style = 0;
  TbxListCallbacks callbacks;
  TbxListInsets insets;
  std::vector<Column> columns;
  uint32_t disclosure_property = 0;
  std::vector<Row> rows;  // in list order, each container's open rows right below it
  std::vector<TbxListRowId> selected;
  int32_t first_shown = 0;
  // Each text as it was last drawn, by row and column property. Removing a row does not remove its
  // entry, so finding one here does not show that the row is still listed.
  std::map<std::pair<TbxListRowId, uint32_t>, std::string> drawn;
};

// A pointer into this table holds until forget_list_view erases that control's entry, so code that
// runs a callback which may dispose of the control has to look it up again.
std::unordered_map<TbxControlHandle, ListView>& views() {
  static std::unordered_map<TbxControlHandle, ListView> v;
  return v;
}

// The common gate of the calls that take a control: null, a control of another kind and one
// without a view entry all give null, which callers turn into an error or an empty answer.
ListView* view_of(TbxControlHandle list) {
  if (!list || list->procID != kTbxListViewProc) return nullptr;
  auto it = views().find(list);
  return it == views().end() ? nullptr : &it->second;
}

void fore(const RgbColor16& c) { tbx_set_fore_color(&c); }

ShortRect content_of(TbxControlHandle list, const ListView& v) {
  ShortRect r = list->contrlRect;
  r.top = static_cast<int16_t>(r.top + v.insets.top);
  r.left = static_cast<int16_t>(r.left + v.insets.left);
  // Insets larger than the control give an empty area at its top or left, not a reversed one.
  r.bottom = static_cast<int16_t>(std::max<int>(r.top, r.bottom - v.insets.bottom));
  r.right = static_cast<int16_t>(std::max<int>(r.left, r.right - v.insets.right));
  return r;
}

ShortRect rows_area(TbxControlHandle list, const ListView& v) {
  ShortRect r = content_of(list, v);
  r.top = static_cast<int16_t>(std::min<int>(r.bottom, r.top + kHeaderHeight));
  return r;
}

// The bar lives in the right inset, so the program makes room for it there. With the control's
// right at 300 and an inset of 16, it runs from 284 to 299, just inside the frame. Without an
// inset it has no width and draw_bar leaves it out.
ShortRect bar_of(TbxControlHandle list, const ListView& v) {
  ShortRect area = rows_area(list, v);
  ShortRect bar = area;
  bar.left = area.right;
  bar.right = static_cast<int16_t>(std::min<int>(list->contrlRect.right - 1, area.right + kBarWidth));
  return bar;
}

// Counts whole rows, and at least 1 so that paging always moves. An area 100 high shows 6 rows.
int32_t rows_visible(TbxControlHandle list, const ListView& v) {
  ShortRect a = rows_area(list, v);
  return std::max(1, (a.bottom - a.top) / kRowHeight);
}

int32_t max_first(TbxControlHandle list, const ListView& v) {
  return std::max<int32_t>(0, static_cast<int32_t>(v.rows.size()) - rows_visible(list, v));
}

// Changes the position without drawing; the caller redraws. The limit depends on the row count and
// the control's height, so it has to be applied again when either changes.
void scroll_to(TbxControlHandle list, ListView& v, int32_t first) {
  v.first_shown = std::clamp<int32_t>(first, 0, max_first(list, v));
}

// The scroll bar's thumb between its arrows: its top and length, the room it moves in; a length
// of 0 when every row is shown (no thumb).
struct Thumb {
  int32_t top = 0, length = 0, travel = 0;
};

Thumb thumb_of(TbxControlHandle list, const ListView& v) {
  const ShortRect bar = bar_of(list, v);
  const int32_t total = static_cast<int32_t>(v.rows.size()), shown = rows_visible(list, v);
  const int32_t track = (bar.bottom - kBarWidth) - (bar.top + kBarWidth);
  if (total <= shown || track <= 0) return {};
  Thumb t;
  // For a bar from 0 to 130 with 32 rows, 8 of them shown, the track is 100, the thumb 25 and its
  // travel 75. At first row 12 the thumb's top is 15 + 37 = 52; at the last position, 24, it is 90
  // and the thumb ends at 115, where the lower arrow begins.
  t.length = std::min<int32_t>(track, std::max<int32_t>(8, track * shown / total));
  t.travel = track - t.length;
  t.top = bar.top + kBarWidth + t.travel * v.first_shown / std::max<int32_t>(1, max_first(list, v));
  return t;
}

// Column widths: every column its smallest width, what is left shared out up to their largest.
void lay_out_columns(TbxControlHandle list, ListView& v) {
  ShortRect c = content_of(list, v);
  int32_t room = c.right - c.left;
  for (Column& col : v.columns) {
    col.width = std::max<int16_t>(0, col.desc.min_width);
    room -= col.width;
  }
  // Spare width goes to the leftmost columns first. With 300 pixels and columns of 50 to 200 and
  // 100 to 150, 150 is left over; the first takes it all and the second stays at 100. If the
  // smallest widths alone are too much, the last columns run past the edge and are cut when drawn.
  for (Column& col : v.columns) {
    if (room <= 0) break;
    int32_t more = std::min<int32_t>(room, std::max(0, col.desc.max_width - col.width));
    col.width = static_cast<int16_t>(col.width + more);
    room -= more;
  }
}

// The left and right of a column, 0/0 for an unknown property.
std::pair<int16_t, int16_t> column_span(TbxControlHandle list, const ListView& v, uint32_t property) {
  // Uses the widths of the last layout, so lay_out_columns must have run for the control's present
  // size.
  int16_t left = content_of(list, v).left;
  for (const Column& col : v.columns) {
    if (col.desc.property == property) return {left, static_cast<int16_t>(left + col.width)};
    left = static_cast<int16_t>(left + col.width);
  }
  return {0, 0};
}

int32_t index_of(const ListView& v, TbxListRowId id) {
  for (size_t i = 0; i < v.rows.size(); ++i)
    if (v.rows[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

// One past the last row below rows[at] (its open rows and theirs).
size_t end_of_subtree(const ListView& v, size_t at) {
  // The rows below a container follow it directly and have higher levels. For levels 0, 1, 2, 1, 0
  // the range of the first row ends at index 4, and that of the second at 3.
  size_t end = at + 1;
  while (end < v.rows.size() && v.rows[end].level > v.rows[at].level) ++end;
  return end;
}

bool is_selected(const ListView& v, TbxListRowId id) {
  return std::find(v.selected.begin(), v.selected.end(), id) != v.selected.end();
}

// A missing callback, an error result and a false answer all read as false, so a row is no
// container and cannot be edited unless the program says so.
bool ask_flag(TbxControlHandle list, const ListView& v, TbxListRowId row, uint32_t property) {
  if (!v.callbacks.item_data) return false;
  TbxListItemData data;
  return v.callbacks.item_data(list, row, property, &data, false) == 0 && data.flag;
}

std::string ask_text(TbxControlHandle list, const ListView& v, TbxListRowId row, uint32_t property) {
  if (!v.callbacks.item_data) return {};
  TbxListItemData data;
  if (v.callbacks.item_data(list, row, property, &data, false) != 0) return {};
  return data.text;
}

void notify(TbxControlHandle list, const ListView& v, TbxListRowId row, int32_t message) {
  if (v.callbacks.notification) v.callbacks.notification(list, row, message);
}

void draw_text_in(const std::string& bytes, int16_t left, int16_t right, int16_t top, int16_t justification) {
  unsigned char t[256];
  // The text becomes a length-prefixed string, whose one length byte limits it to 255 bytes, and
  // is then shortened to the column's width.
  t[0] = static_cast<unsigned char>(std::min<size_t>(bytes.size(), 255));
  std::memcpy(t + 1, bytes.data(), t[0]);
  tbx_truncate_text(t, static_cast<int16_t>(std::max(0, right - left)));
  TbxFontInfo fi;
  tbx_get_font_info(&fi);
  int16_t w = tbx_pstr_width(t);
  // A justification of 1 centres the text and -1 puts it at the right; other values put it at the
  // left.
  int16_t h = justification == 1 ? static_cast<int16_t>(left + (right - left - w) / 2)
              : justification == -1 ? static_cast<int16_t>(right - w) : left;
  // The text is centred by its font height: with ascent 9 and descent 3 the baseline is 2 + 9 = 11
  // pixels below the row's top.
  tbx_move_pen_to(h, static_cast<int16_t>(top + (kRowHeight - (fi.ascent + fi.descent)) / 2 + fi.ascent));
  tbx_draw_pstr(t);
}

// A triangle pointing right (closed) or down (open), in a 9-pixel box at left, top.
void draw_triangle(int16_t left, int16_t top, bool open) {
  // Five lines of 9, 7, 5, 3 and 1 pixels narrow to the tip.
  for (int16_t i = 0; i < 5; ++i) {
    if (open) {
      tbx_move_pen_to(static_cast<int16_t>(left + i), static_cast<int16_t>(top + 2 + i));
      tbx_draw_line_to(static_cast<int16_t>(left + 8 - i), static_cast<int16_t>(top + 2 + i));
    } else {
      tbx_move_pen_to(static_cast<int16_t>(left + 2 + i), static_cast<int16_t>(top + i));
      tbx_draw_line_to(static_cast<int16_t>(left + 2 + i), static_cast<int16_t>(top + 8 - i));
    }
  }
}

void draw_row(TbxControlHandle list, ListView& v, size_t index, int16_t top) {
  // The row is held by reference while the program is asked for flags and texts, so the item_data
  // callback must not add or remove rows.
  const Row& row = v.rows[index];
  ShortRect area = rows_area(list, v);
  ShortRect r{top, area.left, static_cast<int16_t>(top + kRowHeight), area.right};
  const bool chosen = is_selected(v, row.id);
  fore(chosen ? kSelection : kWhite);
  tbx_fill_rect(&r);
  const bool container = ask_flag(list, v, row.id, kTbxRowContainerProperty);
  int16_t left = area.left;
  for (const Column& col : v.columns) {
    int16_t right = static_cast<int16_t>(std::min<int>(area.right, left + col.width));
    int16_t text_left = static_cast<int16_t>(left + 3);
    if (col.desc.property == v.disclosure_property) {
      fore(chosen ? kWhite : kGrey);
      if (container) draw_triangle(static_cast<int16_t>(left + 3), static_cast<int16_t>(top + 4), row.open);
      // Text in this column is indented for plain rows too, which keeps it lined up with the names
      // of containers.
      text_left = static_cast<int16_t>(left + kTriangleRoom);
    }
    std::string text = ask_text(list, v, row.id, col.desc.property);
    fore(chosen ? kWhite : kBlack);
    draw_text_in(text, text_left, static_cast<int16_t>(right - 3), top, col.desc.justification);
    // Kept for list_view_cell_text, which reports what was drawn without asking the program again.
    v.drawn[{row.id, col.desc.property}] = std::move(text);
    left = right;
  }
}

void draw_bar(TbxControlHandle list, const ListView& v) {
  ShortRect bar = bar_of(list, v);
  // Too narrow a bar, or one too low for its two arrows, is not drawn.
  if (bar.right - bar.left < 4 || bar.bottom - bar.top < 2 * kBarWidth) return;
  fore(kHeaderGrey);
  tbx_fill_rect(&bar);
  fore(kGrey);
  tbx_frame_rect(&bar);
  ShortRect up{bar.top, bar.left, static_cast<int16_t>(bar.top + kBarWidth), bar.right};
  ShortRect down{static_cast<int16_t>(bar.bottom - kBarWidth), bar.left, bar.bottom, bar.right};
  tbx_frame_rect(&up);
  tbx_frame_rect(&down);
  const Thumb t = thumb_of(list, v);
  if (t.length == 0) return;
  ShortRect r{static_cast<int16_t>(t.top), static_cast<int16_t>(bar.left + 2), static_cast<int16_t>(t.top + t.length),
              static_cast<int16_t>(bar.right - 2)};
  fore(kBlack);
  tbx_fill_rect(&r);
}

void draw(TbxControlHandle list, ListView& v) {
  lay_out_columns(list, v);
  // The row count or control height may have changed since the last drawing. Limiting the position
  // here is what allows tbx_remove_list_rows to remove rows and simply redraw.
  scroll_to(list, v, v.first_shown);
  ShortRect frame = list->contrlRect;
  fore(kWhite);
  tbx_fill_rect(&frame);
  fore(kGrey);
  tbx_frame_rect(&frame);
  ShortRect content = content_of(list, v);
  const int16_t header_bottom = static_cast<int16_t>(std::min<int>(content.bottom, content.top + kHeaderHeight));
  ShortRect header{content.top, content.left, header_bottom, content.right};
  fore(kHeaderGrey);
  tbx_fill_rect(&header);
  int16_t left = content.left;
  for (const Column& col : v.columns) {
    int16_t right = static_cast<int16_t>(std::min<int>(content.right, left + col.width));
    fore(kGrey);
    tbx_move_pen_to(static_cast<int16_t>(right - 1), header.top);
    tbx_draw_line_to(static_cast<int16_t>(right - 1), static_cast<int16_t>(header.bottom - 1));
    fore(kBlack);
    // The title is length-prefixed: its first byte is the count and the text follows.
    std::string title(reinterpret_cast<const char*>(col.desc.title + 1), col.desc.title[0]);
    draw_text_in(title, static_cast<int16_t>(left + 4), static_cast<int16_t>(right - 4),
                 static_cast<int16_t>(header.top + 1), col.desc.justification);
    left = right;
  }
  fore(kGrey);
  tbx_move_pen_to(header.left, static_cast<int16_t>(header.bottom - 1));
  tbx_draw_line_to(static_cast<int16_t>(header.right - 1), static_cast<int16_t>(header.bottom - 1));
  ShortRect area = rows_area(list, v);
  const int32_t shown = rows_visible(list, v);
  for (int32_t i = 0; i < shown; ++i) {
    size_t index = static_cast<size_t>(v.first_shown + i);
    if (index >= v.rows.size()) break;
    int16_t top = static_cast<int16_t>(area.top + i * kRowHeight);
    // rows_visible answers 1 even when the area is lower than a row, so the last whole row has to
    // be checked again here to keep from drawing over the frame.
    if (top + kRowHeight > area.bottom) break;
    draw_row(list, v, index, top);
  }
  draw_bar(list, v);
}

void redraw(TbxControlHandle list) {
  if (list->contrlVis) tbx_draw_control(list);
}

// Selection changes with their notifications: deselections first, then the new selections.
void change_selection(TbxControlHandle list, ListView& v, const std::vector<TbxListRowId>& next) {
  // The differences are taken before the selection is replaced. Going from rows 1 and 2 to rows 2
  // and 3 reports 1 as deselected and 3 as selected; row 2 is not reported.
  std::vector<TbxListRowId> gone, added;
  for (TbxListRowId id : v.selected)
    if (std::find(next.begin(), next.end(), id) == next.end()) gone.push_back(id);
  for (TbxListRowId id : next)
    if (!is_selected(v, id)) added.push_back(id);
  // The new selection is stored and drawn before the first notification, so a callback that asks
  // for it sees the final state.
  v.selected = next;
  redraw(list);
  for (TbxListRowId id : gone) notify(list, v, id, kTbxListRowDeselected);
  for (TbxListRowId id : added) {
    // A callback may have changed the list (views can rehash): look the view up again.
    ListView* now = view_of(list);
    if (now && is_selected(*now, id)) notify(list, *now, id, kTbxListRowSelected);
  }
}

// Removes rows from index from up to, but not including, index to. Their selection goes silently,
// with no deselection notice. The caller must pass whole subtrees, or rows would be left behind
// without their container.
void remove_range(ListView& v, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    TbxListRowId id = v.rows[i].id;
    v.selected.erase(std::remove(v.selected.begin(), v.selected.end(), id), v.selected.end());
  }
  v.rows.erase(v.rows.begin() + static_cast<std::ptrdiff_t>(from), v.rows.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace

// The caller owns the result and gives it to tbx_release_text. Null text makes an empty object; a
// null result means that there was no memory for one.
TbxText tbx_text_from_pstr(const unsigned char* text) {
  auto* t = new (std::nothrow) TbxTextObject;
  if (t && text) t->bytes.assign(reinterpret_cast<const char*>(text + 1), text[0]);
  return t;
}

void tbx_release_text(TbxText text) { delete text; }

void tbx_set_item_data_text(TbxListItemData* data, TbxText text) {
  // The bytes are copied, so the program may release its text object right after this call. A null
  // object clears the text.
  if (data) data->text = text ? text->bytes : std::string();
}

void tbx_set_item_data_flag(TbxListItemData* data, bool flag) {
  if (data) data->flag = flag;
}

// The version set here is the one tbx_set_list_callbacks insists on, so a record has to pass
// through this call before its procedures are filled in.
void tbx_init_list_callbacks(TbxListCallbacks* callbacks) {
  if (!callbacks) return;
  *callbacks = TbxListCallbacks{};
  callbacks->version = kCallbacksVersion;
}

TbxResult tbx_set_list_callbacks(TbxControlHandle list, const TbxListCallbacks* callbacks) {
  ListView* v = view_of(list);
  if (!v || !callbacks || callbacks->version != kCallbacksVersion) return kTbxParamErr;
  // The record is copied, and later changes to the program's own have no effect until it is set
  // again.
  v->callbacks = *callbacks;
  redraw(list);
  return kTbxNoErr;
}

TbxResult tbx_get_list_insets(TbxControlHandle list, TbxListInsets* out) {
  ListView* v = view_of(list);
  if (!v || !out) return kTbxParamErr;
  *out = v->insets;
  return kTbxNoErr;
}

TbxResult tbx_set_list_insets(TbxControlHandle list, const TbxListInsets* insets) {
  ListView* v = view_of(list);
  if (!v || !insets) return kTbxParamErr;
  // One negative inset refuses the whole set and keeps the old one.
  if (insets->top < 0 || insets->left < 0 || insets->bottom < 0 || insets->right < 0) return kTbxParamErr;
  v->insets = *insets;
  redraw(list);
  return kTbxNoErr;
}

TbxResult tbx_create_list_view(TbxWindowRecord* window, const ShortRect* rect, uint32_t style, TbxControlHandle* out) {
  // Cleared first, so a failed call leaves null and not an old control.
  if (out) *out = nullptr;
  if (!window || !rect || !out) return kTbxParamErr;
  // The control draws once its view exists, so it is made hidden and shown afterwards.
  TbxControlHandle c = tbx_new_control(window, rect, nullptr, false, 0, 0, 0, kTbxListViewProc, 0);
  if (!c) return kTbxMemFullErr;
  // This creates the view entry. Until it exists view_of gives null for the control and nothing
  // would be drawn, which is why showing comes after it.
  views()[c].style = style;
  tbx_show_control(c);
  *out = c;
  return kTbxNoErr;
}

uint32_t tbx_get_list_style(TbxControlHandle list) {
  ListView* v = view_of(list);
  return v ? v->style : 0;
}

TbxResult tbx_add_list_column(TbxControlHandle list, const TbxListColumnDesc* column, int32_t position) {
  ListView* v = view_of(list);
  // Property 0 is refused because list_view_cell_rect takes it to mean the whole row. A property
  // may occur once, since columns are found by it.
  if (!v || !column || column->property == 0 || column->min_width < 0) return kTbxParamErr;
  for (const Column& c : v->columns)
    if (c.desc.property == column->property) return kTbxParamErr;
  Column col;
  col.desc = *column;
  // A largest width below the smallest is raised to it, making the column fixed.
  col.desc.max_width = std::max(col.desc.min_width, col.desc.max_width);
  // A negative position puts the column first, and one past the end puts it last.
  size_t at = position < 0 ? 0 : std::min<size_t>(static_cast<size_t>(position), v->columns.size());
  v->columns.insert(v->columns.begin() + static_cast<std::ptrdiff_t>(at), col);
  redraw(list);
  return kTbxNoErr;
}

TbxResult tbx_set_disclosure_column(TbxControlHandle list, uint32_t property, bool) {
  ListView* v = view_of(list);
  if (!v) return kTbxParamErr;
  // The property is not checked against the columns, so it may be set before its column is added.
  // Until then no triangle is drawn and clicks find none.
  v->disclosure_property = property;
  redraw(list);
  return kTbxNoErr;
}

TbxResult tbx_add_list_rows(TbxControlHandle list, int32_t count, const TbxListRowId* rows, TbxListRowId container,
                            uint32_t sort_property) {
  ListView* v = view_of(list);
  if (!v || count < 0 || (count > 0 && !rows)) return kTbxParamErr;
  int16_t level = 0;
  size_t first = 0, end = v->rows.size();
  if (container != kTbxListRoot) {
    int32_t at = index_of(*v, container);
    // Rows can be added only to an open container, because a closed one stores none. The program
    // therefore adds them during or after the opening notice.
    if (at < 0 || !v->rows[static_cast<size_t>(at)].open) return kTbxListRowNotFound;
    level = static_cast<int16_t>(v->rows[static_cast<size_t>(at)].level + 1);
    first = static_cast<size_t>(at) + 1;
    end = end_of_subtree(*v, static_cast<size_t>(at));
  }
  for (int32_t n = 0; n < count; ++n) {
    const TbxListRowId id = rows[n];
    if (id == kTbxListRoot || index_of(*v, id) >= 0) continue;  // a row is in the list once
    // Among the siblings, before the first that the new row comes before.
    size_t at = first;
    // Steps from sibling to sibling over their open rows. With A, its child and C listed, adding B
    // asks about A, skips the child, asks about C and goes in before it. Without a compare
    // procedure, or when it never says yes, the row goes to the end, so equal rows keep the order
    // given.
    while (at < end) {
      if (v->callbacks.compare && v->callbacks.compare(list, id, v->rows[at].id, sort_property)) break;
      at = end_of_subtree(*v, at);
    }
    v->rows.insert(v->rows.begin() + static_cast<std::ptrdiff_t>(at), Row{id, container, level, false});
    // The siblings' range grows with each insertion, so later rows of the same call are also
    // compared with those just added.
    ++end;
  }
  redraw(list);
  return kTbxNoErr;
}

TbxResult tbx_remove_list_rows(TbxControlHandle list, TbxListRowId container, int32_t count, const TbxListRowId* rows) {
  ListView* v = view_of(list);
  if (!v || count < 0 || (count > 0 && !rows)) return kTbxParamErr;
  // A count of 0 removes everything inside the container, or the whole list for the root. With a
  // list of rows the container is not looked at, and rows that are not found are skipped.
  if (count == 0) {
    if (container == kTbxListRoot) {
      v->rows.clear();
      v->selected.clear();
      v->first_shown = 0;
    } else {
      int32_t at = index_of(*v, container);
      if (at < 0) return kTbxListRowNotFound;
      // The container itself stays, and stays open, so new rows can be added to it at once.
      remove_range(*v, static_cast<size_t>(at) + 1, end_of_subtree(*v, static_cast<size_t>(at)));
    }
  } else {
    for (int32_t n = 0; n < count; ++n) {
      // The index is looked up anew for each row, since earlier removals shift those below. A row
      // that already went with its container is simply not found.
      int32_t at = index_of(*v, rows[n]);
      if (at >= 0) remove_range(*v, static_cast<size_t>(at), end_of_subtree(*v, static_cast<size_t>(at)));
    }
  }
  redraw(list);
  return kTbxNoErr;
}

TbxResult tbx_update_list_rows(TbxControlHandle list, int32_t count, const TbxListRowId* rows, TbxListRowId,
                               uint32_t) {
  ListView* v = view_of(list);
  if (!v || count < 0 || (count > 0 && !rows)) return kTbxParamErr;
  // Every row is drawn from what the program answers now; drawing the whole view keeps the
  // scroll bar and the open triangles in step with the rows.
  redraw(list);
  return kTbxNoErr;
}

TbxResult tbx_reveal_list_row(TbxControlHandle list, TbxListRowId row, uint32_t, int16_t option) {
  ListView* v = view_of(list);
  if (!v) return kTbxParamErr;
  int32_t at = index_of(*v, row);
  if (at < 0) return kTbxListRowNotFound;
  const int32_t shown = rows_visible(list, *v);
  // Scrolls no further than needed. With 6 rows shown from 0, row 9 becomes the last one shown, at
  // first row 9 - 6 + 1 = 4.
  if (at < v->first_shown) scroll_to(list, *v, at);
  else if (at >= v->first_shown + shown) scroll_to(list, *v, at - shown + 1);
  if (option == kTbxRevealAndSelect) change_selection(list, *v, {row});
  else redraw(list);
  return kTbxNoErr;
}

TbxResult tbx_open_list_container(TbxControlHandle list, TbxListRowId row) {
  ListView* v = view_of(list);
  if (!v) return kTbxParamErr;
  int32_t at = index_of(*v, row);
  if (at < 0) return kTbxListRowNotFound;
  // Asked on every call and not stored, so a row can become a container when the program's answer
  // changes. Other rows are refused.
  if (!ask_flag(list, *v, row, kTbxRowContainerProperty)) return kTbxParamErr;
  if (v->rows[static_cast<size_t>(at)].open) return kTbxNoErr;
  // The row must be marked open before the notice goes out, because the program adds the contained
  // rows from it and tbx_add_list_rows refuses a closed container.
  v->rows[static_cast<size_t>(at)].open = true;
  notify(list, *v, row, kTbxListContainerOpened);
  redraw(list);
  return kTbxNoErr;
}

TbxResult tbx_close_list_container(TbxControlHandle list, TbxListRowId row) {
  ListView* v = view_of(list);
  if (!v) return kTbxParamErr;
  int32_t at = index_of(*v, row);
  if (at < 0) return kTbxListRowNotFound;
  if (!v->rows[static_cast<size_t>(at)].open) return kTbxNoErr;
  // Removal starts one past the container, so its own index remains valid for the next line. The
  // rows inside also lose their selection, and opening the container again depends on the program
  // adding them anew.
  remove_range(*v, static_cast<size_t>(at) + 1, end_of_subtree(*v, static_cast<size_t>(at)));
  v->rows[static_cast<size_t>(at)].open = false;
  scroll_to(list, *v, v->first_shown);
  notify(list, *v, row, kTbxListContainerClosed);
  redraw(list);
  return kTbxNoErr;
}

TbxResult tbx_set_list_selection(TbxControlHandle list, int32_t count, const TbxListRowId* rows, int16_t operation) {
  ListView* v = view_of(list);
  if (!v || count < 0 || (count > 0 && !rows)) return kTbxParamErr;
  if (operation < kTbxSelectionAdd || operation > kTbxSelectionToggle) return kTbxParamErr;
  // Assigning starts from nothing; the other operations start from the present selection. The work
  // is done on a copy so that change_selection can compare old and new.
  std::vector<TbxListRowId> next = operation == kTbxSelectionAssign ? std::vector<TbxListRowId>{} : v->selected;
  for (int32_t n = 0; n < count; ++n) {
    const TbxListRowId id = rows[n];
    if (index_of(*v, id) < 0) continue;
    auto it = std::find(next.begin(), next.end(), id);
    switch (operation) {
      case kTbxSelectionAdd:
      case kTbxSelectionAssign:
        if (it == next.end()) next.push_back(id);
        break;
      case kTbxSelectionRemove:
        if (it != next.end()) next.erase(it);
        break;
      default:
        // Toggling rows 2 and 3 while 1 and 2 are selected leaves 1 and 3. A row named twice in
        // one call ends as it began.
        if (it != next.end()) next.erase(it);
        else next.push_back(id);
        break;
    }
  }
  change_selection(list, *v, next);
  return kTbxNoErr;
}

namespace tbx {

void draw_list_view(TbxControlHandle list) {
  if (ListView* v = view_of(list)) draw(list, *v);
}

namespace {

// The rows follow the thumb while the button is held, as a scroll bar's thumb moves its view.
void drag_thumb(TbxControlHandle list, ListView& v, ShortPoint start) {
  // Measured once at the press. Each position is worked out from the starting point and not from
  // the last step, so rounding does not add up during a long drag.
  const Thumb t = thumb_of(list, v);
  const int32_t from = v.first_shown, range = max_first(list, v);
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  if (list->contrlOwner) tbx_set_current_port(&list->contrlOwner->port);
  ShortPoint p = start;
  for (;;) {
    const int32_t moved = p.v - start.v;
    // Turns pixels into rows, rounded to the nearest. With a travel of 75 and a range of 24,
    // moving 10 down gives (240 + 37) / 75 = 3 rows. Division cuts toward zero, so half the travel
    // is subtracted for upward moves to round them alike.
    const int32_t first = from + (t.travel > 0 ? (moved * range + (moved < 0 ? -t.travel : t.travel) / 2) / t.travel : 0);
    // Most pointer moves are smaller than a row, and those draw nothing. When the rows do move,
    // the window is presented here because this loop keeps control until the button is released.
    if (std::clamp<int32_t>(first, 0, range) != v.first_shown) {
      scroll_to(list, v, first);
      redraw(list);
      present_drawn_windows();
    }
    if (!tbx_mouse_still_down()) break;
    tbx_mouse_position(&p);
  }
  tbx_set_current_port(saved);
}

}  // namespace

int16_t click_list_view(TbxControlHandle list, ShortPoint p, uint16_t) {
  ListView* v = view_of(list);
  if (!v || !list->contrlVis || list->contrlHilite == kTbxHiliteDimmed) return kTbxNoPart;
  if (!tbx_point_in_rect(p, &list->contrlRect)) return kTbxNoPart;
  // The triangle test below needs column widths that fit the control's present size, even if it
  // has not been drawn since a change.
  lay_out_columns(list, *v);
  const ShortRect bar = bar_of(list, *v);
  if (tbx_point_in_rect(p, &bar)) {
    const int32_t page = rows_visible(list, *v);
    // The arrows at the ends move one row. 0 means the press fell between them, on the thumb or
    // the track.
    int32_t step = p.v < bar.top + kBarWidth ? -1 : p.v >= bar.bottom - kBarWidth ? 1 : 0;
    if (!step) {
      const Thumb t = thumb_of(list, *v);
      if (t.length > 0 && p.v >= t.top && p.v < t.top + t.length) {
        drag_thumb(list, *v, p);
        return kTbxInThumb;
      }
      // A press above or below the thumb pages toward the pointer.
      step = p.v < t.top ? -page : page;
    }
    scroll_to(list, *v, v->first_shown + step);
    redraw(list);
    return kTbxInButton;
  }
  const ShortRect area = rows_area(list, *v);
  if (!tbx_point_in_rect(p, &area)) return kTbxNoPart;
  // A press 40 pixels into the rows, with row 5 shown first, is on row 5 + 2 = 7. Blank space
  // below the last row counts as no part and leaves the selection alone.
  const size_t index = static_cast<size_t>(v->first_shown + (p.v - area.top) / kRowHeight);
  if (index >= v->rows.size()) return kTbxNoPart;
  const TbxListRowId id = v->rows[index].id;
  const auto [left, right] = column_span(list, *v, v->disclosure_property);
  // The whole indent at the column's left counts, not just the drawn triangle. On a plain row a
  // press there falls through and selects it.
  const bool on_triangle = right > left && p.h >= left && p.h < left + kTriangleRoom;
  if (on_triangle && ask_flag(list, *v, id, kTbxRowContainerProperty)) {
    v->rows[index].open ? tbx_close_list_container(list, id) : tbx_open_list_container(list, id);
    return kTbxInButton;
  }
  // This holds only for a row that is the sole selection. When several are selected, a click on
  // one of them reduces the selection to it.
  if (is_selected(*v, id) && v->selected.size() == 1) {
    // A second click on the selected row edits it when the program allows it.
    if (ask_flag(list, *v, id, kTbxRowEditableProperty)) notify(list, *v, id, kTbxListEditStarted);
    return kTbxInButton;
  }
  change_selection(list, *v, {id});
  return kTbxInButton;
}

// Has to run when the control goes away: wheel_list_view reads every control in the table, so an
// entry must not outlive its control.
void forget_list_view(TbxControlHandle list) { views().erase(list); }

bool wheel_list_view(TbxWindowRecord* window, ShortPoint global, int32_t delta) {
  if (!window || delta == 0) return false;
  for (auto& [list, v] : views()) {
    if (list->contrlOwner != window || !list->contrlVis || list->contrlHilite == kTbxHiliteDimmed) continue;
    // The point is given in screen coordinates and turned into the window's, which needs that
    // window's port to be current. The former port is put back before the function returns or
    // tries the next list.
    ShortPoint local = global;
    TbxCGrafPort* saved = nullptr;
    tbx_get_current_port(&saved);
    tbx_set_current_port(&window->port);
    tbx_screen_to_port_point(&local);
    const bool over = tbx_point_in_rect(local, &list->contrlRect);
    if (over) {
      // A delta of 1 with row 10 first moves the list to row 7. A list already at its end still
      // takes the wheel, so nothing behind it scrolls.
      lay_out_columns(list, v);
      // Three rows a notch, away from the person for a turn away (as the program's other lists).
      scroll_to(list, v, v.first_shown - delta * kWheelRows);
      redraw(list);
    }
    tbx_set_current_port(saved);
    if (over) return true;
  }
  return false;
}

std::vector<ListViewRow> list_view_rows(TbxControlHandle list) {
  std::vector<ListViewRow> out;
  if (ListView* v = view_of(list))
    for (const Row& r : v->rows) out.push_back({r.id, r.container, is_selected(*v, r.id), r.open});
  return out;
}

int32_t list_view_first_shown(TbxControlHandle list) {
  ListView* v = view_of(list);
  return v ? v->first_shown : 0;
}

ShortRect list_view_cell_rect(TbxControlHandle list, TbxListRowId row, uint32_t property) {
  ListView* v = view_of(list);
  if (!v) return {};
  lay_out_columns(list, *v);
  const int32_t at = index_of(*v, row);
  // An unknown row has index -1, which is below any first shown row, so this one test also answers
  // for it with an empty rectangle.
  if (at < v->first_shown || at >= v->first_shown + rows_visible(list, *v)) return {};
  const ShortRect area = rows_area(list, *v);
  // Index 7 with row 5 shown first and the area's top at 40 lies from 72 to 88.
  ShortRect r{static_cast<int16_t>(area.top + (at - v->first_shown) * kRowHeight), area.left,
              static_cast<int16_t>(area.top + (at - v->first_shown + 1) * kRowHeight), area.right};
  if (property) {
    const auto [left, right] = column_span(list, *v, property);
    if (right <= left) return {};
    r.left = left;
    r.right = right;
  }
  return r;
}

std::string list_view_cell_text(TbxControlHandle list, TbxListRowId row, uint32_t property) {
  ListView* v = view_of(list);
  if (!v) return {};
  // Gives an empty string for a cell that was never drawn, for example one not yet scrolled into
  // view.
  auto it = v->drawn.find({row, property});
  return it == v->drawn.end() ? std::string() : it->second;
}

}  // namespace tbx
