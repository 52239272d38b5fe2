/*
 * Fills a drop-down list from the nozzle library's two files and makes the chosen item the image
 * hose's picture. A choice, by cell or by name, resets the scale to one, reads the item through
 * load_library_nozzle and records the change; a scale change uses the same loader without the
 * reset. These paths share the current nozzle state: its reference, name, layout, scale and
 * picture. The two list instances are built on first use, and only the main one applies its
 * selection when built. The loader replaces the picture only after the new one has been read, so a
 * failed read leaves the old picture in place.
 */
#include "content/nozzle_selector.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dialogs/legacy_slider.h"
#include "app/graphics/cursor_registry.h"
#include "brushes/selectors/brush_category_selector.h"
#include "commands/CommandBarManager.h"
#include "commands/command_bar_menus.h"
#include "commands/control_binding.h"
#include "commands/custom/CCustomPalCommand.h"
#include "commands/menu_state.h"
#include "commands/slider_procedures.h"
#include "content/current_nozzle.h"
#include "content/library_change_scripts.h"
#include "content/library_folders.h"
#include "content/library_item_cells.h"
#include "content/loaded_nozzle.h"
#include "content/nozzle_commands.h"
#include "content/selector_areas.h"
#include "document/tree/cruiser.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "paint/stroke_loop.h"
#include "palettes/quickdraw_rect_object.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kArrowCursor = -1;
constexpr int32_t kUnitScale = 0x10000;
// "List" and "Grid", as the menu resource holds them.
constexpr int16_t kNozzleSelectorModeItems = 2;

CNozzleSelector*& main_selector() {
  static CNozzleSelector* selector = nullptr;
  return selector;
}

CNozzleSelector*& second_selector() {
  static CNozzleSelector* selector = nullptr;
  return selector;
}

PortfolioFolder& nozzle_item() { return library_folder_item(LibraryFolderKind::nozzles); }

void copy_name(unsigned char* to, const unsigned char* from) {
  // Cut to 63 bytes, so a target needs 64; a null source gives an empty name. Bytes after the name
  // are left as they were.
  const unsigned char length = std::min<unsigned char>(from ? from[0] : 0, 63);
  to[0] = length;
  if (length) std::memcpy(to + 1, from + 1, length);
}

void set_scale_to_one() {
  // Callers do this before the load, which would otherwise resample the new nozzle by the scale
  // set for the previous one.
  current_nozzle_state().scale = kUnitScale;
  set_bound_controls_long(kNozzleScaleControl, kUnitScale, false);
}

bool look_up_by_name(const unsigned char* name, ItemRef* reference) {
  // A block other than -1 means the item is already known, and the name is then not looked at.
  // Otherwise the first library wins when both hold the name.
  if (reference->block != -1) return true;
  if (find_library_item(nozzle_item().GetFirstLibrary(), name, reference)) return true;
  return find_library_item(nozzle_item().GetSecondLibrary(), name, reference);
}

// The picture resampled so that its cells take the scaled cell size; the layout follows.
picture* scaled_nozzle(picture* nozzle, CurrentNozzleState& s) {
  ImageHoseLayout& layout = s.layout;
  // The layout is the one that reading the item has just set. Its cell sides are divisors below,
  // so a side under 1 leaves the picture unscaled.
  if (layout.cell_width < 1 || layout.cell_height < 1) return nozzle;
  const int32_t columns = nozzle->width / layout.cell_width, rows = nozzle->height / layout.cell_height;
  if (columns < 1 || rows < 1) return nozzle;
  const int32_t cell_height = std::max(1, scale_16_16(layout.cell_height, s.scale));
  const int32_t cell_width = std::max(1, scale_16_16(layout.cell_width, s.scale));
  const auto height = static_cast<int16_t>(std::min<int32_t>(static_cast<int16_t>(rows * cell_height), 8191));
  const auto width = static_cast<int16_t>(std::min<int32_t>(static_cast<int16_t>(columns * cell_width), 8191));
  // On success the source picture is released and the result takes its place, so the caller must
  // go on with the returned pointer. On failure picture and layout both stay as they were.
  picture* scaled = height > 0 && width > 0 ? scaled_library_picture(nozzle, height, width) : nullptr;
  if (!scaled) return nozzle;
  release_cruiser(nozzle);
  // Cells are measured from the picture made, not from the size asked for: 300 wide with cells of
  // 60 is 5 columns, and resampled to 150 wide the cells are 30.
  layout.cell_height = static_cast<int16_t>(scaled->height / rows);
  layout.cell_width = static_cast<int16_t>(scaled->width / columns);
  return scaled;
}

// The nozzle commands follow the list's display modes in the selector's menu, the one menu a
// user opens that offers them: the command bars keep them for shortcuts only.
constexpr const char* kNozzleMenuCommands[] = {
    kCommandItemSeparator,           "MenuOther|Load_Nozzle",          "MenuOther|Make_Nozzle_From_Group",
    "MenuOther|Make_Nozzle_From_Movie", "MenuOther|Add_Nozzle_To_Library", "MenuOther|Check_Out_Nozzle",
    "MenuOther|Set_Nozzle_Scale",    kCommandItemSeparator,            "MenuUnknown|OpenNozzleLibrary",
    "MenuUnknown|OpenDefaultNozzleLibrary", "MenuOther|Nozzle_Mover",
};

// Loaded once for every instance. The commands are added once the command bars describe them:
// the Toolbox may draw the selector before the bars are read, so the click that opens the list
// asks again.
TbxMenuHandle nozzle_selector_menu() {
  return selector_options_menu_with_commands(kNozzleSelectorMenu, kNozzleSelectorModeItems, kNozzleMenuCommands);
}

}  // namespace

CNozzleSelector::CNozzleSelector() : CDropDownListControl(0) {
  popup_menu = nozzle_selector_menu();
  settings_id = kNozzleSelectorSettings;
  selector_kind = kNozzleSelectorKind;
}

void CNozzleSelector::ApplySelection() {
  select_nozzle_by_index(static_cast<int16_t>(selected_index));
  redraw_bound_controls(kCurrentNozzleControl, true);
}

void CNozzleSelector::LoadCells() {
  ReadCells();
  ApplySelection();
}

void CNozzleSelector::ReadCells() { fill_library_selector(*this, nozzle_item()); }

Vantyr::Brisal::Commands::CCommand* CNozzleSelector::CreateCommand(int32_t index) {
  // Null for no selection or an index past the cells. The non-throwing new gives null for lack of
  // memory too, so callers have to test the result.
  if (index == -1 || index >= cell_count) return nullptr;
  return new (std::nothrow)
      Vantyr::Brisal::Commands::CCmdSetNozzle(nozzle_library_name(), GetCellName(index), GetCellName(index));
}

const std::string& CNozzleSelector::GetWorkspaceKey() {
  static const std::string key = "nozzles";
  return key;
}

CNozzleSelector* nozzle_selector() {
  if (!main_selector()) {
    // The pointer is stored before LoadCells runs: applying the selection leads to
    // select_nozzle_by_index, which calls this function again and must find the instance instead
    // of building another.
    main_selector() = new CNozzleSelector();
    main_selector()->LoadCells();
    main_selector()->ApplyWorkspaceOrder();
  }
  return main_selector();
}

CNozzleSelector* nozzle_catalog_selector() {
  if (!second_selector()) {
    second_selector() = new CNozzleSelector();
    // Only listed: its selection resolves against the main list, and applying it would make the
    // main list's first item current in place of the user's.
    second_selector()->ReadCells();
  }
  return second_selector();
}

void destroy_nozzle_selectors() {
  delete main_selector();
  // Cleared after the delete, so that a later request builds a new list instead of returning a
  // freed one.
  main_selector() = nullptr;
  delete second_selector();
  second_selector() = nullptr;
}

void select_nozzle_by_index(int16_t index) {
  // The index is resolved against the main list, whichever instance applied its selection.
  LibraryItemCell* cell = library_cell_at(nozzle_selector(), index);
  if (!cell || !nozzle_item().SelectLibraryOf(cell->library)) return;
  CurrentNozzleState& s = current_nozzle_state();
  s.reference = cell->reference;
  uint32_t type = 0;
  TbxHandle record = read_library_record(nozzle_item().GetCurrentLibrary(), s.reference, &type);
  if (!record) return;
  // The name lies inside the record's memory and must be copied before the handle is freed.
  copy_name(s.name, reinterpret_cast<const unsigned char*>(*record) + kItemNameAt);
  tbx_free_handle(record);
  set_scale_to_one();
  // Kept to tell whether the load worked: a failed one leaves s.nozzle alone, and a new picture is
  // created while the old one still exists, so their addresses differ. After a failure the stamp
  // is 0.
  picture* before = s.nozzle;
  load_library_nozzle(s.name, &s.reference);
  s.library_entry = s.nozzle != before ? library_item_stamp(nozzle_item().GetCurrentLibrary(), s.reference) : 0;
  set_cursor_by_id(kArrowCursor, 0);
  record_nozzle_change(nozzle_library_name(), s.name);
}

void select_nozzle_by_name(const unsigned char* name) {
  CurrentNozzleState& s = current_nozzle_state();
  unsigned char chosen[64] = {};
  // The lookup uses the name as cut to 63 bytes, the same form that the state and the record get.
  copy_name(chosen, name);
  set_scale_to_one();
  s.reference = ItemRef{};
  picture* before = s.nozzle;
  load_library_nozzle(chosen, &s.reference);
  s.library_entry = s.nozzle != before ? library_item_stamp(nozzle_item().GetCurrentLibrary(), s.reference) : 0;
  set_cursor_by_id(kArrowCursor, 0);
  copy_name(s.name, chosen);
  record_nozzle_change(nozzle_library_name(), s.name);
  set_bound_controls_text(kNozzleNameControl, s.name, false);
  set_bound_controls_bool(kNozzleUseBrushGridControl, s.use_brush_grid != 0, false);
  set_bound_controls_long(kNozzleScaleControl, s.scale, false);
}

void load_library_nozzle(const unsigned char* name, ItemRef* reference) {
  CurrentNozzleState& s = current_nozzle_state();
  look_up_by_name(name, reference);
  // Reading the item sets the layout from its record.
  cruiser* item = reference->block >= 0
                      ? read_library_item(nozzle_item().GetCurrentLibrary(), *reference, true, 1, true, nullptr)
                      : nullptr;
  // An item that is not a picture counts as a failed read: it is released, and the current picture
  // stays with the hose.
  auto* nozzle = dynamic_cast<picture*>(item);
  if (!nozzle) {
    release_cruiser(item);
    update_menu_state();
    return;
  }
  if (s.scale != kUnitScale) nozzle = scaled_nozzle(nozzle, s);
  // The hose lets go of the nozzle it paints with before that picture can go.
  release_loaded_nozzle();
  picture* previous = s.nozzle;
  // A nozzle that is the clone source stays so in its new form.
  if (previous && clone_source == previous) clone_source = nozzle;
  set_current_nozzle(nozzle);
  release_cruiser(previous);
  use_library_nozzle();
  unsigned char shown[256] = {};
  shown[0] = static_cast<unsigned char>(std::min<size_t>(nozzle->name.size(), 255));
  std::memcpy(shown + 1, nozzle->name.data(), shown[0]);
  set_bound_controls_text(kNozzleNameControl, shown, false);
  set_bound_controls_bool(kNozzleUseBrushGridControl, s.use_brush_grid != 0, false);
  set_bound_controls_long(kNozzleScaleControl, s.scale, false);
  update_menu_state();
}

void release_current_nozzle() {
  CurrentNozzleState& s = current_nozzle_state();
  if (!s.nozzle) return;
  // The clone source, the hose and the state let go before the picture is released. A hose that
  // paints with a different picture, such as one read from its own file, keeps it.
  if (clone_source == s.nozzle) clone_source = nullptr;
  picture* nozzle = s.nozzle;
  if (loaded_nozzle().nozzle == nozzle) release_loaded_nozzle();
  set_current_nozzle(nullptr);
  release_cruiser(nozzle);
}

ItemLibraryFile* nozzle_library_first_file() { return nozzle_item().GetFirstLibrary(); }
ItemLibraryFile* nozzle_library_second_file() { return nozzle_item().GetSecondLibrary(); }

const unsigned char* nozzle_library_name() { return library_folder_state(LibraryFolderKind::nozzles).library_name; }
const unsigned char* current_nozzle_name() { return current_nozzle_state().name; }
int16_t nozzle_first_volume() { return library_folder_state(LibraryFolderKind::nozzles).first_volume; }
int32_t nozzle_first_folder() { return library_folder_state(LibraryFolderKind::nozzles).first_folder; }
int16_t nozzle_second_volume() { return library_folder_state(LibraryFolderKind::nozzles).second_volume; }
int32_t nozzle_second_folder() { return library_folder_state(LibraryFolderKind::nozzles).second_folder; }

namespace {

int32_t current_nozzle_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  // The first click or draw builds the list, and building it also loads the selected nozzle.
  CNozzleSelector* selector = nozzle_selector();
  selector->popup_menu = nozzle_selector_menu();
  return selector_area_click(selector, area, event);
}

int32_t current_nozzle_draw(quickdraw_rect_object* area) { return selector_area_draw(nozzle_selector(), area); }

// A palette's scale slider edits the program-wide scale itself; while it is dragged the controls
// bound to the scale follow, and its release reads the nozzle again at the scale.
void link_nozzle_scale_slider(LegacySlider* slider) {
  // The slider keeps this address, so the state must outlive it.
  if (slider) slider->value_ptr = &current_nozzle_state().scale;
}

int nozzle_scale_slider_moved() {
  apply_nozzle_scale();
  return 1;
}

}  // namespace

void register_nozzle_palette_areas() {
  register_area_procedures(kCurrentNozzleControl, current_nozzle_click, current_nozzle_draw);
  register_slider_procedures("Set Nozzle Scale", link_nozzle_scale_slider, nozzle_scale_slider_moved);
}
