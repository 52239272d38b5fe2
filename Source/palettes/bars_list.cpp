#include "palettes/bars_list.h"
#include "palettes/property_bar_items.h"

#include "app/frame/main_window_handlers.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_windows.h"
#include "palettes/palette_tables.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_startup.h"
#include "palettes/palette_windows.h"
#include "palettes/window_snapping.h"
#include "tbx_port.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "tools/toolbox/tool_selection.h"
#include "TbxWindowRecord.h"

std::vector<PaletteRecord*>& bars_list() {
  // The bars live as long as the process: the list is never destroyed, so they stay its own.
  static auto* list = new std::vector<PaletteRecord*>;
  return *list;
}

namespace {

// Bars open below the frame's menu bar and clear of documents: the Toolbox at the left edge of
// the screen, the Property Bar at the right end with the Brush Selector Bar below it.
ShortPoint bar_place(const PaletteRecord& record, size_t entry) {
  const ShortRect screen = tbx_screen_port()->portRect;
  constexpr int16_t kFromScreenEdge = 8;
  const auto top = static_cast<int16_t>(tbx_menu_bar_height() + 40);
  if (entry == kToolboxBar) return ShortPoint{static_cast<int16_t>(top + 40), static_cast<int16_t>(screen.left + kFromScreenEdge)};
  const auto below = static_cast<int16_t>(entry == kBrushSelectorBar ? 50 : 0);
  return ShortPoint{static_cast<int16_t>(top + below), static_cast<int16_t>(screen.right - record.width - kFromScreenEdge)};
}

// A bar comes back as the last run left it: the layout keeps whether it showed and whether a
// group hide took it. A bar the layout does not hold (no run before) shows.
void open_bar(PaletteRecord* record, size_t entry) {
  PaletteLayoutEntry stored;
  const bool kept = layout_entry_for_palette(record->id, &stored);
  const ShortPoint place = bar_place(*record, entry);
  const bool shows = !kept || stored.visible != 0;
  const bool made = shows ? open_palette_window(record, place) : place_palette_window(record, place);
  if (!made || !kept) return;
  record->shown = record->window->visible ? 1 : 0;
  record->handlers->shown = record->shown;
  record->handlers->savedVisible = stored.saved_visible;
}

}  // namespace

int16_t& toolbox_page_height() {
  static int16_t height = 0;
  return height;
}

void show_toolbox_look_page(PaletteRecord* toolbox, bool brush_creator) {
  if (!toolbox || toolbox->pages.empty()) return;
  const bool themed = tbx_theme_active();
  const int16_t page = brush_creator ? (themed ? kToolboxBrushCreatorThemedPage : kToolboxBrushCreatorClassicPage)
                                     : (themed ? kToolboxThemedPage : kToolboxClassicPage);
  show_palette_page(toolbox, page, false);
  if (!toolbox->page_record) return;
  if (toolbox->page_record->width > 0) toolbox->width = toolbox->page_record->width;
  if (toolbox->page_record->height > 0) toolbox->height = toolbox->page_record->height;
  toolbox_page_height() = toolbox->height;
}

PaletteRecord* bar(size_t entry) { return entry < bars_list().size() ? bars_list()[entry] : nullptr; }

void show_palette_page(PaletteRecord* palette, int16_t page, bool update) {
  if (!palette) return;
  // A palette without pages has nothing to switch: it goes on showing its objects.
  if (palette->pages.empty() && palette->window) return;
  TQueue& list = palette->objects;
  for (TQueue* n = list.next; n && n != &list; n = n->next) {
    auto* object = static_cast<palette_obj*>(n);
    if (object->page == 0) continue;  // on every page
    if (object->page == palette->current_page && object->page != page) object->PageShown(false);
    if (object->page == page) object->PageShown(true);
  }
  PalettePageRecord* shown = nullptr;
  for (PalettePageRecord* record : palette->pages)
    if (record->id == page) shown = record;
  if (palette->page_record && palette->page_record != shown) {
    TQueue& old_list = palette->page_record->objects;
    for (TQueue* n = old_list.next; n != &old_list; n = n->next) static_cast<palette_obj*>(n)->PageShown(false);
  }
  if (shown && shown != palette->page_record)
    for (TQueue* n = shown->objects.next; n != &shown->objects; n = n->next)
      static_cast<palette_obj*>(n)->PageShown(true);
  const bool changed = palette->current_page != page;
  palette->current_page = page;
  palette->page_record = shown;
  // Selecting a tool moves the tool group of its page, which only a page with objects has.
  const bool has_objects = shown && shown->objects.next && shown->objects.next != &shown->objects;
  palette->page_radio_group = has_objects ? shown->first_radio_group : nullptr;
  // Another page must show; the caller's update flag only says whether to redraw a page that
  // stays.
  if (update || (changed && palette->window && palette->window->visible)) redraw_palette_rect(palette, nullptr, 0);
}

PaletteRecord*& palette_list_palette() {
  static PaletteRecord* palette = nullptr;
  return palette;
}

void palette_setup() {
  std::vector<PaletteRecord*>& bars = bars_list();
  if (bars.empty()) {
    bars.push_back(nullptr);  // entry 0 belongs to no bar
    for (size_t i = kToolboxBar; i < kBarCount; ++i) {
      // A bar that the program's resources describe gets its window; the others stay records.
      PaletteRecord* record = read_palette_resource(static_cast<int16_t>(i));
      if (!record) record = new PaletteRecord();
      record->id = static_cast<int16_t>(i);
      if (i == kToolboxBar) show_toolbox_look_page(record);
      bars.push_back(record);
      if (record->width > 0 && record->height > 0) open_bar(record, i);
    }
    // The page store: its pages become the built-in palettes' score cards, grouped into card
    // windows; the store itself is never shown.
    if (PaletteRecord* store = read_palette_resource(kPaletteListResource)) {
      palette_list_palette() = store;
      if (store->window || open_palette_window(store, ShortPoint{0, 0})) {
        set_palette_window_shown(store, false, true, true);
        group_built_in_palettes();
        refresh_shown_palettes();
      }
    }
  }
  // A run that ended with the palettes hidden as a group starts so, even where the layout holds
  // no bar to keep hidden: the next Hide Palettes brings back the palettes that were hidden,
  // rather than taking the bars' visibility for all and forgetting the others.
  const PaletteLayoutRecord* layout = current_palette_layout_record();
  if (!layout || !layout->palettes_hidden) update_palettes_hidden_state();
  // Palettes and other Toolbox windows dragged from now on snap to the edges around them.
  install_palette_drag_hook();
  select_tool(Vantyr::Brisal::Tools::kBrushTool);
  // The brush's page gets its brush section now that the brush controls it is made from exist.
  rebuild_brush_property_bar();
}

void release_palette_bars() {
  tbx_set_moving_window_proc(nullptr);
  std::vector<PaletteRecord*>& bars = bars_list();
  for (PaletteRecord* record : bars) dispose_palette(record);
  bars.clear();
  release_built_in_cards();
  dispose_palette(palette_list_palette());
  palette_list_palette() = nullptr;
  release_prepared_palettes();
}
