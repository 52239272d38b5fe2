/*
 * Fills a drop-down list with the weaves of the current weaving library and makes the chosen one
 * current. Two instances are built on first use and stay in static pointers until
 * destroy_weave_selectors(): one for the palettes, and one with lists_only set, whose
 * ApplySelection() does nothing. Reading the cells and applying the selection are separate steps,
 * so that a refresh can rebuild the list without reloading a weave the user has changed.
 */
#include "content/weaves/weave_selector.h"

#include <cstring>
#include <new>

#include "app/files/resource_files.h"
#include "brushes/selectors/brush_category_selector.h"
#include "commands/control_binding.h"
#include "commands/custom/CCustomPalCommand.h"
#include "content/library_entry_stamp.h"
#include "content/selector_areas.h"
#include "content/weaves/weave_library.h"
#include "document/tree/document_changes.h"
#include "effects/fill_settings.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_draft.h"
#include "effects/weaves/weave_render.h"
#include "palettes/small_pixmap.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

CWeaveSelector*& main_selector() {
  static CWeaveSelector* selector = nullptr;
  return selector;
}

CWeaveSelector*& workspace_selector() {
  static CWeaveSelector* selector = nullptr;
  return selector;
}

// The first byte is the length, so "Twill" moves 6 bytes: the 5 and its five letters. The target
// needs room for up to 256.
void copy_name(const unsigned char* from, unsigned char* to) {
  std::memmove(to, from, static_cast<size_t>(from[0]) + 1);
}

// The i-th icon of the library, detached from the file for the cell to own.
TbxHandle indexed_icon(int16_t index, unsigned char* name) {
  // The name is read and the data loaded while the handle still belongs to the file; after the
  // take-over the caller must free it or give it to a cell.
  TbxHandle icon = tbx_find_resource_by_index_in_current_file(kWeaveIconType, index);
  if (!icon) return nullptr;
  int16_t id = 0;
  tbx_read_resource_info(icon, &id, nullptr, name);
  tbx_load_resource_data(icon);
  tbx_take_over_resource(icon);
  return icon;
}

}  // namespace

CWeaveSelector::CWeaveSelector() : CDropDownListControl(0) {
  popup_menu = selector_options_menu(kWeaveSelectorMenu);
  menu_offset = kWeaveSelectorMenuItems;
  settings_id = kWeaveSelectorSettings;
  selector_kind = kWeaveSelectorOptions;
}

CWeaveSelector* CWeaveSelector::Instance() {
  if (!main_selector()) {
    // Stored before the cells are filled: filling redraws controls, and a call back into
    // Instance() meanwhile must find this object instead of building a second.
    main_selector() = new CWeaveSelector();
    main_selector()->FillCells();
    main_selector()->ApplyWorkspaceOrder();
  }
  return main_selector();
}

CWeaveSelector* CWeaveSelector::WorkspaceInstance() {
  if (!workspace_selector()) {
    workspace_selector() = new CWeaveSelector();
    // Must be set before FillCells(), which ends in ApplySelection() and would otherwise replace
    // the user's current weave.
    workspace_selector()->lists_only = true;
    workspace_selector()->FillCells();
  }
  return workspace_selector();
}

void CWeaveSelector::ApplySelection() {
  if (lists_only) return;
  // An index that names no cell leaves the current weave as it is.
  const unsigned char* name = GetCellName(selected_index);
  if (name && name[0] > 0) make_weave_current(name);
  redraw_bound_controls(kCurrentWeaveControl, false);
  if (fill_with_setting == kFillWithWeave) redraw_bound_controls(kFillSelectorControl, false);
}

void CWeaveSelector::MakeCellPicture(CellInfo* cell) {
  if (!cell) return;
  TbxHandle pixmap = new_small_pixmap(kWeaveThumbnailSize, kWeaveThumbnailSize);
  if (!pixmap) return;
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  // The cell's weave stands in as the current weave while it is drawn; the current weave is then
  // read from the library again, so changes to it that were not saved are dropped.
  WeaveDraft* weave = load_weave(cell->name);
  const ShortRect area{0, 0, kWeaveThumbnailSize, kWeaveThumbnailSize};
  if (weave) {
    replace_current_weave(weave);
    render_weave(weave, area, pixels, kWeaveThumbnailSize, area);
  } else {
    std::fill(pixels, pixels + kWeaveThumbnailSize * kWeaveThumbnailSize, 0xFFFFFFFFu);
  }
  if (weave) {
    CurrentWeaveState& s = current_weave_state();
    WeaveDraft* again = load_weave(s.name);
    // When the library does not give the current weave back, the default one takes its place, so
    // that the thumbnail's weave does not stay current.
    replace_current_weave(again ? again : new_default_weave());
  }
  // The old picture goes only now, so a cell whose new pixmap could not be made keeps the one it
  // had.
  if (cell->picture) tbx_free_handle(cell->picture);
  cell->picture = pixmap;
}

void CWeaveSelector::FillCells() {
  ReadCells();
  ApplySelection();
}

void CWeaveSelector::ReadCells() {
  DeleteCells();
  const int16_t library = weaving_library_file();
  if (library != kNoResourceFile) {
    prep_desired_memory();
    ResFileScope scope(library);
    const int16_t count = tbx_count_current_file_resources(kWeaveIconType);
    for (int16_t n = 1; n <= count; ++n) {
      PStr255 name = {};
      TbxHandle icon = indexed_icon(n, name);
      // A skipped icon leaves no gap: if the second of three fails, icons 1 and 3 become cells 0
      // and 1, so a cell's index does not give its resource index.
      if (!icon) continue;
      auto* cell = new (std::nothrow) CellInfo();
      if (!cell) {
        tbx_free_handle(icon);
        continue;
      }
      cell->icon = icon;
      copy_name(name, cell->name);
      cells.push_back(cell);
    }
  }
  cell_count = static_cast<int32_t>(cells.size());
  // With 5 cells an index of 7 falls back to 0, while 3 stays 3 even if another weave now lies
  // there. An empty list also ends at 0, which then names no cell.
  if (selected_index == -1 || selected_index >= cell_count) selected_index = 0;
}

Vantyr::Brisal::Commands::CCommand* CWeaveSelector::MakeSetCommand(int32_t index) {
  if (index == -1 || index >= cell_count || index < 0) return nullptr;
  return new (std::nothrow)
      Vantyr::Brisal::Commands::CCmdSetWeave(weaving_library_name(), GetCellName(index), GetCellName(index));
}

const std::string& CWeaveSelector::GetWorkspaceKey() {
  static const std::string key = "weaves";
  return key;
}

CWeaveSelector* weave_selector() { return CWeaveSelector::Instance(); }

CWeaveSelector* weave_mover_selector() { return CWeaveSelector::WorkspaceInstance(); }

void refresh_weave_selector() {
  CWeaveSelector* main = weave_selector();
  PStr255 kept = {};
  // Copied out because ReadCells() deletes the cells.
  if (const unsigned char* name = main->GetCellName(main->selected_index)) copy_name(name, kept);
  main->ReadCells();
  main->ApplyWorkspaceOrder();
  // Selecting by name comes after the workspace order, which may have moved the weave to another
  // index.
  if (kept[0] > 0) main->SelectCellByName(kept);
  // Loading an entry the library still holds as it was would throw away what the user has done
  // to the weave since (its scales, thicknesses, fibre type, colours) and make it the fill source.
  const CurrentWeaveState& s = current_weave_state();
  const unsigned char* name = main->GetCellName(main->selected_index);
  if (s.weave && current_entry_still_held(s.library_entry, s.name, name, [name] { return weave_entry_stamp(name); })) {
    redraw_bound_controls(kCurrentWeaveControl, false);
    return;
  }
  main->ApplySelection();
}

void update_weave_selector(bool reselect) {
  if (reselect) {
    CWeaveSelector* main = weave_selector();
    // A current weave without a cell in the library shows the first cell instead, provided there
    // is one.
    if (main->SelectCellByName(current_weave_state().name) != 1 && main->cell_count > 0) main->SetSelection(0);
  }
  redraw_bound_controls(kCurrentWeaveControl, false);
}

void select_weave_by_name(const unsigned char* name) {
  if (!name || name[0] == 0) return;
  CWeaveSelector* main = weave_selector();
  if (main->SelectCellByName(name) == 1) main->ApplySelection();
}

int32_t popup_weave_list(quickdraw_rect_object* area, const TbxEventRecord* event) {
  return selector_area_click(weave_selector(), area, event);
}

int32_t draw_weave_selector_control(quickdraw_rect_object* area) {
  return selector_area_draw(weave_selector(), area);
}

// Clearing the pointers lets a later Instance() build a new selector; pointers handed out before
// this call are dangling.
void destroy_weave_selectors() {
  delete main_selector();
  main_selector() = nullptr;
  delete workspace_selector();
  workspace_selector() = nullptr;
}
