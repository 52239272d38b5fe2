#include "palettes/selection_list/CSelectionBuddy.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/graphics/interface_drawing.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/drop_outline.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "selection/library/library_paths.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_library.h"
#include "selection/library/selection_list.h"
#include "selection/selection_readouts.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "Framework/CStringSubstitution.h"
#include "app/dialogs/dialog_items.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

constexpr PackedRgb kChosenRow = 0x00C0C0C0;
constexpr int16_t kNameGap = 4;

// The current resource file for the scope, the one before restored.
class LibraryFileCurrent {
 public:
  explicit LibraryFileCurrent(int16_t ref) : saved_(tbx_selected_resource_file()) { tbx_select_resource_file(ref); }
  ~LibraryFileCurrent() { tbx_select_resource_file(saved_); }
  LibraryFileCurrent(const LibraryFileCurrent&) = delete;
  LibraryFileCurrent& operator=(const LibraryFileCurrent&) = delete;

 private:
  int16_t saved_;
};

// The chosen path's bounds (16.16 document units), read from its stored data.
bool stored_path_bounds(int16_t id, LongRect& bounds) {
  const int16_t ref = selection_library_res_file();
  if (ref == -1) return false;
  LibraryFileCurrent current(ref);
  TbxHandle path = tbx_find_resource_in_current_file(kPathResourceType, id);
  if (!path || !*path) return false;
  path_image_bounds(reinterpret_cast<const uint8_t*>(*path), tbx_get_handle_size(path), bounds);
  tbx_release_resource_memory(path);
  return bounds.right > bounds.left && bounds.bottom > bounds.top;
}

int32_t rounded_units(int32_t fixed) { return (fixed + 0x8000) >> 16; }

// The stored thumbnail block is laid out as a small picture: its bounds, then its pixels.
TbxHandle copy_of_thumbnail(TbxHandle stored) {
  const int32_t size = tbx_get_handle_size(stored);
  if (size < static_cast<int32_t>(sizeof(ShortRect))) return nullptr;
  ShortRect bounds{};
  std::memcpy(&bounds, *stored, sizeof bounds);
  const int32_t rows = bounds.bottom - bounds.top, columns = bounds.right - bounds.left;
  if (rows <= 0 || columns <= 0 || rows > 256 || columns > 256 ||
      size < static_cast<int32_t>(sizeof(ShortRect)) + rows * columns * 4)
    return nullptr;
  TbxHandle picture = new_small_pixmap(static_cast<int16_t>(rows), static_cast<int16_t>(columns));
  if (!picture) return nullptr;
  std::memcpy(small_pixmap_pixels(picture), *stored + sizeof(ShortRect), static_cast<size_t>(rows * columns) * 4);
  return picture;
}

}  // namespace

void draw_selection_thumbnail(TbxHandle pixmap, const ShortRect& to) {
  const RgbColor16 black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&black);
  tbx_set_back_color(&white);
  draw_small_pixmap(pixmap, to);
}

CSelectionBuddy::CSelectionBuddy(quickdraw_rect_object* area) : area_(area) { LoadItems(); }

CSelectionBuddy::~CSelectionBuddy() { FreeItems(); }

void CSelectionBuddy::FreeItems() {
  for (CSelectionListItem& item : items_)
    if (item.picture) tbx_free_handle(item.picture);
  items_.clear();
}

void CSelectionBuddy::LoadItems() {
  FreeItems();
  const int16_t ref = selection_library_res_file();
  if (ref != -1) {
    LibraryFileCurrent current(ref);
    const bool loading = tbx_resource_loading();
    const int16_t count = tbx_count_current_file_resources(kPathResourceType);
    for (int16_t i = 1; i <= count; ++i) {
      tbx_set_resource_loading(0);
      TbxHandle path = tbx_find_resource_by_index_in_current_file(kPathResourceType, i);
      tbx_set_resource_loading(1);
      if (!path) continue;
      CSelectionListItem item;
      tbx_read_resource_info(path, &item.id, nullptr, item.name);
      TbxHandle stored = tbx_find_resource_in_current_file(kThumbnailResourceType, item.id);
      if (!stored) continue;
      item.picture = copy_of_thumbnail(stored);
      tbx_release_resource_memory(stored);
      if (item.picture) items_.push_back(item);
    }
    tbx_set_resource_loading(loading ? 1 : 0);
  }
  if (selection_ > static_cast<int32_t>(items_.size())) selection_ = items_.empty() ? 0 : 1;
  if (selection_ == 0 && !items_.empty()) selection_ = 1;
  SetFirstRow(first_row_);
}

int16_t CSelectionBuddy::Columns() const {
  if (mode_ == kSelectionListView || !area_) return 1;
  return static_cast<int16_t>(std::max(1, (area_->bounds.right - area_->bounds.left) / cell_size_));
}

int32_t CSelectionBuddy::Lines() const {
  const int16_t columns = Columns();
  return (static_cast<int32_t>(items_.size()) + columns - 1) / columns;
}

int16_t CSelectionBuddy::VisibleLines() const {
  if (!area_) return 0;
  return static_cast<int16_t>((area_->bounds.bottom - area_->bounds.top) / cell_size_);
}

void CSelectionBuddy::SetFirstRow(int32_t row) {
  first_row_ = std::clamp<int32_t>(row, 0, std::max<int32_t>(0, Lines() - VisibleLines()));
}

void CSelectionBuddy::GetScrollInfo(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible) const {
  if (minimum) *minimum = 0;
  if (maximum) *maximum = Lines();
  if (value) *value = first_row_;
  if (visible) *visible = VisibleLines();
}

bool CSelectionBuddy::SetViewMode(int16_t mode) {
  if (mode != kSelectionListView && mode != kSelectionThumbnailView) return false;
  if (mode == mode_) return false;
  // The chosen row stays in view: its line in the new layout becomes the first one shown.
  mode_ = mode;
  SetFirstRow(selection_ > 0 ? (selection_ - 1) / Columns() : 0);
  return true;
}

TbxHandle CSelectionBuddy::SelectedPicture() const {
  if (selection_ < 1 || selection_ > static_cast<int32_t>(items_.size())) return nullptr;
  return items_[static_cast<size_t>(selection_ - 1)].picture;
}

ShortRect CSelectionBuddy::ItemRect(const ShortRect& area, int32_t item) const {
  const int16_t columns = Columns();
  const int32_t line = item / columns - first_row_;
  if (item < 0 || item >= static_cast<int32_t>(items_.size()) || line < 0 || line >= VisibleLines()) return ShortRect{};
  const auto top = static_cast<int16_t>(area.top + line * cell_size_);
  if (mode_ == kSelectionListView)
    return ShortRect{top, area.left, static_cast<int16_t>(top + cell_size_), area.right};
  const auto left = static_cast<int16_t>(area.left + (item % columns) * cell_size_);
  return ShortRect{top, left, static_cast<int16_t>(top + cell_size_), static_cast<int16_t>(left + cell_size_)};
}

int32_t CSelectionBuddy::ItemAt(const ShortRect& area, ShortPoint point) const {
  if (!tbx_point_in_rect(point, &area)) return -1;
  const int16_t columns = Columns();
  const int32_t line = (point.v - area.top) / cell_size_ + first_row_;
  const int32_t column = mode_ == kSelectionListView ? 0 : (point.h - area.left) / cell_size_;
  if (column >= columns) return -1;
  const int32_t item = line * columns + column;
  return item < static_cast<int32_t>(items_.size()) ? item : -1;
}

void CSelectionBuddy::DoubleClick() {
  BrslEditArea* view = current_edit_area();
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c || selection_ < 1 || selection_ > static_cast<int32_t>(items_.size())) return;
  const CSelectionListItem& item = items_[static_cast<size_t>(selection_ - 1)];
  FixedPoint offset{0, 0};
  place_library_path(view, offset, item.id);
  // The view's centre against the canvas's: a scrolled or zoomed view gets the path where it
  // shows.
  const ShortRect& shown = view->ViewRect();
  const ShortPoint middle = view->WindowPointToDoc(ShortPoint{static_cast<int16_t>((shown.top + shown.bottom) / 2),
                                                              static_cast<int16_t>((shown.left + shown.right) / 2)});
  const int32_t dh = middle.h - c->width / 2, dv = middle.v - c->height / 2;
  if (dh != 0 || dv != 0) {
    offset = FixedPoint{dh * 0x10000, dv * 0x10000};
    place_library_path(view, offset, item.id);
  }
  report_selection_bounds(false);
  record_place_path(offset, item.name);
}

bool CSelectionBuddy::Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks, uint16_t) {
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
  redraw_bound_controls(kSelectionListControl, true);
  redraw_bound_controls(kSelectionPreviewControl, true);
  TrackDrag(port);
  return true;
}

void CSelectionBuddy::TrackDrag(TbxCGrafPort* port) {
  // The path is dragged while the button stays down; released outside the palette it drops.
  if (!port || !tbx_mouse_still_down()) return;
  TbxWindowRecord* palette_window = nullptr;
  selection_list_target_area(&palette_window, nullptr);
  if (!palette_window) return;
  int16_t height = 0, width = 0;
  GetDragSize(&height, &width);
  ShortRect palette_rect{};
  tbx_window_screen_rect(palette_window, kTbxContentRect, &palette_rect);
  // Outside the palette an outline of the path's size follows the pointer on the screen.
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

void CSelectionBuddy::SelectionChanged() {
  if (selection_ < 1 || selection_ > static_cast<int32_t>(items_.size())) return;
  const CSelectionListItem& item = items_[static_cast<size_t>(selection_ - 1)];
  choose_library_path(item.id);
  std::string text(reinterpret_cast<const char*>(item.name + 1), item.name[0]);
  std::string shown;
  if (!CStringSubstitution::Instance()->SubstituteString(text, shown)) shown = text;
  unsigned char label[256] = {static_cast<unsigned char>(std::min<size_t>(shown.size(), 255))};
  std::memcpy(label + 1, shown.data(), label[0]);
  set_bound_controls_text(kSelectionPreviewControl, label, false);
  redraw_bound_controls(kSelectionPreviewControl, false);
}

bool CSelectionBuddy::GetDragSize(int16_t* height, int16_t* width) {
  BrslEditArea* view = current_edit_area();
  if (!view || !height || !width || selection_ < 1 || selection_ > static_cast<int32_t>(items_.size())) return false;
  LongRect bounds{};
  if (!stored_path_bounds(items_[static_cast<size_t>(selection_ - 1)].id, bounds)) return false;
  drag_left_ = bounds.left;
  drag_top_ = bounds.top;
  const int32_t zoom = view->Zoom();
  drag_height_ = static_cast<int16_t>(rounded_units(rounded_units(bounds.bottom - bounds.top) * zoom));
  drag_width_ = static_cast<int16_t>(rounded_units(rounded_units(bounds.right - bounds.left) * zoom));
  *height = drag_height_;
  *width = drag_width_;
  return true;
}

void CSelectionBuddy::DropAt(ShortPoint screen) {
  if (!current_canvas || selection_ < 1 || selection_ > static_cast<int32_t>(items_.size())) return;
  const CSelectionListItem& item = items_[static_cast<size_t>(selection_ - 1)];
  LongRect bounds{};
  if (!stored_path_bounds(item.id, bounds)) return;
  TbxWindowRecord* window = nullptr;
  if (tbx_window_at_point(screen, &window) != kTbxInContent || !window) return;
  BrslEditArea* view = edit_area_for_window(window);
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c) return;
  if (c != current_canvas) set_current_document(c);
  ShortRect content{};
  tbx_window_screen_rect(window, kTbxContentRect, &content);
  // The outline was centred on the pointer: the path's top-left lands half its size up and left.
  const int16_t half_height = static_cast<int16_t>(std::max<int16_t>(drag_height_, 0) / 2);
  const int16_t half_width = static_cast<int16_t>(std::max<int16_t>(drag_width_, 0) / 2);
  const ShortPoint local{static_cast<int16_t>(screen.v - content.top - half_height),
                         static_cast<int16_t>(screen.h - content.left - half_width)};
  const FixedPoint at = view->WindowPointToDocFixed(local);
  const FixedPoint offset{at.x - bounds.left, at.y - bounds.top};
  place_library_path(view, offset, item.id);
  report_selection_bounds(false);
  record_place_path(offset, item.name);
}

void CSelectionBuddy::Draw(TbxCGrafPort* port, const ShortRect& area) {
  if (!port) return;
  paint_rect_packed(port, &area, 0x00FFFFFF);
  for (int32_t i = 0; i < static_cast<int32_t>(items_.size()); ++i) {
    const ShortRect cell = ItemRect(area, i);
    if (tbx_empty_rect(cell)) continue;
    const CSelectionListItem& item = items_[static_cast<size_t>(i)];
    if (i + 1 == selection_) paint_rect_packed(port, &cell, kChosenRow);
    const int16_t rows = small_pixmap_rows(item.picture), columns = small_pixmap_columns(item.picture);
    const auto top = static_cast<int16_t>(cell.top + (cell_size_ - rows) / 2);
    const auto left = static_cast<int16_t>(cell.left + (cell_size_ - columns) / 2);
    tbx_set_current_port(port);
    draw_selection_thumbnail(item.picture, ShortRect{top, left, static_cast<int16_t>(top + rows), static_cast<int16_t>(left + columns)});
    if (mode_ != kSelectionListView) continue;
    const ShortRect label{cell.top, static_cast<int16_t>(cell.left + cell_size_ + kNameGap), cell.bottom, cell.right};
    draw_ui_label_colored(item.name, &label, 0, kLabelAlignLeft, 0);
  }
}

bool CSelectionBuddy::GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) {
  if (!point || !text) return false;
  const int32_t item = ItemAt(area, *point);
  if (item < 0) return false;
  const unsigned char* name = items_[static_cast<size_t>(item)].name;
  std::memcpy(text, name, static_cast<size_t>(name[0]) + 1);
  return true;
}
