#include "palettes/CDropDownListControl.h"

#include <algorithm>
#include <cstring>

#include "app/files/resource_files.h"
#include "app/graphics/interface_drawing.h"
#include "app/text/pstring_helpers.h"
#include "content/contents_manager.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/pixmaps.h"
#include "app/graphics/port_scopes.h"
#include "commands/custom/custom_palettes.h"
#include "content/workspace_manager.h"
#include "palettes/NativePicture.h"
#include "palettes/small_pixmap.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "TbxCGrafPort.h"
#include "win32_user.h"

namespace {

// How far the pointer moves, held down on the closed control, before it drags the cell out.
constexpr int16_t kCellDragSlop = 16;
constexpr uint32_t kSettingsType = 0x44445353;  // 'DDSS'
constexpr int32_t kStoredLayoutBytes = 12;
constexpr PackedRgb kHighlight = 0x00C8D8F0;
constexpr PackedRgb kBackground = 0x00FFFFFF;
constexpr PackedRgb kFrame = 0x00808080;
constexpr int16_t kIconInset = 2;
constexpr int16_t kLabelGap = 4;

TbxHandle duplicate(TbxHandle h) {
  if (!h) return nullptr;
  const int32_t size = tbx_get_handle_size(h);
  TbxHandle copy = tbx_alloc_handle(size);
  if (copy) tbx_copy_memory(*h, *copy, size);
  return copy;
}

}  // namespace

CListItem::CListItem(TbxHandle picture, const unsigned char* item_name) : icon(picture) {
  if (item_name) std::memcpy(name, item_name, static_cast<size_t>(item_name[0]) + 1);
}

void draw_cell_picture(TbxHandle picture, const ShortRect& rect, int16_t scaling) {
  const int16_t rows = small_pixmap_rows(picture), columns = small_pixmap_columns(picture);
  if (rows <= 0 || columns <= 0) return;
  int16_t height = rows, width = columns;
  if (scaling == 1) {
    height = static_cast<int16_t>(rows * 2);
    width = static_cast<int16_t>(columns * 2);
  } else if (scaling == 2) {
    height = static_cast<int16_t>(rect.bottom - rect.top);
    width = static_cast<int16_t>(rect.right - rect.left);
  }
  const auto top = static_cast<int16_t>((rect.top + rect.bottom - height) / 2);
  const auto left = static_cast<int16_t>((rect.left + rect.right - width) / 2);
  const ShortRect to{top, left, static_cast<int16_t>(top + height), static_cast<int16_t>(left + width)};
  TbxRgnHandle saved = tbx_new_region();
  tbx_get_clip_region(saved);
  ShortRect limit = rect;
  ShortRect kept{};
  tbx_region_bounds(saved, &kept);
  if (tbx_intersect_rect(&rect, &kept, &limit)) {
    tbx_clip_rect(&limit);
    draw_small_pixmap(picture, to);
  }
  tbx_set_clip_region(saved);
  tbx_free_region(saved);
}

CDropDownListControl::CellInfo::~CellInfo() {
  if (icon) tbx_free_handle(icon);
  if (picture) tbx_free_handle(picture);
  icon = picture = nullptr;
  delete native_picture;
  native_picture = nullptr;
}

void CDropDownListControl::CellInfo::SetLabel(const char*) {}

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
  CDropDownListControl::SetDefaultMetrics();
  if (rows) open_rows = rows;
  CDropDownListControl::ComputeLayout();
}

CDropDownListControl::CDropDownListControl(const ShortRect& area, void* owning_view, TbxMenuHandle menu, int16_t rows)
    : owner(owning_view), popup_menu(menu), bounds(area) {
  CDropDownListControl::SetDefaultMetrics();
  if (rows) open_rows = rows;
  CDropDownListControl::ComputeLayout();
}

CDropDownListControl::~CDropDownListControl() {
  DeleteCells();
  delete open_list;
}

void CDropDownListControl::DeleteCells() {
  for (CellInfo* c : cells) delete c;
  cells.clear();
}

void CDropDownListControl::Draw(bool) {
  if (draw_port) DrawInPalette(draw_port, bounds, bounds, false);
}

void CDropDownListControl::Click(ShortPoint top_left, ShortPoint bottom_right, const TbxEventRecord* event) {
  screen_rect = ShortRect{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  if (!event || cells.empty()) return;
  // Dragged out of its slop square, the selected cell goes onto a custom palette: the one under
  // the drop, or a new one there. Any drag ends the click.
  ShortPoint offset{};
  const int16_t drag = drag_rect_outline_at(&screen_rect, event->where, kCellDragSlop, &offset, nullptr);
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
  EnsureOpenList();
  // The open list: one item per cell, the selected one under the mouse.
  TbxMenuHandle menu = tbx_create_menu(kOpenListMenuId, reinterpret_cast<const unsigned char*>("\0"));
  if (!menu) return;
  for (size_t i = 0; i < cells.size(); ++i) {
    const unsigned char* text = GetCellLabel(static_cast<int32_t>(i));
    tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x01x"));
    tbx_set_menu_item_text(menu, static_cast<int16_t>(i + 1), text && text[0] ? text : reinterpret_cast<const unsigned char*>("\x01 "));
  }
  tbx_install_menu(menu, -1);
  const int16_t under = static_cast<int16_t>(selected_index >= 0 ? selected_index + 1 : 1);
  const int32_t chosen = tbx_track_popup_menu(menu, bottom_right.v, top_left.h, under);
  tbx_uninstall_menu(kOpenListMenuId);
  tbx_free_menu(menu);
  const int16_t item = static_cast<int16_t>(chosen & 0xFFFF);
  if (item < 1 || SetSelection(item - 1) == 0) return;
  ApplySelection();
}

void CDropDownListControl::DrawInPalette(TbxCGrafPort* port, const ShortRect& rect, const ShortRect&, bool) {
  if (!port) return;
  PortScope scope(port);
  TbxCGrafPort* saved = draw_port;
  draw_port = port;
  const ShortRect inner{static_cast<int16_t>(rect.top + 1), static_cast<int16_t>(rect.left + 1),
                        static_cast<int16_t>(rect.bottom - 1), static_cast<int16_t>(rect.right - 1)};
  if (selected_index >= 0 && selected_index < cell_count) {
    const int16_t columns = std::max<int16_t>(layout.columns, 1);
    DrawCell(false, inner, ShortPoint{static_cast<int16_t>(selected_index / columns),
                                      static_cast<int16_t>(selected_index % columns)});
  } else {
    set_fore_color_packed(kBackground);
    tbx_fill_rect(&inner);
  }
  set_fore_color_packed(kFrame);
  tbx_frame_rect(&rect);
  set_fore_color_packed(0);
  draw_port = saved;
}

void CDropDownListControl::DrawInWindow(TbxCGrafPort* port, const ShortRect& rect, const ShortRect& clip) {
  DrawInPalette(port, rect, clip, false);
}

void CDropDownListControl::ApplySelection() {}

void CDropDownListControl::DrawCell(bool highlighted, const ShortRect& r, ShortPoint cell) {
  const int32_t index = int32_t{cell.v} * std::max<int16_t>(layout.columns, 1) + cell.h;
  set_fore_color_packed(highlighted ? kHighlight : kBackground);
  tbx_fill_rect(&r);
  set_fore_color_packed(0);
  if (index < 0 || index >= static_cast<int32_t>(cells.size()) || !cells[index]) return;
  if (display_mode == kDropDownGridMode) {
    DrawGridCell(highlighted, r, cell);
    return;
  }
  CellInfo* c = cells[index];
  const int16_t height = static_cast<int16_t>(r.bottom - r.top);
  const int16_t side = static_cast<int16_t>(std::max(0, height - 5));
  const ShortRect icon{static_cast<int16_t>(r.top + kIconInset), static_cast<int16_t>(r.left + kIconInset),
                       static_cast<int16_t>(r.top + kIconInset + side), static_cast<int16_t>(r.left + kIconInset + side)};
  draw_small_pixmap(c->icon, icon);
  if (display_mode != kDropDownListMode) return;
  const unsigned char* text = GetCellLabel(index);
  if (!text || !text[0]) return;
  tbx_move_pen_to(static_cast<int16_t>(icon.right + kLabelGap), static_cast<int16_t>(r.top + height / 2 + 4));
  tbx_draw_pstr(text);
}

void CDropDownListControl::DrawGridCell(bool, const ShortRect& r, ShortPoint cell) {
  const int32_t index = int32_t{cell.v} * std::max<int16_t>(layout.columns, 1) + cell.h;
  if (index < 0 || index >= static_cast<int32_t>(cells.size()) || !cells[index]) return;
  CellInfo* c = cells[index];
  if (!c->picture) PrepareCellPicture(c, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
  draw_small_pixmap(c->picture, r);
}

void CDropDownListControl::PrepareCellPicture(CellInfo* cell, int16_t, int16_t) {
  if (!cell) return;
  if (cell->picture) tbx_free_handle(cell->picture);
  cell->picture = duplicate(cell->icon);
}

void CDropDownListControl::FillList() {}

void CDropDownListControl::ApplyWorkspaceArrangement() {
  CWorkspaceManager::Instance()->OrderSelectorCells(WorkspaceKind(), WorkspaceKey(), cells);
  cell_count = static_cast<int32_t>(cells.size());
  if (selected_index < 0 || selected_index >= cell_count) selected_index = cell_count > 0 ? 0 : selected_index;
}

Vantyr::Brisal::Commands::CCommand* CDropDownListControl::MakeCommand(int32_t) { return nullptr; }

const std::string& CDropDownListControl::WorkspaceKind() {
  static const std::string kind;
  return kind;
}

void CDropDownListControl::SetDefaultMetrics() {
  metrics = Metrics{};
  open_rows = metrics.list_rows;
}

void CDropDownListControl::LayOutList(int16_t cell_width, int16_t cell_height, int16_t rows, int16_t columns) {
  layout.cell_width = cell_width;
  layout.cell_height = cell_height;
  layout.columns = std::max<int16_t>(columns, 1);
  layout.rows = rows;
  layout.list_area = ShortRect{4, 4, static_cast<int16_t>(4 + rows * cell_height + 4),
                               static_cast<int16_t>(4 + layout.columns * cell_width + 4)};
  const int16_t bar = static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL));
  layout.scroll_bar = ShortRect{layout.list_area.top, layout.list_area.right, layout.list_area.bottom,
                                static_cast<int16_t>(layout.list_area.right + bar)};
  layout.cell_count = static_cast<int32_t>(cells.size());
}

void CDropDownListControl::ComputeLayout() {
  LayOutList(metrics.list_cell_width, metrics.list_cell_height, open_rows, metrics.list_columns);
  RestoreLayout();
}

bool CDropDownListControl::RestoreLayout() {
  if (settings_id == 1) return false;
  const int16_t file = preference_resource_file();
  StoredLayout record;
  uint8_t bytes[kStoredLayoutBytes] = {};
  if (file == kNoResourceFile || !read_resource_from_file(file, kStoredLayoutBytes, bytes, kSettingsType, settings_id, nullptr))
    return false;
  std::memcpy(&record.mode, bytes, 4);
  std::memcpy(&record.view, bytes + 4, 8);
  return ApplyLayout(record);
}

bool CDropDownListControl::ApplyLayout(const StoredLayout& record) {
  if (record.mode < 1 || record.mode > 3) return false;
  const ShortRect& view = record.view;
  const auto bar = static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL));
  const bool list = record.mode == kDropDownListMode;
  display_mode = static_cast<int16_t>(record.mode);
  layout.list_area = view;
  layout.mode_button = ShortRect{view.top, static_cast<int16_t>(view.right + bar + 2), static_cast<int16_t>(view.top + 11),
                                 static_cast<int16_t>(view.right + bar + 13)};
  layout.grow_box = ShortRect{static_cast<int16_t>(view.bottom - 10), static_cast<int16_t>(view.right + bar + 3),
                              static_cast<int16_t>(view.bottom + 5), static_cast<int16_t>(view.right + bar + 18)};
  layout.cell_width = list ? metrics.list_cell_width : metrics.grid_cell_width;
  layout.cell_height = list ? metrics.list_cell_height : metrics.grid_cell_height;
  layout.rows = list ? open_rows : metrics.grid_rows;
  layout.columns = std::max<int16_t>(list ? metrics.list_columns : metrics.grid_columns, 1);
  layout.scroll_bar = ShortRect{view.top, view.right, view.bottom, static_cast<int16_t>(view.right + bar)};
  StoreLayout();
  return true;
}

void CDropDownListControl::StoreLayout() const {
  if (settings_id == 1) return;
  const int16_t file = preference_resource_file();
  if (file == kNoResourceFile) return;
  uint8_t bytes[kStoredLayoutBytes] = {};
  const int32_t mode = display_mode;
  std::memcpy(bytes, &mode, 4);
  std::memcpy(bytes + 4, &layout.list_area, 8);
  int16_t id = settings_id;
  store_block_as_resource(file, kStoredLayoutBytes, bytes, kSettingsType, &id,
                          reinterpret_cast<const unsigned char*>("\x04" "DDSS"), true);
  tbx_flush_resource_file(file);
}

int32_t CDropDownListControl::FindCellByName(const unsigned char* name) const {
  if (!name) return -1;
  for (int32_t i = 0; i < cell_count && i < static_cast<int32_t>(cells.size()); ++i)
    if (cells[i] && cells[i]->name[0] == name[0] && std::memcmp(cells[i]->name + 1, name + 1, name[0]) == 0) return i;
  return -1;
}

CDropDownListControl::CellInfo* CDropDownListControl::GetCell(int32_t index) const {
  if (index < 0 || index >= cell_count || index >= static_cast<int32_t>(cells.size())) return nullptr;
  return cells[index];
}

TbxHandle CDropDownListControl::GetCellHandle(int32_t index) const {
  const CellInfo* cell = GetCell(index);
  return cell ? cell->icon : nullptr;
}

void CDropDownListControl::SetCellLabelByName(const char* name, const char* label) {
  if (!name || !label) return;
  unsigned char wanted[256] = {};
  pstr_from_bytes(name, wanted);
  const int32_t index = FindCellByName(wanted);
  if (index >= 0) pstr_from_bytes(label, cells[index]->label);
}

CDropDownListControl::OpenList* CDropDownListControl::EnsureOpenList() {
  if (open_list) return open_list;
  open_list = new OpenList();
  const int16_t mode = display_mode;
  display_mode = 0;  // so that the stored mode is laid out now
  if (SetDisplayMode(mode) == 0) display_mode = mode;
  return open_list;
}

int16_t CDropDownListControl::SetDisplayMode(int16_t mode) {
  if (mode == 0) mode = display_mode;
  if (mode == display_mode) return mode;
  if (!open_list) {
    display_mode = mode;
    return mode;
  }
  if (mode != kDropDownListMode && mode != kDropDownGridMode) return 0;
  if (cells.empty()) return display_mode;
  const bool grid = mode == kDropDownGridMode;
  const int16_t w = grid ? metrics.grid_cell_width : metrics.list_cell_width;
  const int16_t h = grid ? metrics.grid_cell_height : metrics.list_cell_height;
  const int16_t columns = grid ? metrics.grid_columns : metrics.list_columns;
  const int16_t rows = grid ? metrics.grid_rows : open_rows;
  LayOutList(w, h, rows, columns);
  OpenList& l = *open_list;
  l.columns = layout.columns;
  l.row_count = (static_cast<int32_t>(cells.size()) + layout.columns - 1) / layout.columns;
  l.cell_size = ShortPoint{h, w};
  l.view_width = static_cast<int16_t>(layout.columns * w);
  l.view_height = static_cast<int16_t>(rows * h);
  l.window_width = static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL) + l.view_width + 22);
  l.window_height = static_cast<int16_t>(l.view_height + 9);
  display_mode = mode;
  return mode;
}

std::string CDropDownListControl::WorkspaceKey() { return std::string(); }

int32_t CDropDownListControl::SetSelection(int32_t index) {
  if (index < 0 || index >= cell_count) return 0;
  selected_index = index;
  return 1;
}

int32_t CDropDownListControl::SelectCellByName(const unsigned char* name) {
  const int32_t index = FindCellByName(name);
  if (index < 0) return 0;
  selected_index = index;
  return 1;
}

int32_t CDropDownListControl::FindCellByLabel(const unsigned char* label) {
  if (!label) return -1;
  for (int32_t i = 0; i < cell_count; ++i) {
    const unsigned char* l = GetCellLabel(i);
    if (l && l[0] == label[0] && std::memcmp(l + 1, label + 1, label[0]) == 0) return i;
  }
  return -1;
}

const unsigned char* CDropDownListControl::GetCellName(int32_t index) const {
  static const unsigned char kEmpty[1] = {0};
  if (index < 0 || index >= static_cast<int32_t>(cells.size()) || !cells[index]) return kEmpty;
  return cells[index]->name;
}

const unsigned char* CDropDownListControl::GetCellLabel(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(cells.size()) || !cells[index]) return nullptr;
  return cells[index]->label[0] ? cells[index]->label : cells[index]->name;
}

NativePicture* CDropDownListControl::GetCellPicture(int32_t index) const {
  if (index < 0 || index >= cell_count || index >= static_cast<int32_t>(cells.size()) || !cells[index]) return nullptr;
  return NativePicture::ConstructCopy(cells[index]->native_picture);
}
