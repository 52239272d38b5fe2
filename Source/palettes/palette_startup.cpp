/*
 * Turns the palette resources of one file into palette records with sized windows and keeps them
 * on a waiting list. prepare_palette_windows drives this: it reads each resource, applies the
 * saved layout entry, picks the page, sizes the window and appends the record. The property bar is
 * laid out after that loop, since it is looked up in the window table. A record stays listed until
 * it is taken, forgotten or released.
 */
#include "palettes/palette_startup.h"

#include <algorithm>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/startup.h"
#include "commands/menu_conditions.h"
#include "document/tree/document_changes.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_list.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_tables.h"
#include "palettes/palette_windows.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/window_snapping.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kToolboxShownCondition = 59;
constexpr int16_t kBrushSelectorShownCondition = 60;
constexpr int16_t kPropertyBarShownCondition = 61;

// The shared waiting list. It holds plain pointers, so a listed palette that is disposed of
// elsewhere has to be dropped with forget_prepared_palette, or the lookups would read a dead
// record.
std::vector<PaletteRecord*>& prepared_palettes() {
  static std::vector<PaletteRecord*> list;
  return list;
}

// Walks the circular queue until it is back at the head, so an empty queue visits nothing. The
// next link is read after the visit: a visitor must not unlink or delete its object.
template <typename Visit>
void each_object(TQueue& list, Visit visit) {
  for (TQueue* n = list.next; n != &list; n = n->next) visit(static_cast<palette_obj*>(n));
}

void invalidate_whole_window(PaletteRecord* palette) {
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&palette->window->port);
  tbx_request_redraw_rect(&palette->window->port.portRect);
  tbx_set_current_port(saved);
}

// The rules of the palettes with a fixed role; the others keep the page and zoomed flag their
// resource stores.
void apply_fixed_role(PaletteRecord* palette, const PaletteLayoutEntry* entry) {
  // Without a layout entry a palette counts as hidden: its menu condition becomes 0, while the
  // toolbox and brush selector keep the zoomed flag from their resource.
  const uint8_t visible = entry ? entry->visible : 0;
  switch (palette->id) {
    case static_cast<int16_t>(kToolboxBar):
      show_toolbox_look_page(palette);
      if (entry) palette->zoomed = entry->zoomed ? 1 : 0;
      set_menu_condition(kToolboxShownCondition, visible);
      break;
    case static_cast<int16_t>(kBrushSelectorBar):
      palette->current_page = 0;
      if (entry) palette->zoomed = entry->zoomed ? 1 : 0;
      set_menu_condition(kBrushSelectorShownCondition, visible);
      break;
    case static_cast<int16_t>(kPropertyBar):
      palette->current_page = 0;
      set_menu_condition(kPropertyBarShownCondition, visible);
      break;
    case kPaletteListResource:
      palette->zoomed = 1;
      palette->current_page = 0;
      break;
    default:
      break;
  }
}

}  // namespace

palette_obj* read_palette_object(PaletteRecordReader& reader, PaletteRecord* palette) {
  return create_palette_object(reader, palette);
}

PaletteRecord* read_palette_resource(int16_t file, int16_t index) {
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(file);
  TbxHandle resource = tbx_find_resource_by_index_in_current_file(kPaletteResourceType, index);
  // A handle that points to null has no data in memory yet, so it is loaded and then tested again.
  if (resource && !*resource) tbx_load_resource_data(resource);
  if (!resource || !*resource) {
    tbx_select_resource_file(saved);
    return nullptr;
  }
  int16_t id = 0;
  uint32_t type = 0;
  unsigned char name[256] = {};
  tbx_read_resource_info(resource, &id, &type, name);
  // The reader works on the bare data pointer, so the handle stays locked while the stream is
  // read; an unlocked block could move.
  tbx_lock_handle(resource);
  PaletteRecord* palette = read_palette_stream(reinterpret_cast<const uint8_t*>(*resource),
                                               static_cast<size_t>(tbx_get_handle_size(resource)), file);
  tbx_unlock_handle(resource);
  tbx_select_resource_file(saved);
  if (!palette) return nullptr;
  // The waiting list is searched by this id; the window table is indexed by palette->id, a
  // separate field.
  palette->resource_id = id;
  if (file != startup_globals().applicationResourceFile) {
    alert_message_text(kForeignPaletteText);
    dispose_palette(palette);
    return nullptr;
  }
  // The window is placed where the layout record has it; the areas that show it later place it
  // themselves when the record has no place for it.
  if (!attach_palette_window(palette, ShortPoint{0, 0})) {
    dispose_palette(palette);
    return nullptr;
  }
  return palette;
}

bool prepare_palette_windows(int16_t file) {
  const int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(file);
  const int16_t count = tbx_count_current_file_resources(kPaletteResourceType);
  tbx_select_resource_file(saved);
  if (count <= 0) return false;
  for (int16_t i = 1; i <= count; ++i) {
    prep_desired_memory();
    PaletteRecord* palette = read_palette_resource(file, i);
    // One resource that cannot be read is skipped; the rest are still prepared and the result is
    // still true.
    if (!palette) continue;
    PaletteLayoutEntry entry;
    const bool has_entry = layout_entry_for_palette(palette->id, &entry);
    invalidate_whole_window(palette);
    apply_fixed_role(palette, has_entry ? &entry : nullptr);
    // Page 0 stands for no page. With current_page 5 and only pages 1 and 2, page stays null,
    // current_page is reset to 0 and the window takes the palette's own size.
    PalettePageRecord* page = nullptr;
    for (PalettePageRecord* record : palette->pages)
      if (palette->current_page != 0 && record->id == palette->current_page) page = record;
    if (!page) palette->current_page = 0;
    // A page keeps the palette's size where its resource gives it none.
    const int16_t width = page && page->width > 0 ? page->width : palette->width;
    const int16_t height = page && page->height > 0 ? page->height : palette->height;
    tbx_size_window(palette->window, width, height, false);
    palette->page_record = page;
    if (page) {
      each_object(page->objects, [](palette_obj* object) { object->PageShown(true); });
      if (palette->id == static_cast<int16_t>(kToolboxBar)) toolbox_page_height() = page->height;
    }
    palette->content_rect = palette_content_rect(palette);
    invalidate_whole_window(palette);
    // The page store is never shown, whatever the record says.
    const bool store = palette->id == kPaletteListResource;
    // The entry is read only when has_entry is true; a palette without one starts with both flags
    // 0.
    palette->handlers->shown = !store && has_entry ? entry.visible : 0;
    palette->handlers->savedVisible = !store && has_entry ? entry.saved_visible : 0;
    prepared_palettes().push_back(palette);
  }
  tbx_set_resource_loading(1);
  tbx_select_resource_file(saved);
  // Has to follow the loop: before it, slot 3 of the window table may still be empty and the bar
  // would be left unarranged.
  arrange_property_bar();
  // Palettes and the other Toolbox windows dragged from now on snap to the edges around them.
  install_palette_drag_hook();
  const PaletteLayoutRecord* layout = current_palette_layout_record();
  set_palettes_hidden_flag(layout ? layout->palettes_hidden : 0);
  return true;
}

void arrange_property_bar() {
  std::vector<PaletteRecord*>& table = palette_window_table();
  if (table.size() < 4 || !table[3]) return;
  PaletteRecord* bar = table[3];
  TbxCGrafPort* saved = tbx_current_port();
  // The objects measure their texts in the bar's own port.
  if (bar->window) tbx_set_current_port(&bar->window->port);
  for (PalettePageRecord* page : bar->pages) {
    page->width = page->zoomed_width = kPropertyBarPageWidth;
    page->height = page->zoomed_height = kPropertyBarPageHeight;
    // The left edge of the next object. From 6, an object 40 wide moves it to 52, or to 46 when
    // the object carries kPaletteObjNoGapAfter.
    int16_t x = kPropertyBarItemGap;
    each_object(page->objects, [&](palette_obj* object) {
      object->FitToContent();
      const int16_t width = static_cast<int16_t>(object->draw_rect.right - object->draw_rect.left);
      const int16_t height = static_cast<int16_t>(object->draw_rect.bottom - object->draw_rect.top);
      // An object 20 high gets top (36 - 20) / 2 = 8; one taller than 36 would come out negative
      // and is held at 0.
      const int16_t top = static_cast<int16_t>(std::max(0, (kPropertyBarPageHeight - height) / 2));
      object->MoveBy(static_cast<int16_t>(x - object->draw_rect.left), static_cast<int16_t>(top - object->draw_rect.top));
      x = static_cast<int16_t>(x + width + ((object->flags & kPaletteObjNoGapAfter) ? 0 : kPropertyBarItemGap));
    });
  }
  tbx_set_current_port(saved);
}

PaletteRecord* prepared_palette(int16_t resource_id) {
  const std::vector<PaletteRecord*>& list = prepared_palettes();
  auto found = std::find_if(list.begin(), list.end(), [&](PaletteRecord* p) { return p->resource_id == resource_id; });
  return found == list.end() ? nullptr : *found;
}

// Takes the palette off the list without disposing of it, so the caller answers for the record
// from then on.
PaletteRecord* take_prepared_palette(int16_t resource_id) {
  PaletteRecord* palette = prepared_palette(resource_id);
  if (palette) forget_prepared_palette(palette);
  return palette;
}

void forget_prepared_palette(PaletteRecord* palette) {
  std::vector<PaletteRecord*>& list = prepared_palettes();
  list.erase(std::remove(list.begin(), list.end(), palette), list.end());
}

void release_prepared_palettes() {
  std::vector<PaletteRecord*> list;
  // The shared list is emptied first, so a forget_prepared_palette call during disposal finds
  // nothing to erase and cannot disturb the loop below.
  list.swap(prepared_palettes());
  for (PaletteRecord* palette : list) dispose_palette(palette);
}
