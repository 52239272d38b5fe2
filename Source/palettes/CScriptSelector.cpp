#include "palettes/CScriptSelector.h"

#include <cstring>
#include <new>
#include <vector>

#include "app/text/pstring_helpers.h"
#include "brushes/selectors/brush_category_selector.h"
#include "commands/control_binding.h"
#include "commands/custom/CCustomPalCommand.h"
#include "document/tree/document_changes.h"
#include "palettes/small_pixmap.h"
#include "scripts/script_controls.h"
#include "scripts/script_library.h"
#include "tbx_memory.h"
#include "tbx_text.h"

namespace {

CScriptSelector*& the_selector() {
  static CScriptSelector* selector = nullptr;
  return selector;
}

// The cell's picture: the stored thumbnail brought to cell size, or a blank (white) one, as the
// thumbnail a script is stored with starts.
TbxHandle cell_thumbnail(int16_t id) {
  const std::vector<uint8_t> block = stored_script_thumbnail(id);
  if (block.empty()) return new_drawing_pixmap(kScriptCellSide, kScriptCellSide);
  TbxHandle stored = nullptr;
  if (tbx_ptr_to_handle(block.data(), &stored, static_cast<int32_t>(block.size())) != 0 || !stored) return nullptr;
  TbxHandle cell = resize_small_pixmap(stored, kScriptCellSide, kScriptCellSide);
  if (cell != stored) tbx_free_handle(stored);
  return cell;
}

}  // namespace

CScriptSelector::CScriptSelector() : CDropDownListControl(0) {
  popup_menu = selector_options_menu(kScriptSelectorMenu);
  settings_id = kScriptSelectorLayout;
}

CScriptSelector* CScriptSelector::Instance() {
  if (!the_selector()) {
    the_selector() = new CScriptSelector();
    the_selector()->LoadCells();
    the_selector()->ApplyWorkspaceOrder();
  }
  return the_selector();
}

void CScriptSelector::Destroy() {
  delete the_selector();
  the_selector() = nullptr;
}

void CScriptSelector::LoadCells() {
  const std::vector<StoredScript> scripts = stored_scripts();
  // The chosen script stays chosen where it now stands, so that deleting or storing another
  // script never makes a different one the current script; a chosen script that is gone leaves
  // its place chosen.
  PStr255 chosen = {};
  if (const unsigned char* name = selected_index >= 0 && selected_index < cell_count ? GetCellName(selected_index) : nullptr)
    std::memcpy(chosen, name, name[0] + 1u);
  DeleteCells();
  cell_count = 0;
  filled_ = false;
  if (scripts.empty()) {
    // No script of this library can be the one the controls play: "Current Script" shows none,
    // as a script of another library would be neither found nor played.
    if (!script_controls().current_script_name.empty()) select_current_script("");
    redraw_bound_controls(kCurrentScriptControl, true);
    return;
  }
  prep_desired_memory();
  for (const StoredScript& script : scripts) {
    TbxHandle thumbnail = cell_thumbnail(script.id);
    // Without its picture the cells made so far stay, but none shows until the next load.
    if (!thumbnail) return;
    auto* cell = new (std::nothrow) CellInfo();
    if (!cell) {
      tbx_free_handle(thumbnail);
      continue;
    }
    cell->icon = thumbnail;
    pstr_from_bytes(script.name, cell->name);
    cells.push_back(cell);
  }
  cell_count = static_cast<int32_t>(cells.size());
  if (chosen[0]) SelectCellByName(chosen);
  if (cell_count > 0 && (selected_index == -1 || selected_index >= cell_count)) selected_index = 0;
  filled_ = true;
  if (cell_count > 0) ApplySelection();
}

void CScriptSelector::ApplySelection() {
  if (selected_index < 0 || selected_index >= cell_count) return;
  const unsigned char* name = GetCellName(selected_index);
  select_current_script(std::string(reinterpret_cast<const char*>(name + 1), name[0]));
  redraw_bound_controls(kCurrentScriptControl, true);
}

Vantyr::Brisal::Commands::CCommand* CScriptSelector::CreateCommand(int32_t index) {
  if (index < 0 || index >= cell_count) return nullptr;
  PStr255 library = {};
  pstr_from_bytes(script_library_name(), library);
  return new (std::nothrow) Vantyr::Brisal::Commands::CCmdDoScript(library, GetCellName(index), GetCellName(index));
}
