/*
 * Keeps named window layouts as resources in the preferences file, lists them at the end of the
 * arrange-palettes menu, and applies, saves and deletes them. A layout picked there is found again
 * by its menu text, decoded into a record, made current and applied by apply_palette_layout, which
 * places the palettes, fits the card windows and then docks the bars. Saving and deleting change
 * the resources and rebuild the menu, so that rows and resources keep the same names. The layout
 * count is refreshed only by rebuild_layout_menu and is what saving and deleting test first.
 */
#include "palettes/window_layouts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/main_window.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/files/preferences.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/menu_bars.h"
#include "app/graphics/screen_geometry.h"
#include "commands/CommandBarManager.h"
#include "commands/ItemData.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/card_exchange.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_list.h"
#include "palettes/palette_menu_items.h"
#include "palettes/palette_tables.h"
#include "palettes/score_card_object.h"
#include "palettes/top_bar_docking.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_list.h"
#include "tbx_memory.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_rect.h"
#include "tbx_port.h"
#include "TbxEventRecord.h"
#include "TbxListRecord.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kNameItem = 3;
constexpr int16_t kPromptItem = 4;
// The largest int16_t, so a selection from 0 to here takes in the whole name.
constexpr int16_t kSelectAllEnd = 32767;
constexpr int16_t kFrameTextsList = 400;
constexpr int16_t kMessagesList = 1;
constexpr int16_t kDefaultNameItem = 6;
constexpr int16_t kReservedNameItem = 105;
constexpr int16_t kPalettesNotHiddenCondition = 69;
constexpr int16_t kToolboxShownCondition = 59;
constexpr int16_t kBrushSelectorShownCondition = 60;
constexpr int16_t kPropertyBarShownCondition = 61;
constexpr const char* kDefaultArrangementCommand = "MenuWindow|Default";

// Lasts for the whole run. The count follows the rows added to the menu, while the check is just
// the value last given to set_layouts_menu_check.
struct LayoutsState {
  int16_t user_layouts = 0;
  int16_t check = 0;
};

LayoutsState& layouts_state() {
  static LayoutsState state;
  return state;
}

// The preferences' resource file is current while one of these lives.
class PreferencesFileScope {
 public:
  // With no preferences file (-1) the selection stays as it was, and open() reports that. The
  // destructor reselects the earlier file on every way out, early returns included.
  PreferencesFileScope() : saved_(tbx_selected_resource_file()) {
    if (preference_resource_file() != -1) tbx_select_resource_file(preference_resource_file());
  }
  ~PreferencesFileScope() { tbx_select_resource_file(saved_); }
  // A copy would reselect the saved file a second time, at the end of its own life.
  PreferencesFileScope(const PreferencesFileScope&) = delete;
  PreferencesFileScope& operator=(const PreferencesFileScope&) = delete;
  bool open() const { return preference_resource_file() != -1; }

 private:
  int16_t saved_;
};

// The name is a Pascal string: a length byte, then up to 255 characters.
struct StoredLayout {
  int16_t id = 0;
  unsigned char name[256] = {};
};

// The listed layouts: of the first 33 'PLYT' resources those below the companions' ids.
std::vector<StoredLayout> listed_layouts() {
  std::vector<StoredLayout> out;
  // Indexes start at 1 and the first one missing ends the search. Companions are not listed, but
  // they do use up places among the resources looked at.
  for (int16_t n = 1; n <= kLayoutResourcesLooked; ++n) {
    TbxHandle resource = tbx_find_resource_by_index_in_current_file(kWindowLayoutType, n);
    if (!resource) break;
    StoredLayout layout;
    uint32_t type = 0;
    tbx_read_resource_info(resource, &layout.id, &type, layout.name);
    if (layout.id < kFirstCompanionLayoutId) out.push_back(layout);
  }
  return out;
}

// Removes the resource and, where there is one, its partner (the companion of a layout or the
// layout of a companion).
void remove_with_partner(TbxHandle resource) {
  int16_t id = 0;
  uint32_t type = 0;
  unsigned char name[256] = {};
  // Id and type are read before the resource goes, because the partner is looked up by them
  // afterwards. Nothing is flushed here; save_layout and delete_layout_dialog do that once they
  // are done.
  tbx_read_resource_info(resource, &id, &type, name);
  tbx_detach_resource(resource);
  tbx_free_handle(resource);
  // A layout's partner lies one offset above it and a companion's one offset below, so either half
  // leads to the other.
  const auto partner = static_cast<int16_t>(id < kFirstCompanionLayoutId ? id + kCompanionLayoutOffset : id - kCompanionLayoutOffset);
  if (TbxHandle other = tbx_find_resource_in_current_file(type, partner)) {
    tbx_detach_resource(other);
    tbx_free_handle(other);
  }
}

// The lengths are compared first, so memcmp stays within both names. The match is byte by byte,
// and names that differ in case are different.
bool same_name(const unsigned char* a, const unsigned char* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

void indexed_string(unsigned char* out, int16_t list, int16_t item) {
  // Zeroed first, so that a lookup that writes nothing leaves an empty string, which callers can
  // test by its length byte.
  out[0] = 0;
  tbx_get_indexed_string(out, list, item);
}

// Every card window takes the size of its cards where they set it (a window left without cards
// goes); fitting leaves the remembered visibility of the window as it was.
void fit_card_windows_to_their_cards() {
  // A copy: disposing of a window clears its slot.
  const std::vector<PaletteRecord*> table = palette_window_table();
  for (size_t slot = kFirstCardWindowId; slot < table.size(); ++slot) {
    PaletteRecord* window = table[slot];
    if (!window) continue;
    const uint8_t saved_visible = window->handlers ? window->handlers->savedVisible : 0;
    if (!fit_palette_window(window, true, false)) {
      dispose_palette_window(window);
      continue;
    }
    // No further than the cards now reach.
    scroll_palette_to(window, window->scroll_offset);
    update_palette_scroll_bar(window, true);
    if (window->window) request_palette_redraw(window, window->window->port.portRect);
    refresh_window_palette_menu_items(window);
    if (window->handlers) window->handlers->savedVisible = saved_visible;
  }
}

// Applies the record of the resource in the current file, or removes it when of another version.
void apply_layout_handle(TbxHandle resource) {
  // Expects the file that holds the resource to be the current one, since a rejected record is
  // removed and that file flushed.
  tbx_load_resource_data(resource);
  const int32_t size = tbx_resource_data_size(resource);
  // The bytes are copied out, so the resource's memory can be released before the layout is
  // applied. A resource with no data gives an empty vector, which read_palette_layout_bytes is
  // left to judge.
  std::vector<uint8_t> bytes;
  if (*resource && size > 0) bytes.assign(reinterpret_cast<uint8_t*>(*resource), reinterpret_cast<uint8_t*>(*resource) + size);
  PaletteLayoutRecord record;
  if (!read_palette_layout_bytes(bytes, &record)) {
    tbx_detach_resource(resource);
    tbx_free_handle(resource);
    tbx_flush_resource_file(tbx_selected_resource_file());
    return;
  }
  tbx_release_resource_memory(resource);
  // apply_palette_layout takes no argument and works from the current record, so the record is set
  // for that one call and cleared right after it. With none set the call would do nothing and
  // return 0.
  set_current_palette_layout_record(&record);
  apply_palette_layout();
  set_current_palette_layout_record(nullptr);
}

// The cards whose windows the default arrangement hides (the brush controls, Divine Proportion
// and Underpainting windows): the Colors and Layers windows alone fit beside the Toolbox on a
// small screen, and each of the others is a Window menu row away.
constexpr int16_t kCardsHiddenByDefault[] = {12, 40, 44};

constexpr int16_t kListItem = 4;
// Taken off the right of the dialog item to leave the scroll bar its strip, and added back in
// delete_list_filter so that clicks on the bar reach the list too.
constexpr int16_t kScrollBarRoom = 15;
constexpr int16_t kLayoutCellHeight = 16;
constexpr int8_t kOnlyOneSelected = -128;

// Shared because the draw procedure and the event filter are called by the dialog code and get no
// pointer to the list. A null list makes both do nothing. The rectangle is in the dialog's
// coordinates and leaves out the scroll bar.
struct DeleteListState {
  TbxListHandle list = nullptr;
  ShortRect rect{};
};

DeleteListState& delete_list_state() {
  static DeleteListState state;
  return state;
}

void draw_delete_list(TbxDialogPtr dialog, int16_t) {
  DeleteListState& s = delete_list_state();
  if (!s.list) return;
  tbx_set_current_port(&dialog->port);
  // One pixel outside the cells on each side, so the frame covers none of them.
  const ShortRect frame{static_cast<int16_t>(s.rect.top - 1), static_cast<int16_t>(s.rect.left - 1),
                        static_cast<int16_t>(s.rect.bottom + 1), static_cast<int16_t>(s.rect.right + 1)};
  tbx_frame_rect(&frame);
  tbx_list_update(nullptr, s.list);
}

// Clicks in the list select its rows (a double click only selects); Return and Enter are OK.
bool delete_list_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  DeleteListState& s = delete_list_state();
  if (!s.list) return false;
  // The list is told of the activation, but the event is not used up: the dialog still handles it.
  if (event->what == kTbxActivateEvent) tbx_list_activate((event->modifiers & kTbxActiveFlag) != 0, s.list);
  if (event->what == kTbxKeyDown || event->what == kTbxAutoKey) {
    const auto key = static_cast<char>(event->message & 0xFF);
    // 13 is Return and 3 is Enter. OK is reported even with no row selected; the loop in
    // delete_layout_dialog checks the selection itself.
    if (key == 13 || key == 3) {
      *item = kOkItem;
      return true;
    }
  }
  if (event->what != kTbxMouseDown) return false;
  tbx_set_current_port(&dialog->port);
  // A copy, because the conversion to port coordinates works in place and the event must keep its
  // screen point for the dialog.
  ShortPoint where = event->where;
  tbx_screen_to_port_point(&where);
  ShortRect area = s.rect;
  area.right = static_cast<int16_t>(area.right + kScrollBarRoom);
  if (!tbx_point_in_rect(where, &area)) return false;
  tbx_list_click(where, event->modifiers, s.list);
  *item = kListItem;
  return true;
}

// The bars' Window-menu items show whether each bar is shown now.
void mark_shown_bars() {
  const std::pair<size_t, int16_t> bars[] = {{kToolboxBar, kToolboxShownCondition},
                                             {kBrushSelectorBar, kBrushSelectorShownCondition},
                                             {kPropertyBar, kPropertyBarShownCondition}};
  for (const auto& [entry, condition] : bars) {
    PaletteRecord* palette = bar(entry);
    // A bar that is missing or has no window counts as not shown.
    set_menu_condition(condition, palette && palette->window && palette->window->visible);
  }
}

void set_ok_enabled(TbxDialogPtr dialog, bool on) {
  // Highlight 255 draws a control as inactive and 0 as normal.
  if (auto* button = static_cast<TbxControlHandle>(dialog_item_handle(dialog, kOkItem)))
    tbx_set_control_highlight(button, on ? 0 : 255);
}

}  // namespace

int16_t user_layout_count() { return layouts_state().user_layouts; }

void rebuild_layout_menu() {
  const MenuBarGlobals& g = menu_bar_globals();
  TbxMenuHandle menu = g.arrangePalettesMenu;
  if (!menu) return;
  PreferencesFileScope scope;
  // Reset before the early return below, so without a preferences file the old rows are gone and
  // the count is 0.
  layouts_state().user_layouts = 0;
  // Rows go from the end backwards: with the first added item at 4 and six items, 6, 5 and 4 are
  // deleted and three stay. A first added item of 0 means no added part is known, and nothing is
  // deleted.
  while (g.firstAddedArrangeItem > 0 && tbx_count_menu_items(menu) >= g.firstAddedArrangeItem)
    tbx_delete_menu_item(menu, tbx_count_menu_items(menu));
  if (!scope.open()) return;
  const ItemData* command = find_item_data_by_name(kDefaultArrangementCommand);
  static const unsigned char kBlankItemText[] = "\x01 ";
  for (const StoredLayout& layout : listed_layouts()) {
    ++layouts_state().user_layouts;
    // The row is added blank and named afterwards, because the Menu Manager's append reads
    // characters such as a semicolon or a slash as instructions, while a text set later is taken
    // as it stands.
    tbx_append_menu_item(menu, kBlankItemText);
    const int16_t item = tbx_count_menu_items(menu);
    tbx_set_menu_item_text(menu, item, layout.name);
    if (command) {
      // The added rows share the tag of the default arrangement's command, so the tag cannot tell
      // one layout from another; arrange_palettes goes by the row's position instead.
      const uint32_t tag = item_data_tag(command);
      tbx_attach_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag);
    }
  }
}

void arrange_palettes(int16_t index, const ShortRect* area) {
  // Index 1 is the first added row: with that row at item 4, index 2 reads the text of item 5. The
  // area is not used for a stored layout.
  if (index > 0) {
    const MenuBarGlobals& g = menu_bar_globals();
    unsigned char name[256] = {};
    if (g.arrangePalettesMenu)
      tbx_get_menu_item_text(g.arrangePalettesMenu, static_cast<int16_t>(g.firstAddedArrangeItem + index - 1), name);
    PreferencesFileScope scope;
    // The menu text is the key to the resource, which is why the menu has to be rebuilt whenever
    // layouts change. Without a text or a match the palettes stay where they are.
    TbxHandle resource = name[0] ? tbx_find_named_resource_in_current_file(kWindowLayoutType, name) : nullptr;
    if (resource) {
      int16_t id = 0;
      uint32_t type = 0;
      unsigned char stored_name[256] = {};
      tbx_read_resource_info(resource, &id, &type, stored_name);
      // A companion stands for the layout it belongs to.
      if (id > kLastUserLayoutId)
        resource = tbx_find_resource_in_current_file(kWindowLayoutType, static_cast<int16_t>(id - kCompanionLayoutOffset));
    }
    if (resource) apply_layout_handle(resource);
    refresh_all_palette_menu_items();
    return;
  }
  // Index 0 or below is the default arrangement, which needs no resource. A null area lets
  // place_default_bars use the main window's client area.
  default_card_arrangement();
  place_default_bars(area);
  for (const int16_t hidden : kCardsHiddenByDefault)
    if (score_card_object* card = score_card_at(hidden); card && card->palette)
      set_palette_window_shown(card->palette, false, true, true);
  place_card_windows_in_columns();
  refresh_all_palette_menu_items();
  update_palettes_hidden_state();
  set_menu_condition(kPalettesNotHiddenCondition, !palettes_hidden());
}

// Returns the layout's hidden flag, and 0 also when there is no current record.
uint8_t apply_palette_layout() {
  const PaletteLayoutRecord* current = current_palette_layout_record();
  if (!current) return 0;
  // A copy, since the stored rectangles are fitted to the present monitors below and the current
  // record should keep what was saved.
  PaletteLayoutRecord record = *current;
  // Card windows are made while the program runs: an entry's window is the one its cards gather
  // in, whatever id it had when the layout was saved.
  const std::vector<PaletteRecord*> card_windows = regroup_layout_cards(record);
  // card_windows runs parallel to the entries, so n indexes both. An entry whose palette or window
  // does not exist now is passed over.
  for (size_t n = 0; n < record.entries.size(); ++n) {
    PaletteLayoutEntry& entry = record.entries[n];
    PaletteRecord* palette = entry.card_window ? card_windows[n] : find_palette_by_id(entry.id);
    if (!palette || !palette->window) continue;
    // The stored content follows the monitor edges it was saved against.
    snap_rect_to_monitor(entry.edge_flags, entry.content, palette->window);
    const ShortRect& r = entry.content;
    // Every palette starts from floating; the bars dock again below, where the layout puts them.
    dock_native_window(palette->window->nativeWindow, false);
    tbx_move_window(palette->window, r.left, r.top, true);
    // The stored rectangle is the content area exactly as this layer gives it, so the window
    // takes its height as it stands (one pixel more would grow it with every restore).
    auto width = static_cast<int16_t>(r.right - r.left), height = static_cast<int16_t>(r.bottom - r.top);
    // The Toolbox keeps the height of the page it shows in this look.
    if (palette == bar(kToolboxBar) && toolbox_page_height() > 0) height = toolbox_page_height();
    // A content from left 10 to right 210 and top 50 to bottom 250 gives 200 by 200. An empty
    // rectangle still moves the palette but leaves its size. The palette's own width and height
    // change together with the window's, so that the two agree.
    if (width > 0 && height > 0 && (width != palette->width || height != palette->height)) {
      palette->width = width;
      palette->height = height;
      tbx_size_window(palette->window, width, height, true);
    }
    // Both flags are reduced to 0 or 1 before comparing, as a stored flag may be another nonzero
    // value. The call is made on a difference alone: toggling a palette already in the right state
    // would turn it the wrong way.
    if ((palette->window->visible ? 1 : 0) != (entry.visible ? 1 : 0)) {
      if (palette->handlers && palette->handlers->show) palette->handlers->show(palette->handlers);
      else toggle_palette_window(palette);
    }
    // Set after the show or toggle, so the stored value has the last word;
    // fit_card_windows_to_their_cards puts it back after fitting.
    if (palette->handlers) palette->handlers->savedVisible = entry.saved_visible;
    // As it was scrolled when the layout was taken.
    if (entry.card_window) palette->scroll_offset = entry.scroll_offset;
  }
  // The layout's colour form wins over the one in force.
  const uint8_t layout_mode = record.colour_mode & kColourModeMask;
  if (colour_palette_mode() != layout_mode) {
    swap_colour_cards(false);
    set_colour_palette_mode(layout_mode ? kSmallColoursMode : 0);
  }
  // These steps need the loop's results. Fitting uses the scroll offsets just stored and the cards
  // of the chosen colour form. dock_top_bars judges each bar by where its frame now lies, so it
  // would misjudge bars not yet moved.
  fit_card_windows_to_their_cards();
  dock_top_bars();
  set_palettes_hidden_flag(record.palettes_hidden);
  set_menu_condition(kPalettesNotHiddenCondition, !palettes_hidden());
  mark_shown_bars();
  return record.palettes_hidden;
}

// True means the resource was found, even if its record was then rejected. The id is taken as
// given, without the step from a companion to its layout that arrange_palettes makes.
bool apply_layout_resource(uint32_t type, int16_t id) {
  PreferencesFileScope scope;
  TbxHandle resource = scope.open() ? tbx_find_resource_in_current_file(type, id) : nullptr;
  if (!resource) return false;
  apply_layout_handle(resource);
  return true;
}

// Takes a Pascal string, or null to ask the user for a name.
void save_layout(const unsigned char* given) {
  if (user_layout_count() >= kMostUserLayouts) {
    error_alert(kTooManyLayoutsMessage);
    return;
  }
  unsigned char name[256] = {};
  unsigned char reserved[256] = {};
  indexed_string(reserved, kFrameTextsList, kReservedNameItem);
  if (given) {
    // The length byte is copied too: a name of four characters takes five bytes, and the longest,
    // 255, just fills the buffer.
    std::memcpy(name, given, static_cast<size_t>(given[0]) + 1);
  } else {
    indexed_string(name, kMessagesList, kDefaultNameItem);
    if (!ask_layout_name(name, 1)) return;
  }
  if (reserved[0] && same_name(name, reserved)) {
    error_alert(kReservedLayoutNameMessage);
    return;
  }
  PreferencesFileScope scope;
  if (!scope.open()) return;
  if (TbxHandle existing = tbx_find_named_resource_in_current_file(kWindowLayoutType, name)) {
    // The second button keeps the layout there is.
    if (show_alert(kReplaceLayoutAlert) == 2) {
      tbx_release_resource_memory(existing);
      return;
    }
    // Removed before the search for an id, so the replaced layout's id is free to be used again.
    remove_with_partner(existing);
  }
  // Takes the lowest free id: with the first two in use, the third is chosen. If none is free, id
  // ends one past kLastUserLayoutId and nothing is stored.
  int16_t id = kFirstUserLayoutId;
  while (id <= kLastUserLayoutId && tbx_find_resource_in_current_file(kWindowLayoutType, id)) ++id;
  if (id <= kLastUserLayoutId) {
    store_palette_layout(id, name, kWindowLayoutType);
    rebuild_layout_menu();
  }
  tbx_flush_resource_file(preference_resource_file());
}

void delete_layout_dialog() {
  if (user_layout_count() == 0) return;
  TbxDialogPtr dialog = new_dialog_centered(kDeleteLayoutDialog, nullptr, kTbxInFront);
  if (!dialog) return;
  // Lives as long as the dialog, because both the listing and the later lookup by name search the
  // current resource file.
  PreferencesFileScope scope;
  DeleteListState& s = delete_list_state();
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect item_rect{};
  tbx_get_dialog_item(dialog, kListItem, &kind, &handle, &item_rect);
  s.rect = item_rect;
  s.rect.right = static_cast<int16_t>(item_rect.right - kScrollBarRoom);
  // No rows and one column; the rows are added one by one below.
  const ShortRect data{0, 0, 0, 1};
  tbx_list_option(kOnlyOneSelected);
  // Created with drawing off, which is turned on once the rows are in. The cell size is given
  // height first and spans the full width of the list.
  s.list = tbx_list_create(&s.rect, &data, ShortPoint{kLayoutCellHeight, static_cast<int16_t>(s.rect.right - s.rect.left)}, 0,
                           dialog, false, false, false, true);
  const std::vector<StoredLayout> layouts = listed_layouts();
  if (s.list) {
    s.list->selFlags = kOnlyOneSelected;
    for (const StoredLayout& layout : layouts) {
      // A row number past the end puts the new row last, and the number it really got comes back
      // for setting the cell.
      const int16_t row = tbx_list_add_rows(1, 32767, s.list);
      tbx_list_set_cell(layout.name + 1, layout.name[0], ShortPoint{row, 0}, s.list);
    }
    tbx_list_set_drawing(true, s.list);
  }
  // Kind and rectangle go back as they were read; only the item's handle changes, to the procedure
  // that draws the list.
  tbx_set_dialog_item(dialog, kListItem, kind, reinterpret_cast<void*>(draw_delete_list), &item_rect);
  set_ok_enabled(dialog, false);
  tbx_show_window(dialog);
  disable_main_menus(true);
  draw_default_button_ring(dialog);
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(delete_list_filter, &item);
    // Searching from the first cell after each step finds the row selected now, so OK follows
    // clicks in the list.
    ShortPoint cell{0, 0};
    const bool selected = s.list && tbx_list_next_selected(&cell, s.list);
    set_ok_enabled(dialog, selected);
    if (item == kCancelItem || item < 0) break;
    if (item != kOkItem || !selected) continue;
    unsigned char name[256] = {};
    // Goes in as the room for the text and comes back as its length. The clamp keeps the length
    // byte within the 63 characters asked for.
    int16_t length = 63;
    tbx_list_get_cell(name + 1, &length, cell, s.list);
    name[0] = static_cast<unsigned char>(std::clamp<int16_t>(length, 0, 63));
    if (TbxHandle resource = tbx_find_named_resource_in_current_file(kWindowLayoutType, name)) {
      remove_with_partner(resource);
      tbx_flush_resource_file(preference_resource_file());
      rebuild_layout_menu();
    }
    break;
  }
  if (s.list) tbx_list_free(s.list);
  // Cleared along with the list, so a late call of the draw procedure or filter finds nothing to
  // work on while the dialog closes.
  s.list = nullptr;
  disable_main_menus(false);
  tbx_free_dialog(dialog);
}

bool ask_layout_name(unsigned char* name, int16_t mode) {
  TbxDialogPtr dialog = new_dialog_centered(kLayoutNameDialog, nullptr, kTbxInFront);
  if (!dialog || !name) return false;
  // Mode 1 asks for a layout's name, up to 63 characters; other modes allow 31 and use their own
  // title and prompt. The caller's buffer needs one byte more than the limit for the length.
  const bool layout = mode == 1;
  const int16_t longest = layout ? 63 : 31;
  unsigned char title[256] = {}, prompt[256] = {}, fallback[256] = {};
  indexed_string(title, kFrameTextsList, layout ? 91 : 89);
  indexed_string(prompt, kFrameTextsList, layout ? 92 : 90);
  indexed_string(fallback, kMessagesList, kDefaultNameItem);
  if (title[0]) tbx_set_window_title(dialog, title);
  tbx_set_item_text(dialog_item_handle(dialog, kPromptItem), prompt);
  tbx_set_item_text(dialog_item_handle(dialog, kNameItem), name[0] ? name : fallback);
  tbx_select_item_text(dialog, kNameItem, 0, kSelectAllEnd);
  tbx_show_window(dialog);
  bool accepted = false;
  for (;;) {
    unsigned char typed[256] = {};
    // Read before the step to set the OK button, and again after it, because the step may have
    // changed the text.
    tbx_get_item_text(dialog_item_handle(dialog, kNameItem), typed);
    set_ok_enabled(dialog, typed[0] != 0);
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    tbx_get_item_text(dialog_item_handle(dialog, kNameItem), typed);
    if (item == kCancelItem) break;
    if (item == kPromptItem) tbx_select_item_text(dialog, kNameItem, 0, kSelectAllEnd);
    if (item != kOkItem || typed[0] == 0) continue;
    // A layout name of 64 characters is refused, not cut: after the message the field shows the
    // default name, selected, and the dialog stays open.
    if (typed[0] > longest) {
      unsigned char format[256] = {};
      indexed_string(format, kMessagesList, kLayoutNameTooLongMessage);
      char text[300] = {};
      const std::string pattern(reinterpret_cast<const char*>(format + 1), format[0]);
      std::snprintf(text, sizeof text, pattern.c_str(), static_cast<int>(longest));
      alert_message_text(text);
      tbx_set_item_text(dialog_item_handle(dialog, kNameItem), fallback);
      tbx_select_item_text(dialog, kNameItem, 0, kSelectAllEnd);
      continue;
    }
    // The one place where the caller's name is written, so Cancel leaves it as it was.
    std::memcpy(name, typed, static_cast<size_t>(typed[0]) + 1);
    accepted = true;
    break;
  }
  tbx_free_dialog(dialog);
  return accepted;
}

int16_t set_layouts_menu_check(uint16_t index) {
  // Stored as a signed value, so 65535 is kept and returned as -1. No menu is touched here.
  layouts_state().check = static_cast<int16_t>(index);
  return layouts_state().check;
}

int16_t layouts_menu_check() { return layouts_state().check; }
