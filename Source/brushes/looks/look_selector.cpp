/*
 * Builds the lists of looks from the open library's previews and plays a look when its cell is
 * picked. Two lists are made on first use: the palette's, put in workspace order, and a complete
 * one left in file order. A cell holds only the resource id and the pictures; apply_look_at goes
 * from that id to the preview, from the preview's name to the session, and then plays it.
 * Refilling deletes the cells, so the selected look is carried across by id, not by index. Code
 * that reads the library selects its file through ResourceFileScope and gives the earlier
 * selection back.
 */
#include "brushes/looks/look_selector.h"

#include <cstring>
#include <new>

#include "app/text/pstring_helpers.h"
#include "brushes/looks/look_library.h"
#include "brushes/selectors/brush_category_selector.h"
#include "commands/CCmdSetBrush.h"
#include "commands/command_bar_menus.h"
#include "commands/control_binding.h"
#include "document/tree/document_changes.h"
#include "palettes/palette_list.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "scripts/recording.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "scripts/stored_sessions.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kBrushPaletteId = 1;

// Returning a reference to the static pointer lets the getter create the list and
// destroy_look_selectors clear it through the same function.
CLookSelector*& palette_selector() {
  static CLookSelector* selector = nullptr;
  return selector;
}

CLookSelector*& complete_list() {
  static CLookSelector* selector = nullptr;
  return selector;
}

class ResourceFileScope {
 public:
  explicit ResourceFileScope(int16_t ref) : saved_(tbx_selected_resource_file()) {
    // With -1 no file is selected and the one selected before stays current, so callers still have
    // to check that a library is open.
    if (ref != -1) tbx_select_resource_file(ref);
  }
  ~ResourceFileScope() {
    if (saved_ != -1) tbx_select_resource_file(saved_);
  }

 private:
  int16_t saved_;
};

// The i-th preview of the look library's file: its 'PIKT' or, when it has none, its 'PICT'.
TbxHandle indexed_preview(uint32_t type, int16_t index, int16_t* id, unsigned char* name) {
  TbxHandle r = tbx_find_resource_by_index_in_current_file(type, index);
  if (!r) return nullptr;
  // Id and name are read while the handle is still a resource; after it is taken over they can no
  // longer be asked for.
  tbx_read_resource_info(r, id, nullptr, name);
  tbx_load_resource_data(r);
  // The preview stays in the look library; the cell keeps the handle.
  tbx_take_over_resource(r);
  return r;
}

// Gives 0 for an index outside the list or a cell of another type, so callers treat 0 as no look.
int16_t look_id_at(const CLookSelector* s, int32_t index) {
  if (index < 0 || index >= s->cell_count || index >= static_cast<int32_t>(s->cells.size())) return 0;
  auto* cell = dynamic_cast<const CLookSelector::CLookCellInfo*>(s->cells[index]);
  return cell ? cell->look_id : 0;
}

constexpr int16_t kLookSelectorModeItems = 2;

// The look commands follow the list's display modes in the selector's menu, the one menu a user
// opens that offers them: the command bars keep them for shortcuts only.
constexpr const char* kLookMenuCommands[] = {
    kCommandItemSeparator,        "MenuOther|Save_Look",   "MenuOther|Edit_Look",
    "MenuOther|Import_Look",      "MenuOther|Export_Look", kCommandItemSeparator,
    "MenuUnknown|OpenBrushLooksLibrary", "MenuUnknown|OpenDefaultLooksLibrary", "MenuOther|Look_Mover",
};

TbxMenuHandle look_selector_menu() {
  return selector_options_menu_with_commands(kLookSelectorMenu, kLookSelectorModeItems, kLookMenuCommands);
}

}  // namespace

CLookSelector::CLookSelector() : CDropDownListControl(0) {
  popup_menu = look_selector_menu();
  settings_id = kLookSelectorSettings;
  selector_kind = kLookSelectorKind;
}

void CLookSelector::ApplySelection() {
  apply_look_at(selected_index);
  redraw_bound_controls(kCurrentBrushLookControl, false);
}

void CLookSelector::LoadCells() {
  ResourceFileScope scope(get_look_library_refnum());
  // Without a library the scope leaves some other file selected; counting there would list that
  // file's pictures. The count stays 0 instead and the list ends up empty.
  const bool from_library = get_look_library_refnum() != -1;
  int16_t n = from_library ? tbx_count_current_file_resources(kLookPiktType) : 0;
  const bool pikt = n >= 1;
  // The kind is chosen for the whole file: one 'PIKT' is enough for the 'PICT' resources to be
  // ignored.
  if (!pikt && from_library) n = tbx_count_current_file_resources(kLookPictType);
  DeleteCells();
  // Resource indexes start at 1 and skipped previews leave no gap in the cells. If the second of
  // three is damaged, cells 0 and 1 hold resources 1 and 3, so a look is identified by look_id,
  // not by position.
  for (int16_t i = 1; i <= n; ++i) {
    prep_desired_memory();
    int16_t id = 0;
    PStr255 name = {};
    TbxHandle preview = indexed_preview(pikt ? kLookPiktType : kLookPictType, i, &id, name);
    if (!preview) continue;
    // A damaged library's preview is left out rather than read past its end.
    if (pikt && !small_pixmap_is_whole(preview)) {
      tbx_free_handle(preview);
      continue;
    }
    auto* cell = new (std::nothrow) CLookCellInfo();
    if (!cell) {
      tbx_free_handle(preview);
      continue;
    }
    if (pikt) {
      cell->icon = resize_small_pixmap(preview, 30, 30);
      cell->picture = preview;
      // A preview of icon size would be the cell's twice: the icon gets a copy of its own.
      if (cell->icon == preview) {
        cell->icon = nullptr;
        tbx_ptr_to_handle(*preview, &cell->icon, tbx_get_handle_size(preview));
      }
    } else {
      TbxHandle full = render_picture_at_frame_size(preview);
      if (full) {
        cell->icon = resize_small_pixmap(full, 30, 30);
        // The resize may return its input, which is then the icon and must not be freed.
        if (cell->icon != full) tbx_free_handle(full);
      }
      // The picture is drawn a second time so that icon and picture are separate handles, each the
      // cell's own.
      cell->picture = render_picture_at_frame_size(preview);
      tbx_free_handle(preview);
    }
    pstring_copy(cell->name, name);
    cell->look_id = id;
    cells.push_back(cell);
  }
  cell_count = static_cast<int32_t>(cells.size());
  // A selection past the new end goes back to the first cell: index 4 in a list now three long
  // becomes 0. An empty list leaves the index as it was.
  if (cell_count > 0 && (selected_index == -1 || selected_index >= cell_count)) selected_index = 0;
}

Vantyr::Brisal::Commands::CCommand* CLookSelector::CreateCommand(int32_t index) {
  // Null comes back for an index outside the list and also when the allocation fails.
  if (index < 0 || index >= cell_count) return nullptr;
  return new (std::nothrow)
      Vantyr::Brisal::Commands::CCmdSetBrushLook(get_look_library_name(), GetCellName(index), GetCellName(index));
}

const std::string& CLookSelector::GetWorkspaceKey() {
  static const std::string kind = "looks";
  return kind;
}

CLookSelector* get_look_selector() {
  if (!palette_selector()) {
    // The pointer is stored before the cells are loaded, so a nested call gets this list instead
    // of making a second one.
    palette_selector() = new CLookSelector();
    palette_selector()->LoadCells();
    palette_selector()->CDropDownListControl::ApplyWorkspaceOrder();
  }
  return palette_selector();
}

CLookSelector* get_complete_look_list() {
  if (!complete_list()) {
    complete_list() = new CLookSelector();
    complete_list()->LoadCells();
  }
  return complete_list();
}

void destroy_look_selectors() {
  delete palette_selector();
  // Clearing the pointers makes the next getter call build new lists rather than use deleted ones.
  palette_selector() = nullptr;
  delete complete_list();
  complete_list() = nullptr;
}

int16_t apply_look_at(int32_t index) {
  const int16_t id = look_id_at(get_look_selector(), index);
  if (id == 0) return 0;
  int16_t session_id = 0;
  {
    ResourceFileScope scope(get_look_library_refnum());
    const bool loading = tbx_resource_loading();
    // With loading off, the search finds the resource without reading its picture data, as only
    // the name is needed. The earlier setting is restored right after.
    tbx_set_resource_loading(0);
    TbxHandle preview = tbx_find_resource_in_current_file(kLookPiktType, id);
    if (!preview) preview = tbx_find_resource_in_current_file(kLookPictType, id);
    tbx_set_resource_loading(loading ? 1 : 0);
    if (preview) {
      // The look becomes the current one here, before its session is looked for, so this holds
      // even when there is no session to play.
      tbx_read_resource_info(preview, nullptr, nullptr, current_look_name);
      tbx_release_resource_memory(preview);
      if (TbxHandle session = tbx_find_named_resource_in_current_file(kSessionFirstChunkType, current_look_name)) {
        tbx_read_resource_info(session, &session_id, nullptr, current_look_name);
        tbx_release_resource_memory(session);
      }
    }
  }
  int16_t result = 0;
  if (session_id != 0) {
    // Playback starts after the file scope has ended, with the earlier resource file selected
    // again. The three session settings are saved here and put back by hand afterwards.
    const uint8_t playback = script_playback_flag;
    const int16_t file = script_library_res_file();
    const int16_t storage = script_storage_kind;
    script_playback_flag = 0;
    set_script_library_res_file(get_look_library_refnum());
    script_storage_kind = 0;
    // The look's own commands would record themselves as they play, and the tool state below
    // records the same choices again: the state the look ends on is recorded once.
    const uint8_t suspended = suspend_recording();
    result = play_stored_session(session_id, 2);
    set_recording_suspended(suspended);
    script_playback_flag = playback;
    set_script_library_res_file(file);
    script_storage_kind = storage;
  }
  // A recording shows the state the look produced.
  record_tool_state();
  return result;
}

void select_look_by_name(const unsigned char* name) {
  // A null or empty name changes nothing and plays nothing.
  if (!name || name[0] == 0) return;
  CLookSelector* selector = get_look_selector();
  selector->SelectCellByName(name);
  selector->ApplySelection();
}

void refill_look_selector() {
  CLookSelector* selector = get_look_selector();
  // The id has to be read before LoadCells deletes the cells it comes from.
  const int16_t remembered = look_id_at(selector, selector->selected_index);
  selector->LoadCells();
  selector->ApplyWorkspaceOrder();
  // The search follows the workspace ordering, which moves cells. With look 130 at index 1 and a
  // new look listed ahead of it, the loop finds 130 at index 2. If the look is gone, the selection
  // LoadCells left stays.
  for (int32_t i = 0; i < selector->cell_count; ++i)
    if (look_id_at(selector, i) == remembered) {
      selector->SetSelection(i);
      break;
    }
  redraw_bound_controls(kCurrentBrushLookControl, false);
}

void refresh_look_selector() {
  refill_look_selector();
  get_look_selector()->ApplySelection();
}

int32_t look_area_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  CLookSelector* selector = get_look_selector();
  selector->popup_menu = look_selector_menu();
  // The conversions below work from the current port, so the area's port has to be set first.
  tbx_set_current_port(area->Port());
  ShortPoint top_left{area->content_rect.top, area->content_rect.left};
  ShortPoint bottom_right{area->content_rect.bottom, area->content_rect.right};
  tbx_port_to_screen_point(&top_left);
  tbx_port_to_screen_point(&bottom_right);
  selector->Click(top_left, bottom_right, event);
  return 1;
}

int32_t look_area_draw(quickdraw_rect_object* area) {
  CLookSelector* selector = get_look_selector();
  // The palette is tested for null before the comparison, so an area without one takes the second
  // way of drawing.
  if (area->palette && area->palette == find_palette_by_id(kBrushPaletteId))
    selector->DrawInPort(area->Port(), area->content_rect, true);
  else
    selector->DrawInPalette(area->Port(), area->content_rect);
  return 1;
}
