#include "palettes/list_buddy/CListBuddy.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "commands/control_binding.h"
#include "document/tree/document_globals.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/PaletteRecord.h"
#include "palettes/drop_outline.h"
#include "palettes/list_scroll_clicks.h"
#include "palettes/palette_commands.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr PackedRgb kChosenRow = 0x00C0C0C0;
constexpr int16_t kNameGap = 4;
constexpr PackedRgb kPreviewFrame = 0x00999999;

}  // namespace

void draw_list_thumbnail(TbxHandle pixmap, const ShortRect& to) {
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  draw_small_pixmap(pixmap, to);
}

CListBuddy::CListBuddy(quickdraw_rect_object* area, int16_t list_control, int16_t preview_control)
    : area_(area), list_control_(list_control), preview_control_(preview_control) {}

void CListBuddy::LoadItems() {
  const int32_t count = ItemCount();
  if (selection_ > count || selection_ == 0) selection_ = count > 0 ? 1 : 0;
  SetFirstRow(first_row_);
}

bool CListBuddy::GetDragSize(int16_t*, int16_t*) { return false; }

int16_t CListBuddy::Columns() const {
  if (mode_ == kListBuddyListView || !area_) return 1;
  return static_cast<int16_t>(std::max(1, (area_->bounds.right - area_->bounds.left) / cell_size_));
}

int32_t CListBuddy::Lines() const {
  const int16_t columns = Columns();
  return (ItemCount() + columns - 1) / columns;
}

int16_t CListBuddy::VisibleLines() const {
  if (!area_) return 0;
  return static_cast<int16_t>((area_->bounds.bottom - area_->bounds.top) / cell_size_);
}

void CListBuddy::SetFirstRow(int32_t row) {
  first_row_ = std::clamp<int32_t>(row, 0, std::max<int32_t>(0, Lines() - VisibleLines()));
}

void CListBuddy::GetScrollInfo(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible) const {
  if (minimum) *minimum = 0;
  if (maximum) *maximum = Lines();
  if (value) *value = first_row_;
  if (visible) *visible = VisibleLines();
}

bool CListBuddy::SetViewMode(int16_t mode) {
  if (mode != kListBuddyListView && mode != kListBuddyThumbnailView) return false;
  if (mode == mode_) return false;
  // The chosen item stays in view: its line in the new layout becomes the first one shown.
  mode_ = mode;
  SetFirstRow(selection_ > 0 ? (selection_ - 1) / Columns() : 0);
  return true;
}

TbxHandle CListBuddy::SelectedPicture() const { return HasSelection() ? ItemPicture(SelectedIndex()) : nullptr; }

ShortRect CListBuddy::ItemRect(const ShortRect& area, int32_t item) const {
  const int16_t columns = Columns();
  const int32_t line = item / columns - first_row_;
  if (item < 0 || item >= ItemCount() || line < 0 || line >= VisibleLines()) return ShortRect{};
  const auto top = static_cast<int16_t>(area.top + line * cell_size_);
  if (mode_ == kListBuddyListView) return ShortRect{top, area.left, static_cast<int16_t>(top + cell_size_), area.right};
  const auto left = static_cast<int16_t>(area.left + (item % columns) * cell_size_);
  return ShortRect{top, left, static_cast<int16_t>(top + cell_size_), static_cast<int16_t>(left + cell_size_)};
}

int32_t CListBuddy::ItemAt(const ShortRect& area, ShortPoint point) const {
  if (!tbx_point_in_rect(point, &area)) return -1;
  const int16_t columns = Columns();
  const int32_t line = (point.v - area.top) / cell_size_ + first_row_;
  const int32_t column = mode_ == kListBuddyListView ? 0 : (point.h - area.left) / cell_size_;
  if (column >= columns) return -1;
  const int32_t item = line * columns + column;
  return item < ItemCount() ? item : -1;
}

bool CListBuddy::Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks, uint16_t) {
  if (!point) return false;
  const int32_t item = ItemAt(area, *point);
  if (item < 0) return true;
  const bool twice = item == last_item_ && ticks - last_click_ <= tbx_double_click_ticks();
  last_item_ = twice ? -1 : item;
  last_click_ = ticks;
  if (twice) {
    DoubleClick();
    return true;
  }
  selection_ = item + 1;
  SelectionChanged();
  redraw_bound_controls(list_control_, true);
  redraw_bound_controls(preview_control_, true);
  TrackDrag(port);
  return true;
}

void CListBuddy::TrackDrag(TbxCGrafPort* port) {
  // The item is dragged while the button stays down; released outside the palette it drops.
  if (!port || !tbx_mouse_still_down()) return;
  TbxWindowRecord* palette_window = PaletteWindow();
  if (!palette_window) return;
  int16_t height = 0, width = 0;
  GetDragSize(&height, &width);
  ShortRect palette_rect{};
  tbx_window_screen_rect(palette_window, kTbxContentRect, &palette_rect);
  // Outside the palette an outline of the item's size follows the pointer on the screen.
  TbxCGrafPort* saved = tbx_current_port();
  ShortRect shown{};
  auto show_outline = [&](const ShortRect& outline) {
    tbx_set_current_port(tbx_screen_port());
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
    screen = ShortPoint{static_cast<int16_t>(at.v + palette_rect.top), static_cast<int16_t>(at.h + palette_rect.left)};
    ShortRect outline{};
    if (!tbx_point_in_rect(screen, &palette_rect) && state != kMouseReleased)
      outline = ShortRect{static_cast<int16_t>(screen.v - height / 2), static_cast<int16_t>(screen.h - width / 2),
                          static_cast<int16_t>(screen.v - height / 2 + height), static_cast<int16_t>(screen.h - width / 2 + width)};
    if (!tbx_equal_rect(&outline, &shown)) show_outline(outline);
  } while (state != kMouseReleased);
  if (!tbx_point_in_rect(screen, &palette_rect)) DropAt(screen);
}

void CListBuddy::Draw(TbxCGrafPort* port, const ShortRect& area) {
  if (!port) return;
  paint_rect_packed(port, &area, 0x00FFFFFF);
  for (int32_t i = 0; i < ItemCount(); ++i) {
    const ShortRect cell = ItemRect(area, i);
    if (tbx_empty_rect(cell)) continue;
    TbxHandle picture = ItemPicture(i);
    if (i + 1 == selection_) paint_rect_packed(port, &cell, kChosenRow);
    const int16_t rows = small_pixmap_rows(picture), columns = small_pixmap_columns(picture);
    const auto top = static_cast<int16_t>(cell.top + (cell_size_ - rows) / 2);
    const auto left = static_cast<int16_t>(cell.left + (cell_size_ - columns) / 2);
    tbx_set_current_port(port);
    draw_list_thumbnail(picture, ShortRect{top, left, static_cast<int16_t>(top + rows), static_cast<int16_t>(left + columns)});
    if (mode_ != kListBuddyListView) continue;
    const ShortRect label{cell.top, static_cast<int16_t>(cell.left + cell_size_ + kNameGap), cell.bottom, cell.right};
    draw_ui_label_colored(ItemName(i), &label, 0, kLabelAlignLeft, 0);
  }
}

bool CListBuddy::GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) {
  if (!point || !text) return false;
  const int32_t item = ItemAt(area, *point);
  if (item < 0) return false;
  const unsigned char* name = ItemName(item);
  std::memcpy(text, name, static_cast<size_t>(name[0]) + 1);
  return true;
}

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
  unsigned char label[256] = {static_cast<unsigned char>(std::min<size_t>(shown.size(), 255))};
  std::memcpy(label + 1, shown.data(), label[0]);
  set_bound_controls_text(preview_control_, label, false);
  redraw_bound_controls(preview_control_, false);
}

quickdraw_rect_object* find_list_area(int16_t palette_number, const unsigned char* name) {
  PaletteRecord* palette = palette_at_index(palette_number);
  if (!palette || !name) return nullptr;
  for (TQueue* at = palette->objects.next; at != &palette->objects; at = at->next) {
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
  if (list && list->SetViewMode(view)) redraw_bound_controls(list_control, true);
}

void list_scroll_info(const CListBuddy* list, int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible) {
  *minimum = *maximum = *value = *visible = 0;
  if (list) list->GetScrollInfo(minimum, maximum, value, visible);
}

int32_t list_scroll_click(CListBuddy* list, int16_t palette_number, const TbxEventRecord* event, int16_t list_control) {
  PaletteRecord* palette = palette_at_index(palette_number);
  if (!list || !event || !palette || !palette->window) return 0;
  int32_t minimum = 0, maximum = 0, first = 0, in_view = 0;
  list->GetScrollInfo(&minimum, &maximum, &first, &in_view);
  int32_t moved_to = -1;
  const int32_t taken = track_list_scroll_click(
      palette->window, event, [in_view](int32_t most) { return std::max<int32_t>(2, std::min<int32_t>(most / 2, in_view)); },
      &moved_to);
  if (moved_to < 0) return taken;
  list->SetFirstRow(moved_to);
  redraw_bound_controls(list_control, false);
  return 1;
}

int32_t draw_chosen_list_picture(const CListBuddy* list, const ShortRect& rect) {
  TbxHandle thumbnail = list ? list->SelectedPicture() : nullptr;
  if (thumbnail) {
    paint_rect_packed(tbx_current_port(), &rect, 0x00FFFFFF);
    // Inside the frame.
    const ShortRect inner{static_cast<int16_t>(rect.top + 1), static_cast<int16_t>(rect.left + 1),
                          static_cast<int16_t>(rect.bottom - 1), static_cast<int16_t>(rect.right - 1)};
    draw_list_thumbnail(thumbnail, inner);
  }
  set_fore_color_packed(kPreviewFrame);
  tbx_frame_rect(&rect);
  set_fore_color_packed(0);
  return thumbnail ? 1 : 0;
}
