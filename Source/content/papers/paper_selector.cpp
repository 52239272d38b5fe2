/*
 * Lists the papers of the open library and makes a chosen one current. Cells are built from the
 * library's icons, while the grain comes from its textures, and the two are matched by name alone.
 * A choice goes through select_paper_by_name, which has make_paper_current swap settings, grain
 * and name, then records the choice and publishes the name. Cells own detached icons, so a change
 * in the library shows only after the cells are read again. The main list and the catalogue are
 * made on first use and last until destroy_paper_selectors.
 */
#include "content/papers/paper_selector.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dialogs/message_boxes.h"
#include "app/graphics/cursor_registry.h"
#include "brushes/selectors/brush_category_selector.h"
#include "commands/control_binding.h"
#include "commands/custom/CCustomPalCommand.h"
#include "content/current_paper.h"
#include "content/paper_sources.h"
#include "content/papers/grain_state_archiver.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_scripts.h"
#include "document/tree/document_changes.h"
#include "Framework/CStringSubstitution.h"
#include "Framework/StringTable.h"
#include "palettes/small_pixmap.h"
#include "paint/brush_host.h"
#include "QZStringUTF8.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "Tiles/tile_manager.h"
#include "app/files/resource_files.h"
#include "content/workspace_manager.h"

namespace {

constexpr uint64_t kTextureMemoryMargin = 0x20000;
constexpr size_t kPaperNameLimit = 63;
constexpr int32_t kArrowCursor = -1;

// The pointer itself is handed out by reference, so that paper_selector can fill it and
// destroy_paper_selectors can clear it.
CPaperSelector*& main_selector() {
  static CPaperSelector* selector = nullptr;
  return selector;
}

CPaperSelector*& catalog_selector() {
  static CPaperSelector* selector = nullptr;
  return selector;
}

std::string utf8_of(const unsigned char* name) {
  TQZStringUTF8 text;
  text.FromPPtr(name);
  return text.Bytes();
}

// The i-th icon of the library, detached from the file for the cell to own.
TbxHandle indexed_icon(int16_t index, int16_t* id, unsigned char* name) {
  TbxHandle icon = tbx_find_resource_by_index_in_current_file(kPaperIconType, index);
  if (!icon) return nullptr;
  // Id and name are read before the icon is detached, since a detached block no longer has them.
  tbx_read_resource_info(icon, id, nullptr, name);
  tbx_load_resource_data(icon);
  tbx_take_over_resource(icon);
  return icon;
}

void report_missing_texture(const unsigned char* name) {
  std::wstring text =
      StringTable::Instance()->Lookup(L"Error Messages", L"Paper Resource Not Found");
  // A lookup that gives nothing, or a text beginning with a tilde, is replaced by the built-in
  // message.
  if (text.empty() || text.front() == L'~') text = L"The paper \"%s\" is not in the paper library.";
  TQZStringUTF8 shown;
  shown.FromPPtr(name);
  show_message_with_text(text, shown);
}

}  // namespace

CPaperSelector::CPaperSelector() : CDropDownListControl(0) {
  popup_menu = selector_options_menu(kPaperSelectorMenu);
  menu_offset = kPaperSelectorFixedItems;
  settings_id = kPaperSelectorSettings;
  selector_kind = kPaperSelectorKind;
}

void CPaperSelector::ApplySelection() {
  CPaperSelector* main = paper_selector();
  // The index is this list's, but the name is taken from the main list, also when the catalogue is
  // applied. An index the main list does not hold, such as -1, selects nothing, though the control
  // is still redrawn.
  if (selected_index >= 0 && selected_index < main->cell_count) select_paper_by_name(main->GetCellName(selected_index));
  redraw_bound_controls(kCurrentPaperControl, true);
}

void CPaperSelector::LoadCells() {
  ReadCells();
  if (cell_count > 0) ApplySelection();
}

void CPaperSelector::ReadCells() {
  const int16_t library = paper_library_item().GetRefNum();
  // The old cells go even when no library is open, so the list never shows papers of a closed one.
  DeleteCells();
  // An emptied list says so, or its old count would reach past its cells.
  cell_count = 0;
  if (library == kNoResourceFile) return;
  {
    ResFileScope scope(library);
    const int16_t count = tbx_count_current_file_resources(kPaperIconType);
    if (count == 0) return;
    prep_desired_memory();
    // Resource indexes start at 1. An icon that cannot be had is skipped, and cell_count is taken
    // from the cells made: five icons with one skipped give 4.
    for (int16_t n = 1; n <= count; ++n) {
      int16_t id = 0;
      PStr255 name = {};
      TbxHandle icon = indexed_icon(n, &id, name);
      if (!icon) continue;
      auto* cell = new (std::nothrow) CellInfo();
      if (!cell) {
        tbx_free_handle(icon);
        continue;
      }
      cell->icon = icon;
      std::memcpy(cell->name, name, static_cast<size_t>(name[0]) + 1);
      cells.push_back(cell);
    }
  }
  cell_count = static_cast<int32_t>(cells.size());
  // With three cells, an index of -1 or 5 becomes 0 and an index of 2 stays. An empty list leaves
  // the index as it was.
  if (cell_count > 0 && (selected_index == -1 || selected_index >= cell_count)) selected_index = 0;
}

void CPaperSelector::MakeCellPicture(CellInfo* cell, int16_t width, int16_t height) {
  if (!cell) return;
  PStr255 kept = {};
  current_paper_name_pstring(kept);
  // Tiling reads the one installed grain, so the cell's paper is installed for the moment and the
  // current paper is put back at the end.
  install_paper_texture(cell->name);
  TbxHandle pixmap = new_small_pixmap(height, width);
  if (pixmap) {
    const PaperGrainOrigin origin = installed_grain_origin();
    tile_installed_grain(small_pixmap_pixels(pixmap), height, width, origin.row, origin.column);
  }
  if (cell->picture) tbx_free_handle(cell->picture);
  cell->picture = pixmap;
  // Without this the grain in use would remain that of the last cell drawn.
  install_paper_texture(kept);
}

Vantyr::Brisal::Commands::CCommand* CPaperSelector::CreateCommand(int32_t index) {
  if (index < 0 || index >= cell_count) return nullptr;
  // The command receives the names of library and paper, not the index, which depends on the order
  // of the list.
  return new (std::nothrow)
      Vantyr::Brisal::Commands::CCmdSetPaper(current_paper_library_name(), GetCellName(index), GetCellName(index));
}

const std::string& CPaperSelector::GetWorkspaceKey() {
  static const std::string kind = "papers";
  return kind;
}

CPaperSelector* paper_selector() {
  if (!main_selector()) {
    // The pointer is set before the cells are loaded: LoadCells applies the selection, which calls
    // paper_selector() again and would otherwise make another selector without end.
    main_selector() = new CPaperSelector();
    main_selector()->LoadCells();
    main_selector()->ApplyWorkspaceOrder();
  }
  return main_selector();
}

CPaperSelector* paper_catalog_selector() {
  if (!catalog_selector()) {
    catalog_selector() = new CPaperSelector();
    // Only listed: its selection resolves against the main list, and applying it would make the
    // main list's first item current in place of the user's.
    catalog_selector()->ReadCells();
  }
  return catalog_selector();
}

void rebuild_paper_catalog() {
  refresh_library_group(paper_catalog_selector(), paper_selector(), refresh_paper_selector, true);
}

TbxHandle load_paper_texture(const unsigned char* name) {
  TbxHandle texture = nullptr;
  const int16_t library = paper_library_item().GetRefNum();
  if (name && library != kNoResourceFile) {
    ResFileScope scope(library);
    const bool loading = tbx_resource_loading();
    // With loading off the search need not read the texture, so its size can be asked and memory
    // prepared first.
    tbx_set_resource_loading(0);
    texture = tbx_find_named_resource_in_current_file(
        library_texture_kind() == 1 ? kWidePaperTextureType : kPaperTextureType, name);
    tbx_set_resource_loading(loading ? 1 : 0);
    if (texture) {
      const bool in_memory = *texture != nullptr;
      const int32_t size = in_memory ? 0 : std::max<int32_t>(0, tbx_resource_data_size(texture));
      // Asks for the texture's size plus 128 KB; a texture already in memory counts as 0, leaving
      // the margin alone.
      ITileManager::instance().memory_prep(static_cast<uint64_t>(size) + kTextureMemoryMargin);
      tbx_load_resource_data(texture);
      if (*texture) {
        // Detached, the texture no longer belongs to the library file and is the caller's to free.
        // One whose data did not load is released instead and ends in the message below.
        tbx_take_over_resource(texture);
      } else {
        tbx_release_resource_memory(texture);
        texture = nullptr;
      }
    }
  }
  // Without a paper library there is nothing to look in, and nothing to tell.
  if (!texture && name && library != kNoResourceFile) report_missing_texture(name);
  return texture;
}

void install_paper_texture(const unsigned char* name) {
  if (TbxHandle texture = load_paper_texture(name)) {
    install_paper_grain(texture);
    tbx_free_handle(texture);
  }
}

void set_paper_brightness(int32_t value) {
  current_grain_settings().brightness = value;
  set_bound_controls_long(kPaperBrightnessControl, value, false);
}

void set_paper_contrast(int32_t value) {
  current_grain_settings().contrast = value;
  set_bound_controls_long(kPaperContrastControl, value, false);
}

void set_paper_scale(int32_t value) {
  current_grain_settings().scale = value;
  set_bound_controls_long(kPaperScaleControl, value, false);
}

void make_paper_current(const unsigned char* name) {
  if (!name) return;
  // A longer name is cut where the current name's buffer ends.
  PStr255 chosen = {};
  // A name of 70 characters keeps its first 63.
  chosen[0] = static_cast<unsigned char>(std::min<size_t>(name[0], kPaperNameLimit));
  std::memcpy(chosen + 1, name + 1, chosen[0]);
  const std::string text = utf8_of(chosen);
  GrainStateArchiver& archiver = GrainStateArchiver::Instance();
  // The settings in use are put away under the old paper's name, so this must come before they are
  // overwritten and before set_current_paper changes the name.
  archiver.StoreCurrent(current_paper_name());
  PaperGrainSettings& settings = current_grain_settings();
  // Settings is a reference, so this assignment replaces the current grain settings themselves.
  settings = archiver.Lookup(text);
  settings.inverted = settings.inverted ? 1 : 0;
  set_bound_controls_long(kPaperScaleControl, settings.scale, false);
  set_bound_controls_long(kPaperContrastControl, settings.contrast, false);
  set_bound_controls_long(kPaperBrightnessControl, settings.brightness, false);
  // Installed after the settings are in place, because the grain is made under them.
  install_paper_texture(chosen);
  set_cursor_by_id(kArrowCursor, 0);
  set_current_paper(text);
  set_bound_controls_bool(kPaperInvertGrainControl, settings.inverted != 0, false);
  PStr255 shown = {};
  // The control shows the substituted name if there is one, otherwise the paper's own; the current
  // name is not affected.
  if (!CStringSubstitution::Instance()->Substitute(chosen, shown) || shown[0] == 0)
    std::memcpy(shown, chosen, static_cast<size_t>(chosen[0]) + 1);
  set_bound_controls_text(kPaperNameControl, shown, false);
  redraw_bound_controls(kPaperPreviewControl, false);
}

int16_t select_paper_by_name(const unsigned char* name) {
  if (!name) return 0;
  make_paper_current(name);
  record_current_paper_choice();
  // Publishes the name make_paper_current has set, which may be shorter than the one passed in.
  publish_texture_preview_name(current_paper_name());
  return 0;
}

void select_paper_cell(int16_t index) {
  CPaperSelector* main = paper_selector();
  if (main->SetSelection(index) != 1) return;
  select_paper_by_name(main->GetCellName(index));
}

void select_paper_cell_by_name(const unsigned char* name) {
  if (!name || name[0] == 0) return;
  CPaperSelector* main = paper_selector();
  main->SelectCellByName(name);
  main->ApplySelection();
}

void show_current_paper_in_selector() {
  PStr255 name = {};
  current_paper_name_pstring(name);
  // Only the selection moves. ApplySelection is left out, as it would load the remembered settings
  // and record the choice again.
  if (paper_selector()->SelectCellByName(name) == 1) redraw_bound_controls(kCurrentPaperControl, true);
}

void refresh_paper_selector() {
  CPaperSelector* main = paper_selector();
  PStr255 kept = {};
  current_paper_name_pstring(kept);
  // Applying the old index to the cells read anew would make another paper current for a moment
  // and record that choice into a session being recorded.
  main->ReadCells();
  main->ApplyWorkspaceOrder();
  // The paper is found by name because reading and arranging may have moved it to another index.
  // If it is gone, the first cell takes its place and is applied.
  if (main->SelectCellByName(kept) != 1) main->SetSelection(0);
  main->ApplySelection();
}

void destroy_paper_selectors() {
  delete main_selector();
  // Cleared so that a later paper_selector() makes a new list and does not return the deleted one.
  main_selector() = nullptr;
  delete catalog_selector();
  catalog_selector() = nullptr;
}

void publish_texture_preview_name(const std::string& name) {
  auto& source = current_texture_preview_source();
  const TQZStringUTF8 value(name.c_str());
  // An equal value is not set again, but the listeners are told either way.
  if (source.GetValue().Bytes() != value.Bytes()) source.SetValue(value);
  source.NotifyListeners();
}
