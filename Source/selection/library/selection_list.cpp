/*
 * Connects the Selection List palette to the selection library: it finds the list's buddy object,
 * passes reload, view, scroll and preview requests to shared list code, and records the chosen
 * path. It also stores a canvas's marked friskets as a named path. The buddy is looked up afresh
 * for each request, so no pointer to it is kept here. Storing asks for a name, removes a path of
 * that name if the user agrees, adds the new one with its thumbnail, then reloads the list.
 */
#include "selection/library/selection_list.h"

#include <algorithm>
#include <cstring>

#include "palettes/hidden_palettes.h"
#include "palettes/list_scroll_clicks.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "app/files/volumes.h"
#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "commands/scroll_extents_procs.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_windows.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/selection_list/CSelectionBuddy.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_list_image.h"
#include "selection/library/path_images.h"
#include "selection/library/selection_library.h"
#include "app/text/string_lists.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_memory.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {


const unsigned char kListName[] = "\x0E" "Selection List";

quickdraw_rect_object* selection_list_object() { return find_list_area(kSelectionListPalette, kListName); }

// Adapts the list's values to the form of a scroll procedure: the minimum is dropped, and the view
// size is the visible size.
void list_scroll_values(palette_obj*, int32_t* view_size, int32_t* content_size, int32_t* value,
                        int32_t* visible_size) {
  int32_t minimum = 0;
  selection_list_scroll_info(&minimum, content_size, value, visible_size);
  *view_size = *visible_size;
}

int32_t preview_draw(quickdraw_rect_object* area) { return draw_selection_list_preview(area); }

}  // namespace

// Null when the list's area is not found, and also when its buddy is of some other type; the
// callers here pass that null on to the shared list code.
CSelectionBuddy* find_selection_list_buddy() {
  quickdraw_rect_object* object = selection_list_object();
  return object ? dynamic_cast<CSelectionBuddy*>(object->buddy) : nullptr;
}

void refresh_selection_list() { reload_list(find_selection_list_buddy(), kSelectionListControl); }

void set_selection_list_view(int16_t view) { set_list_view(find_selection_list_buddy(), view, kSelectionListControl); }

void selection_list_scroll_info(int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* visible) {
  list_scroll_info(find_selection_list_buddy(), minimum, maximum, value, visible);
}

int32_t selection_list_scroll_click(scroll_bar_object*, const TbxEventRecord* event) {
  return list_scroll_click(find_selection_list_buddy(), kSelectionListPalette, event, kSelectionListControl);
}

int32_t draw_selection_list_preview(quickdraw_rect_object* area) {
  return area ? draw_chosen_list_picture(find_selection_list_buddy(), area->content_rect) : 0;
}

bool selection_list_target_area(TbxWindowRecord** window, ShortRect* rect) {
  PaletteRecord* palette = palette_at_index(kSelectionListPalette);
  quickdraw_rect_object* object = selection_list_object();
  // Both outputs are cleared first, so a caller finds a null window and an empty rectangle when
  // the palette or the list is missing. Either pointer may be null.
  if (window) *window = nullptr;
  if (rect) *rect = ShortRect{};
  if (!palette || !palette->window || !object) return false;
  ShortRect shown{};
  // Only the part inside the window counts: an object from 0 to 200 in a port 120 high gives 0 to
  // 120. If nothing is left the result is false, though the window is still handed back.
  tbx_intersect_rect(&object->bounds, &palette->window->port.portRect, &shown);
  if (window) *window = palette->window;
  if (rect) *rect = shown;
  return !tbx_empty_rect(shown);
}

void choose_library_path(int16_t id) {
  const int16_t ref = selection_library_res_file();
  if (ref == -1) return;
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(ref);
  const bool loading = tbx_resource_loading();
  // The name is all that is wanted, so the path's data is not loaded. An id the library lacks
  // leaves the former choice in place.
  tbx_set_resource_loading(0);
  TbxHandle path = tbx_find_resource_in_current_file(kPathResourceType, id);
  tbx_set_resource_loading(loading ? 1 : 0);
  if (path) {
    unsigned char name[256] = {};
    tbx_read_resource_info(path, nullptr, nullptr, name);
    current_path_id = id;
    // One byte goes to the length, leaving 63 characters: a name of 80 is cut to 63, one of 10 is
    // kept whole.
    const size_t length = std::min<size_t>(name[0], sizeof current_path_name - 1);
    current_path_name[0] = static_cast<unsigned char>(length);
    std::memcpy(current_path_name + 1, name + 1, length);
  }
  tbx_select_resource_file(saved);
}

// The sort in path_images.cpp orders a scan line's crossings with this. Equal values give false,
// so neither counts as after the other.
bool crossing_is_greater(int32_t a, int32_t b) { return a > b; }

bool open_selection_list_palette() { return open_hidden_palette(kSelectionListPalette, kSelectionListPaletteResource); }

void close_selection_list_palette() { close_numbered_palette(kSelectionListPalette); }

void register_selection_list_areas() {
  register_scroll_procedures(kSelectionListControl, list_scroll_values, selection_list_scroll_click);
  register_area_procedures(kSelectionPreviewControl, nullptr, preview_draw);
}

namespace {

constexpr int16_t kStorePathDialog = 24;
constexpr int16_t kStoreOkItem = 1;
constexpr int16_t kStoreCancelItem = 2;
constexpr int16_t kStoreNameItem = 3;
constexpr int16_t kReplacePathAlert = 25;
constexpr int16_t kPathNameTooLongAlert = 335;
constexpr int16_t kLongestPathName = 31;
constexpr int16_t kDefaultPathNameList = 1;
constexpr int16_t kDefaultPathNameItem = 6;
constexpr int16_t kDeclined = 2;
constexpr int16_t kDimmed = 255;

// The first top-level frisket that is marked and named: its name starts the dialog and takes
// the name typed.
Frisket* first_marked_named(canvas* c) {
  if (!c || list_head_empty(c->frisket_list)) return nullptr;
  for (ListNode* at = c->frisket_list.next; at != &c->frisket_list; at = at->next) {
    Frisket* f = Frisket::from_link(at);
    if ((f->flags & kFrisketMarked) && f->name[0]) return f;
  }
  return nullptr;
}

// The name typed in dialog 24 (false: cancelled or no dialog).
bool ask_path_name(Frisket* named, unsigned char* name) {
  TbxDialogPtr d = new_dialog_centered(kStorePathDialog, nullptr, kTbxInFront);
  if (!d) return false;
  OwnedDialog owner(d);
  ModalMenusScope modal;
  unsigned char start[256] = {};
  if (named) std::memcpy(start, named->name, static_cast<size_t>(named->name[0]) + 1);
  else get_indexed_pstring(start, kDefaultPathNameList, kDefaultPathNameItem);
  tbx_set_item_text(dialog_item_handle(d, kStoreNameItem), start);
  tbx_select_item_text(d, kStoreNameItem, 0, 32767);
  set_cursor_by_id(-1, 0);
  draw_default_button_ring(d);
  tbx_show_window(d);
  auto* ok_button = static_cast<TbxControlHandle>(dialog_item_handle(d, kStoreOkItem));
  for (;;) {
    unsigned char typed[256] = {};
    tbx_get_item_text(dialog_item_handle(d, kStoreNameItem), typed);
    // OK is dimmed while the field is empty; each pass of the loop reads the text again to keep
    // this up to date.
    if (ok_button) tbx_set_control_highlight(ok_button, typed[0] ? 0 : kDimmed);
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kStoreCancelItem) return false;
    if (item != kStoreOkItem) continue;
    // The step just run may have changed the text, so it is read again before it is judged. An
    // empty name or one over 31 characters keeps the dialog up.
    tbx_get_item_text(dialog_item_handle(d, kStoreNameItem), typed);
    if (!typed[0]) continue;
    if (typed[0] > kLongestPathName) {
      error_alert(kPathNameTooLongAlert);
      continue;
    }
    std::memcpy(name, typed, static_cast<size_t>(typed[0]) + 1);
    // The marked frisket is renamed as well, so that it and the stored path carry the same name.
    if (named) std::memcpy(named->name, typed, static_cast<size_t>(typed[0]) + 1);
    return true;
  }
}

}  // namespace

void store_marked_friskets_in_library(canvas* c) {
  const int16_t ref = selection_library_res_file();
  if (!c || ref == -1) return;
  unsigned char name[256] = {};
  // The name is asked for before the library becomes the current file, so the dialog runs with the
  // caller's file selected.
  if (!ask_path_name(first_marked_named(c), name)) return;
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(ref);
  if (TbxHandle existing = tbx_find_named_resource_in_current_file(kPathResourceType, name)) {
    // The question is the program's own resource, not the library's.
    tbx_select_resource_file(saved);
    const bool declined = show_alert_style2(kReplacePathAlert) == kDeclined;
    tbx_select_resource_file(ref);
    if (declined) {
      // The old path is kept: only the copy in memory is let go, and the file still holds the
      // resource.
      tbx_take_over_resource(existing);
      tbx_free_handle(existing);
      tbx_select_resource_file(saved);
      return;
    }
    // Its thumbnail goes with it: the new path gets its own under its new id.
    int16_t old_id = 0;
    // Read before the path goes, because the id is what finds its thumbnail.
    tbx_read_resource_info(existing, &old_id, nullptr, nullptr);
    detach_and_free_resource(existing);
    if (TbxHandle thumbnail = tbx_find_resource_in_current_file(kThumbnailResourceType, old_id))
      detach_and_free_resource(thumbnail);
  }
  TbxHandle image = make_frisket_list_image(c->frisket_list, kFrisketMarked, true);
  if (image) {
    // The id may fall below 1024 here; the lower limit in store_path_in_library is for paths from
    // scripts.
    const int16_t id = tbx_unused_resource_id_in_current_file(kPathResourceType);
    tbx_add_resource_to_file(image, kPathResourceType, id, name);
    tbx_save_resource(image);
    // The image must already be a resource, since its id and name are copied to the thumbnail. It
    // stays the library's resource and is not freed here, unlike the copy in
    // store_path_in_library.
    make_path_thumbnail(image);
  }
  refresh_selection_list();
  tbx_flush_resource_file(ref);
  flush_volume(selection_library_volume());
  tbx_select_resource_file(saved);
}
