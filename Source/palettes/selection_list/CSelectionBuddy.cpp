/*
 * Fills a list with the open library's paths and puts the chosen one into a document on a
 * double-click or a drop. LoadItems pairs a path with the thumbnail stored under the same id, and
 * the workspace may then reorder or drop rows. From there the chosen row's id is what leads back
 * to the stored path, for its bounds as for its placing. DoubleClick and DropAt keep one order:
 * record_path_body must succeed before the document is touched, and record_place_path comes last,
 * with the offset that was finally used.
 */
#include "palettes/selection_list/CSelectionBuddy.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/graphics/interface_drawing.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace_manager.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "palettes/drop_outline.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "selection/library/library_paths.h"
#include "selection/library/library_records.h"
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

// The current resource file for the scope, the one before restored.
class LibraryFileCurrent {
 public:
  // The initialiser notes the current file before the body switches to the library's, so the
  // destructor can put it back on whichever return leaves the scope.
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
  // A path without width or height counts as a failure, so neither a drag nor a drop starts from
  // an empty box.
  return bounds.right > bounds.left && bounds.bottom > bounds.top;
}

// Rounds 16.16 to the nearest whole unit, halves upwards: 0x18000 (1.5) gives 2, and -0x18000
// (-1.5) gives -1.
int32_t rounded_units(int32_t fixed) { return (fixed + 0x8000) >> 16; }

// The stored thumbnail block is laid out as a small picture: its bounds, then its pixels.
TbxHandle copy_of_thumbnail(TbxHandle stored) {
  const int32_t size = tbx_get_handle_size(stored);
  if (size < static_cast<int32_t>(sizeof(ShortRect))) return nullptr;
  ShortRect bounds{};
  std::memcpy(&bounds, *stored, sizeof bounds);
  const int32_t rows = bounds.bottom - bounds.top, columns = bounds.right - bounds.left;
  // The bounds come from the file, so they are checked before they size a copy. A 30 by 30 picture
  // needs 8 + 30 * 30 * 4 = 3608 bytes; a shorter block is refused, since the copy below would
  // read past its end. The 256 limit keeps the product small.
  if (rows <= 0 || columns <= 0 || rows > 256 || columns > 256 ||
      size < static_cast<int32_t>(sizeof(ShortRect)) + rows * columns * 4)
    return nullptr;
  TbxHandle picture = new_small_pixmap(static_cast<int16_t>(rows), static_cast<int16_t>(columns));
  if (!picture) return nullptr;
  std::memcpy(small_pixmap_pixels(picture), *stored + sizeof(ShortRect), static_cast<size_t>(rows * columns) * 4);
  return picture;
}

}  // namespace

CSelectionBuddy::CSelectionBuddy(quickdraw_rect_object* area, bool workspace_order)
    : CListBuddy(area, kSelectionListControl, kSelectionPreviewControl, workspace_order), use_workspace_(workspace_order) {
  mode_resource_id = 2;
  selection_ = 1;
}

CSelectionBuddy::~CSelectionBuddy() = default;

// The item owns its picture, so deleting a hidden row in ArrangeByWorkspace frees the thumbnail
// too.
CSelectionListItem::~CSelectionListItem() {
  if (icon) tbx_free_handle(icon);
}

const CSelectionListItem* CSelectionBuddy::Item(int32_t index) const {
  if (index < 0 || index >= ItemCount()) return nullptr;
  // The cast holds because LoadItems puts nothing but CSelectionListItem objects into the list.
  return static_cast<const CSelectionListItem*>(items[static_cast<size_t>(index)]);
}

void CSelectionBuddy::LoadItems() {
  DeleteItems();
  const int16_t ref = selection_library_res_file();
  if (ref != -1) {
    LibraryFileCurrent current(ref);
    const bool loading = tbx_resource_loading();
    const int16_t count = tbx_count_current_file_resources(kPathResourceType);
    for (int16_t i = 1; i <= count; ++i) {
      // With loading off, the look-up yields the path's handle without reading its data, as only
      // its id and name are needed here. Loading goes on again before the thumbnail is fetched,
      // because its pixels are copied at once. The setting found on entry returns after the loop.
      tbx_set_resource_loading(0);
      TbxHandle path = tbx_find_resource_by_index_in_current_file(kPathResourceType, i);
      tbx_set_resource_loading(1);
      if (!path) continue;
      int16_t id = 0;
      unsigned char name[256] = {};
      tbx_read_resource_info(path, &id, nullptr, name);
      TbxHandle stored = tbx_find_resource_in_current_file(kThumbnailResourceType, id);
      if (!stored) continue;
      TbxHandle picture = copy_of_thumbnail(stored);
      tbx_release_resource_memory(stored);
      if (picture) items.push_back(new CSelectionListItem(picture, name, id));
    }
    tbx_set_resource_loading(loading ? 1 : 0);
  }
  // Arranging comes before the base class's LoadItems, which therefore runs on the final order
  // with the hidden rows already gone.
  if (use_workspace_) ArrangeByWorkspace();
  CListBuddy::LoadItems();
}

void CSelectionBuddy::ArrangeByWorkspace() {
  CWSMElement* portfolio = CWorkspaceManager::Instance()->GetRootElement()->Find(GetWorkspaceKey(), "");
  if (!portfolio || items.empty()) return;
  std::vector<CListItem*> arranged;
  // Marks the rows an element has claimed. Two paths of the same name are thus matched to two
  // elements in turn, instead of both elements finding the first. With rows A, B, C and the
  // elements C (visible) and A (hidden), the result is C, B.
  std::vector<bool> placed(items.size(), false);
  for (uint32_t i = 0; i < portfolio->GetChildCountRaw(); ++i) {
    const CWSMElement* element = portfolio->GetChildRaw(i);
    const std::string key = element->GetKey();
    for (size_t j = 0; j < items.size(); ++j) {
      const unsigned char* name = items[j]->name;
      // The name is length-prefixed: its first byte is the count and the text starts one byte
      // later.
      if (placed[j] || key != std::string(reinterpret_cast<const char*>(name) + 1, name[0])) continue;
      placed[j] = true;
      if (element->IsVisible())
        arranged.push_back(items[j]);
      else
        delete items[j];
      break;
    }
  }
  for (size_t j = 0; j < items.size(); ++j)
    if (!placed[j]) arranged.push_back(items[j]);
  items.swap(arranged);
}

void CSelectionBuddy::DoubleClick() {
  BrslEditArea* view = current_edit_area();
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c || !HasSelection()) return;
  const CSelectionListItem& item = *Item(SelectedIndex());
  // A recording gets the path's data first, so that playing it back needs no library of its own.
  if (!record_path_body(item.name)) return;
  // The path first goes in at its stored position; a second placing follows only if the view's
  // middle is off the canvas's middle.
  FixedPoint offset{0, 0};
  place_library_path(view, offset, item.id);
  // The view's centre against the canvas's: a scrolled or zoomed view gets the path where it
  // shows.
  const ShortRect& shown = view->ViewRect();
  const ShortPoint middle = view->WindowPointToDoc(ShortPoint{static_cast<int16_t>((shown.top + shown.bottom) / 2),
                                                              static_cast<int16_t>((shown.left + shown.right) / 2)});
  // Whole document units, turned into 16.16 for the offset. On a canvas 800 wide with the view's
  // middle at 500, dh is 100 and the offset's first part 100 * 0x10000.
  const int32_t dh = middle.h - c->width / 2, dv = middle.v - c->height / 2;
  if (dh != 0 || dv != 0) {
    offset = FixedPoint{dh * 0x10000, dv * 0x10000};
    place_library_path(view, offset, item.id);
  }
  show_loaded_selection(view);
  report_selection_bounds(false);
  record_place_path(offset, item.name);
}

TbxWindowRecord* CSelectionBuddy::PaletteWindow() const {
  // Stays null if the call below finds no window to report.
  TbxWindowRecord* window = nullptr;
  selection_list_target_area(&window, nullptr);
  return window;
}

void CSelectionBuddy::SelectionChanged() {
  if (!HasSelection()) return;
  const CSelectionListItem& item = *Item(SelectedIndex());
  choose_library_path(item.id);
  ShowChosenName(item.name);
}

bool CSelectionBuddy::GetDragSize(int16_t* height, int16_t* width) {
  BrslEditArea* view = current_edit_area();
  if (!view || !height || !width || !HasSelection()) return false;
  LongRect bounds{};
  if (!stored_path_bounds(Item(SelectedIndex())->id, bounds)) return false;
  drag_left_ = bounds.left;
  drag_top_ = bounds.top;
  const int32_t zoom = view->Zoom();
  // The size is rounded to whole units before the zoom and to whole pixels after it: a height of
  // 100.5 units becomes 101, and at a zoom of 0x8000 (one half) 50.5, so 51.
  drag_height_ = static_cast<int16_t>(rounded_units(rounded_units(bounds.bottom - bounds.top) * zoom));
  drag_width_ = static_cast<int16_t>(rounded_units(rounded_units(bounds.right - bounds.left) * zoom));
  *height = drag_height_;
  *width = drag_width_;
  return true;
}

void CSelectionBuddy::DropAt(ShortPoint screen) {
  if (!current_canvas || !HasSelection()) return;
  const CSelectionListItem& item = *Item(SelectedIndex());
  LongRect bounds{};
  if (!stored_path_bounds(item.id, bounds)) return;
  if (!record_path_body(item.name)) return;
  ShortPoint local{};
  BrslEditArea* view = DropTarget(screen, &local);
  if (!view) return;
  const FixedPoint at = view->WindowPointToDocFixed(local);
  // The offset is relative to where the path is stored: subtracting its left and top edges brings
  // its top-left corner to the point DropTarget gave, wherever in its own document the path once
  // lay.
  const FixedPoint offset{at.x - bounds.left, at.y - bounds.top};
  place_library_path(view, offset, item.id);
  show_loaded_selection(view);
  report_selection_bounds(false);
  record_place_path(offset, item.name);
}
