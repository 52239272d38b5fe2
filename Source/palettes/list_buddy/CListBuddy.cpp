/*
 * Lays out, draws and scrolls a palette's list of pictures and names and follows clicks in it. A
 * subclass fills items, then LoadItems settles the choice and the first row and reports through
 * SelectionChanged. SetMode picks the columns, cell size and rows in view; drawing and hit testing
 * both work from these and first_row_, so they have to change together. A click moves the choice,
 * redraws the two cells and the preview, then follows a drag that may end in DropAt. Indexes count
 * from 0, while selection_ and DrawItem's number count from 1. The free functions at the end find
 * a list by its control name and pass view changes, scrolling and redraws to it.
 */
#include "palettes/list_buddy/CListBuddy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/files/resource_files.h"
#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "content/workspace_manager.h"
#include "document/tree/document_globals.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_windows.h"
#include "palettes/drop_outline.h"
#include "palettes/list_scroll_clicks.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_redraw.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "app/graphics/pixmaps.h"
#include "sys_colors.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr PackedRgb kPreviewFrame = 0x00999999;
constexpr PackedRgb kItemFrame = 0x00999999;
constexpr PackedRgb kWhite = 0x00FFFFFF;
constexpr int16_t kItemLabelStyle = 6;
constexpr int16_t kDoubleClickSlop = 3;

}  // namespace

void draw_list_thumbnail(TbxHandle pixmap, const ShortRect& to) {
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  draw_small_pixmap_dithered(pixmap, to);
}

CListBuddy::CListBuddy(quickdraw_rect_object* area, int16_t list_control, int16_t preview_control, bool workspace_order)
    : area_(area), list_control_(list_control), preview_control_(preview_control), workspace_order_(workspace_order) {}

CListBuddy::~CListBuddy() { DeleteItems(); }

// The list owns the items by plain pointer, so whatever a subclass puts in the vector must come
// from new and belong to nobody else. The choice and the first row are left as they were;
// LoadItems brings them back into range after a refill.
void CListBuddy::DeleteItems() {
  for (CListItem* item : items) delete item;
  items.clear();
}

const unsigned char* CListBuddy::ItemName(int32_t index) const {
  static const unsigned char kEmpty[1] = {0};
  if (index < 0 || index >= ItemCount() || !items[static_cast<size_t>(index)]) return kEmpty;
  return items[static_cast<size_t>(index)]->name;
}

TbxHandle CListBuddy::ItemPicture(int32_t index) const {
  if (index < 0 || index >= ItemCount() || !items[static_cast<size_t>(index)]) return nullptr;
  return items[static_cast<size_t>(index)]->icon;
}

const char* CListBuddy::GetWorkspaceKey() const {
  static const char kNoKey[] = "";
  return kNoKey;
}

// The raw name is copied first so that text holds a usable label even without a substitution
// instance. A length byte can be 255, so the buffer needs 256 bytes.
void CListBuddy::GetItemLabel(int32_t index, unsigned char* text) const {
  if (!text) return;
  const unsigned char* name = ItemName(index);
  std::memcpy(text, name, static_cast<size_t>(name[0]) + 1);
  if (CStringSubstitution* strings = CStringSubstitution::Instance()) strings->Substitute(name, text);
}

bool CListBuddy::GetDragSize(int16_t*, int16_t*) { return false; }

int32_t CListBuddy::ContextMenu(const TbxEventRecord*, int16_t) { return 0; }

void CListBuddy::GetScrollRange(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* page) const {
  if (minimum) *minimum = 0;
  // Rounds up so that a partly filled last row counts: 12 items in 5 columns give (12 + 4) / 5 = 3
  // rows. This is the number of rows, not the last valid first row, so callers subtract the rows
  // in view themselves.
  if (maximum) *maximum = columns_ > 0 ? (ItemCount() + columns_ - 1) / columns_ : 0;
  if (value) *value = first_row_;
  if (page) *page = visible_rows_;
}

void CListBuddy::SetFirstRow(int32_t row) {
  int32_t minimum = 0, maximum = 0;
  GetScrollRange(&minimum, &maximum, nullptr, nullptr);
  // The inner max keeps the upper bound from falling below the lower one when all rows fit: 3 rows
  // with 4 in view would give -1, and clamp requires ordered bounds.
  first_row_ = std::clamp<int32_t>(row, minimum, std::max<int32_t>(minimum, maximum - visible_rows_));
}

int32_t CListBuddy::CentredFirstRow() const {
  int32_t minimum = 0, maximum = 0, value = 0, page = 0;
  GetScrollRange(&minimum, &maximum, &value, &page);
  if (page < maximum) maximum -= page;
  // In list mode with 20 items and item 10 chosen, this gives 10 / 1 - (5 + 2) / 2 = 7, below the
  // limit of 20 - 5 = 15. Rows 7 to 11 then show, counted from 0, and the chosen row 9 is the
  // middle one.
  int32_t row = (columns_ > 0 ? selection_ / columns_ : 0) - (visible_rows_ + 2) / 2;
  if (row > maximum) row = maximum;
  if (row < minimum) row = minimum;
  return row;
}

void CListBuddy::LoadItems() {
  // Ordering has to come before the choice is checked, because selection_ is a position and not
  // tied to an item: after a reload the same number may stand for a different item.
  if (workspace_order_) CWorkspaceManager::Instance()->OrderListItems(GetWorkspaceKey(), std::string(), items);
  const int32_t count = ItemCount();
  // An empty list leaves selection_ untouched, which is why code reading the chosen item goes
  // through HasSelection and its range test rather than comparing with 0.
  if (count > 0 && (selection_ == 0 || selection_ > count)) selection_ = 1;
  first_row_ = CentredFirstRow();
  SelectionChanged();
}

// A mode without a layout in the table changes no field and returns 0, but StoreMode still runs
// and writes the mode in force.
int16_t CListBuddy::SetMode(int16_t mode) {
  if (mode == mode_) return 0;
  int16_t changed = 0;
  for (const ListModeLayout& layout : kListModeLayouts) {
    if (layout.mode != mode) continue;
    columns_ = layout.columns;
    cell_size_ = layout.cell_size;
    visible_rows_ = layout.visible_rows;
    mode_ = mode;
    // CentredFirstRow reads the columns and rows in view, so it has to follow their assignment;
    // the old first row counted rows of another width.
    first_row_ = CentredFirstRow();
    changed = 1;
  }
  StoreMode();
  return changed;
}

void CListBuddy::StoreMode() {
  const int16_t file = preference_resource_file();
  if (file == kNoResourceFile) return;
  // A copy, because the store call takes the id by address and mode_resource_id must keep naming
  // this list's resource for the next RestoreMode.
  int16_t id = mode_resource_id;
  const int16_t mode = mode_;
  store_block_as_resource(file, sizeof mode, &mode, kListModeResourceType, &id,
                          reinterpret_cast<const unsigned char*>("\x04PRTS"), true);
  tbx_flush_resource_file(file);
}

void CListBuddy::RestoreMode() {
  const int16_t file = preference_resource_file();
  int16_t mode = 0;
  if (file == kNoResourceFile ||
      !read_resource_from_file(file, sizeof mode, &mode, kListModeResourceType, mode_resource_id, nullptr))
    mode = DefaultMode();
  // Going through SetMode sets the layout fields along with the mode. When the mode read is
  // already current, nothing is recomputed or written back.
  SetMode(mode);
}

TbxHandle CListBuddy::GetSelectedPicture() const { return HasSelection() ? ItemPicture(SelectedIndex()) : nullptr; }

// Takes the same steps as DrawItem, so a change to the cell geometry has to be made in both and in
// ItemAt. In the grid with first_row_ 1, index 7 is n = 8 and first = 6, which puts it in row 0,
// column 2: its left edge is 2 * 34 = 68 pixels into the area and it is 35 wide.
ShortRect CListBuddy::ItemRect(const ShortRect& area, int32_t index) const {
  const int32_t n = index + 1, first = first_row_ * columns_ + 1;
  if (index < 0 || n < first || n > ItemCount() || columns_ <= 0) return ShortRect{};
  // One less than the cell's side, so that neighbouring frames fall on the same pixel line instead
  // of drawing a double one.
  const int32_t pitch = cell_size_ - 1;
  const auto top = static_cast<int16_t>(area.top + ((n - first) / columns_) * pitch);
  // A row with no more than one pixel line left in the area counts as out of view. As n is at
  // least first, top can lie above the area only when the 16-bit cast has wrapped.
  if (top >= area.bottom - 1 || top < area.top) return ShortRect{};
  const auto left = static_cast<int16_t>(area.left + ((n - first) % columns_) * pitch);
  const auto right = columns_ == 1 ? static_cast<int16_t>(area.right - kListBuddyScrollStrip)
                                   : static_cast<int16_t>(left + cell_size_);
  return ShortRect{top, left, static_cast<int16_t>(top + cell_size_), right};
}

// The column is counted from 1 and the row from 0, so their sum is an item number from 1. In the
// unscrolled grid a point 70 right and 40 down gives column 70 / 34 + 1 = 3 and row 40 / 34 = 1,
// so item 3 + 1 * 5 = 8, returned as index 7.
int32_t CListBuddy::ItemAt(const ShortRect& area, ShortPoint point) const {
  ShortRect usable = area;
  usable.right = static_cast<int16_t>(usable.right - kListBuddyScrollStrip);
  if (!tbx_point_in_rect(point, &usable) || columns_ <= 0) return -1;
  const int32_t pitch = cell_size_ - 1;
  // At least 1, so that a point on the area's left edge falls in column 1; 0 would round up to
  // column 0 and name the item before.
  const int32_t dv = std::max(point.v - area.top, 1), dh = std::max(point.h - area.left, 1);
  const int32_t row = dv / pitch + first_row_;
  // The column boundaries lie every pitch pixels, as the cells are drawn.
  const int32_t column = columns_ == 1 ? 1 : dh / pitch + (dh % pitch != 0 ? 1 : 0);
  const auto item = static_cast<int16_t>(column + row * columns_);
  return item >= 1 && item <= ItemCount() ? item - 1 : -1;
}

void CListBuddy::DrawItem(TbxPixMapHandle header, int32_t n, TbxCGrafPort* port, const ShortRect& area, bool selected,
                          bool inside_area, ShortRect* item_rect) {
  if (!port) return;
  const auto usable_right = static_cast<int16_t>(inside_area ? area.right - kListBuddyScrollStrip : area.right);
  const int32_t first = first_row_ * columns_ + 1;
  // The range tests must stand before the vector access. They also make 0 a harmless item number,
  // which Click relies on when nothing was chosen before.
  if (n < first || n > ItemCount() || !items[static_cast<size_t>(n - 1)] || columns_ <= 0) return;
  const int32_t pitch = cell_size_ - 1;
  const auto top = static_cast<int16_t>(area.top + ((n - first) / columns_) * pitch);
  if (top >= area.bottom - 1 || top < area.top) return;
  const auto left = static_cast<int16_t>(area.left + ((n - first) % columns_) * pitch);
  const ShortRect whole{top, left, static_cast<int16_t>(top + cell_size_),
                        columns_ == 1 ? usable_right : static_cast<int16_t>(left + cell_size_)};
  if (item_rect) *item_rect = whole;
  const bool fits = whole.bottom <= area.bottom;
  ShortRect r = whole;
  // Cutting the cell at the area's bottom closes its frame there instead of drawing below the
  // list. whole keeps the full height for item_rect and for the fits test.
  r.bottom = std::min(r.bottom, area.bottom);

  tbx_set_current_port(port);
  set_fore_color_packed(kItemFrame);
  tbx_frame_rect(&r);
  tbx_inset_rect(&r, 1, 1);
  paint_rect_packed(port, &r, selected ? highlight_color_packed() : kWhite);

  ShortRect square = r;
  // The width comes from the cell size, not from the row, so in list mode the picture keeps to the
  // left and the name gets the rest. After both insets an uncut cell of 25 leaves 19 by 19 pixels
  // and one of 35 leaves 29 by 29.
  square.right = static_cast<int16_t>(square.left + cell_size_ - 2);
  tbx_inset_rect(&square, 2, 2);
  TbxHandle picture = items[static_cast<size_t>(n - 1)]->icon;
  if (picture && header) {
    // An item cut off by the area's bottom shows the part of its picture that fits.
    TbxRgnHandle saved = tbx_new_region();
    // The port's clip is saved before it is narrowed and put back whether or not the picture was
    // drawn; otherwise later cells would be clipped to this one.
    tbx_get_clip_region(saved);
    ShortRect kept{}, shown{};
    tbx_region_bounds(saved, &kept);
    if (tbx_intersect_rect(&square, &kept, &shown) && tbx_intersect_rect(&shown, &r, &shown)) {
      tbx_clip_rect(&shown);
      draw_list_thumbnail(picture, square);
    }
    tbx_set_clip_region(saved);
    tbx_free_region(saved);
  }
  // A cut-off row in list mode goes without its name. whole_picture_ overrides both tests for
  // DrawItemByName, whose rectangle may be lower than a cell.
  if ((columns_ == 1 && fits) || whole_picture_) {
    unsigned char label[256] = {};
    GetItemLabel(n - 1, label);
    const ShortRect text{square.top, static_cast<int16_t>(square.right + 5), square.bottom,
                         static_cast<int16_t>(usable_right - label_margin)};
    draw_ui_label_colored(label, &text, kItemLabelStyle, kLabelAlignLeft,
                          selected ? system_color_packed(COLOR_HIGHLIGHTTEXT) : 0);
  }
  set_fore_color_packed(0);
}

void CListBuddy::Draw(TbxCGrafPort* port, const ShortRect& area) {
  if (!port) return;
  tbx_set_current_port(port);
  set_fore_color_packed(kItemFrame);
  tbx_frame_rect(&area);
  ShortRect list = area;
  list.right = static_cast<int16_t>(list.right - kListBuddyScrollStrip);
  tbx_frame_rect(&list);
  // One header serves all cells of the pass. If none could be made, DrawItem leaves the pictures
  // out but still draws frames, backgrounds and names.
  TbxPixMapHandle header = new_pixmap32_header();
  // Starts at the first visible item and runs to the end of the list; DrawItem turns away those
  // below the area.
  for (int32_t n = first_row_ * columns_ + 1; n <= ItemCount(); ++n)
    DrawItem(header, n, port, area, n == selection_, true, nullptr);
  if (header) dispose_pixmap32(header);
  set_fore_color_packed(0);
}

bool CListBuddy::DrawItemByName(const unsigned char* name, TbxCGrafPort* port, const ShortRect& rect, bool selected) {
  const int32_t index = IndexOfName(name);
  if (index < 0) return false;
  // DrawItem places cells from the list's own layout, so the layout is changed for one call: with
  // one column and first_row_ = index, the item is the first visible one and lands in the
  // rectangle's top-left corner. The cell size stays that of the current mode. All three fields
  // must be restored before returning, or the palette's list would draw and scroll wrongly.
  const int32_t columns = columns_, first = first_row_;
  const bool whole = whole_picture_;
  columns_ = 1;
  first_row_ = index;
  whole_picture_ = true;
  TbxPixMapHandle header = new_pixmap32_header();
  DrawItem(header, index + 1, port, rect, selected, false, nullptr);
  if (header) dispose_pixmap32(header);
  columns_ = columns;
  first_row_ = first;
  whole_picture_ = whole;
  return true;
}

bool CListBuddy::DrawItemPictureByName(const unsigned char* name, TbxCGrafPort* port, const ShortRect& rect,
                                       int16_t scaling) {
  const int32_t index = IndexOfName(name);
  if (index < 0 || !port) return false;
  tbx_set_current_port(port);
  draw_cell_picture(ItemPicture(index), rect, scaling);
  return true;
}

int32_t CListBuddy::IndexOfName(const unsigned char* name) const {
  if (!name) return -1;
  for (int32_t i = 0; i < ItemCount(); ++i) {
    const unsigned char* own = ItemName(i);
    // Comparing the length bytes first keeps the memcmp inside both names and stops a name from
    // matching a longer one that begins with it.
    if (own[0] == name[0] && std::memcmp(own + 1, name + 1, name[0]) == 0) return i;
  }
  return -1;
}

bool CListBuddy::Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
                       uint16_t modifiers) {
  if (!point) return false;
  // Lives until Click returns, so the guard also spans the drag, the drop and the double click.
  GuardedToolOperation guarded(Vantyr::Brisal::Tools::kDocumentOperationCommand);
  if (!guarded.may_proceed()) return false;
  // Only Control alone opens the menu; with a further modifier key the press is an ordinary click.
  // The menu path leaves the choice and the double-click memory unchanged.
  if ((modifiers & kTbxModifierMask) == kTbxControlKey) {
    TbxEventRecord event{};
    event.what = kTbxMouseDown;
    event.when = ticks;
    event.where = *point;
    event.modifiers = modifiers;
    return ContextMenu(&event, 1) != 0;
  }
  // Judged before the last click's time and place are overwritten below. The pointer may have
  // moved 2 pixels each way but not 3. Each click on an item is remembered, so a quick third one
  // counts as double again.
  const bool twice = ticks - last_click_time_ <= static_cast<uint32_t>(tbx_double_click_ticks()) &&
                     std::abs(point->v - last_click_point_.v) < kDoubleClickSlop &&
                     std::abs(point->h - last_click_point_.h) < kDoubleClickSlop;
  const int32_t item = ItemAt(area, *point);
  if (item < 0) return false;

  TbxPixMapHandle header = new_pixmap32_header();
  const int32_t old = selection_;
  // Only the old and the new cell are redrawn, not the whole list. The old one comes first, so
  // that clicking the chosen item again leaves it highlighted.
  selection_ = 0;
  DrawItem(header, old, port, area, false, true, nullptr);
  selection_ = item + 1;
  DrawItem(header, selection_, port, area, true, true, nullptr);
  if (header) dispose_pixmap32(header);
  // Subclasses hear of the new choice before the preview control is redrawn, so whatever they
  // update here is in place by then.
  SelectionChanged();
  redraw_bound_controls(preview_control_, true);

  ShortPoint dropped{};
  const bool drop = TrackDrag(port, &dropped);
  last_click_time_ = ticks;  // the click's own time: the tick count when it was made
  last_click_point_ = *point;
  if (drop) DropAt(dropped);
  if (twice) DoubleClick();
  return true;
}

bool CListBuddy::TrackDrag(TbxCGrafPort* port, ShortPoint* dropped) {
  // The item is dragged while the button stays down; released outside the palette it drops.
  if (!port || !tbx_mouse_still_down()) return false;
  TbxWindowRecord* palette_window = PaletteWindow();
  if (!palette_window) return false;
  int16_t height = 0, width = 0;
  // Without a size the outline rectangle is empty and never drawn, but the drag is still followed
  // and can still end in a drop.
  if (!GetDragSize(&height, &width)) height = width = 0;
  ShortRect palette_rect{};
  tbx_window_screen_rect(palette_window, kTbxContentRect, &palette_rect);
  // Outside the palette an outline of the item's size follows the pointer on the screen.
  TbxCGrafPort* saved = tbx_current_port();
  ShortRect shown{};
  auto show_outline = [&](const ShortRect& outline) {
    tbx_set_current_port(tbx_screen_port());
    // The outline on the screen is drawn a second time to take it off before the new one appears,
    // so shown must always match what is on the screen.
    if (!tbx_empty_rect(shown)) draw_drop_outline(shown);
    shown = outline;
    if (!tbx_empty_rect(shown)) draw_drop_outline(shown);
    tbx_set_current_port(saved);
  };
  ShortPoint at{};
  ShortPoint screen{};
  int16_t state = 0;
  do {
    wait_for_mouse_change(port, &at, &state);
    // The pointer is reported in the palette's port; adding the content's top-left corner makes it
    // a screen point that can be compared with the palette and other windows.
    screen = ShortPoint{static_cast<int16_t>(at.v + palette_rect.top), static_cast<int16_t>(at.h + palette_rect.left)};
    ShortRect outline{};
    // On release the outline stays empty, which differs from any outline still shown, so the test
    // below removes it before the loop ends.
    if (!tbx_point_in_rect(screen, &palette_rect) && state != kMouseReleased)
      outline = ShortRect{static_cast<int16_t>(screen.v - height / 2), static_cast<int16_t>(screen.h - width / 2),
                          static_cast<int16_t>(screen.v - height / 2 + height), static_cast<int16_t>(screen.h - width / 2 + width)};
    if (!tbx_equal_rect(&outline, &shown)) show_outline(outline);
  } while (state != kMouseReleased);
  *dropped = screen;
  return !tbx_point_in_rect(screen, &palette_rect);
}

bool CListBuddy::GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) {
  if (!point || !text || items.empty()) return false;
  const int32_t item = ItemAt(area, *point);
  if (item < 0) return false;
  const unsigned char* name = ItemName(item);
  std::memcpy(text, name, static_cast<size_t>(name[0]) + 1);
  return true;
}

// Has a side effect: a hit on another document's window makes that document current before the
// point is returned. On a null result the current document and *local are unchanged.
BrslEditArea* CListBuddy::DropTarget(ShortPoint screen, ShortPoint* local) const {
  TbxWindowRecord* window = nullptr;
  if (tbx_window_at_point(screen, &window) != kTbxInContent || !window) return nullptr;
  BrslEditArea* view = edit_area_for_window(window);
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c) return nullptr;
  if (c != current_canvas) set_current_document(c);
  ShortRect content{};
  tbx_window_screen_rect(window, kTbxContentRect, &content);
  // The outline was centred on the pointer: the item's top-left lands half its size up and left.
  const int16_t half_height = static_cast<int16_t>(std::max<int16_t>(drag_height_, 0) / 2);
  const int16_t half_width = static_cast<int16_t>(std::max<int16_t>(drag_width_, 0) / 2);
  *local = ShortPoint{static_cast<int16_t>(screen.v - content.top - half_height),
                      static_cast<int16_t>(screen.h - content.left - half_width)};
  return view;
}

void CListBuddy::ShowChosenName(const unsigned char* name) const {
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  std::string shown;
  if (!CStringSubstitution::Instance()->SubstituteString(text, shown)) shown = text;
  // The length has to fit one byte, so a substituted text longer than 255 bytes is cut there; the
  // copy below uses the cut length.
  unsigned char label[256] = {static_cast<unsigned char>(std::min<size_t>(shown.size(), 255))};
  std::memcpy(label + 1, shown.data(), label[0]);
  set_bound_controls_text(preview_control_, label, false);
  redraw_bound_controls(preview_control_, false);
}

quickdraw_rect_object* find_list_area(int16_t palette_number, const unsigned char* name) {
  TQueue* objects = palette_number_objects(palette_number);
  if (!objects || !name) return nullptr;
  // The queue is a ring whose head is not a palette object itself, so the walk starts after it and
  // ends on coming back to it.
  for (TQueue* at = objects->next; at != objects; at = at->next) {
    auto* object = dynamic_cast<quickdraw_rect_object*>(at);
    if (!object || object->kind != kQuickdrawRectKind) continue;
    if (object->control_name[0] == name[0] && std::memcmp(object->control_name + 1, name + 1, name[0]) == 0) return object;
  }
  return nullptr;
}

CListBuddy* find_list_buddy(int16_t palette, const unsigned char* name) {
  quickdraw_rect_object* object = find_list_area(palette, name);
  return object ? dynamic_cast<CListBuddy*>(object->buddy) : nullptr;
}

void reload_list(CListBuddy* list, int16_t list_control) {
  if (!list) return;
  list->LoadItems();
  redraw_bound_controls(list_control, true);
}

void set_list_view(CListBuddy* list, int16_t view, int16_t list_control) {
  if (list && list->SetMode(view)) redraw_bound_controls(list_control, true);
}

void list_scroll_info(const CListBuddy* list, int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible) {
  *minimum = *maximum = *value = *visible = 0;
  if (list) list->GetScrollRange(minimum, maximum, value, visible);
}

int32_t list_scroll_click(CListBuddy* list, int16_t palette_number, const TbxEventRecord* event, int16_t list_control) {
  PaletteRecord* palette = palette_at_index(palette_number);
  if (!list || !event || !palette || !palette->window) return 0;
  int32_t minimum = 0, maximum = 0, first = 0, in_view = 0;
  list->GetScrollRange(&minimum, &maximum, &first, &in_view);
  int32_t moved_to = -1;
  // The page size follows the range: with 4 rows in view, a range of 20 gives min(10, 4) = 4, and
  // a range of 3 gives min(1, 4) = 1, raised to 2.
  const int32_t taken = track_list_scroll_click(
      palette->window, event, [in_view](int32_t most) { return std::max<int32_t>(2, std::min<int32_t>(most / 2, in_view)); },
      &moved_to);
  // Still -1 when the click asked for no new position; the list is then neither moved nor redrawn,
  // and the tracker's own answer is passed on.
  if (moved_to < 0) return taken;
  list->SetFirstRow(moved_to);
  redraw_bound_controls(list_control, false);
  return 1;
}

int32_t draw_chosen_list_picture(const CListBuddy* list, const ShortRect& rect) {
  TbxHandle thumbnail = list ? list->GetSelectedPicture() : nullptr;
  if (thumbnail) {
    paint_rect_packed(tbx_current_port(), &rect, 0x00FFFFFF);
    // Inside the frame.
    const ShortRect inner{static_cast<int16_t>(rect.top + 1), static_cast<int16_t>(rect.left + 1),
                          static_cast<int16_t>(rect.bottom - 1), static_cast<int16_t>(rect.right - 1)};
    draw_list_thumbnail(thumbnail, inner);
  }
  // The frame goes on last and is drawn with or without a picture. Without one the inside is not
  // painted, so the caller has to clear an earlier picture.
  set_fore_color_packed(kPreviewFrame);
  tbx_frame_rect(&rect);
  set_fore_color_packed(0);
  return thumbnail ? 1 : 0;
}
