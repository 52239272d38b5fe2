/*
 * Builds the list of brush categories from the icon files in a library's folders and turns a
 * picked cell into the current category. Filling takes the cells from a cache when it holds them;
 * otherwise it scans the user folder, then the application folder, and stores the result. The
 * palette's selector lives in one static slot, made on first request, and ApplySelection works on
 * that selector rather than on the object it is called on. The options menus are kept in a
 * separate static list, filled as their ids are asked for.
 */
#include "brushes/selectors/brush_category_selector.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/graphics/gdiplus_bridge.h"
#include "app/text/pstring_helpers.h"
#include "brushes/brush_library_faults.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/brush_picture_files.h"
#include "brushes/library/category_data.h"
#include "brushes/library/category_lookup.h"
#include "brushes/library/default_variants.h"
#include "brushes/library/variant_saving.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "brushes/selectors/variant_lists.h"
#include "commands/CCmdSetBrush.h"
#include "commands/CommandBarManager.h"
#include "commands/command_bar_menus.h"
#include "commands/control_binding.h"
#include "document/tree/document_changes.h"
#include "palettes/NativePicture.h"
#include "palettes/small_pixmap.h"
#include "palettes/BrushNameLabel.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "files/jpeg_files.h"
#include "tbx_memory.h"
#include "tbx_text.h"

namespace {

constexpr int16_t kCurrentVariantControl = 353;
constexpr int16_t kCurrentVariantLabelControl = 354;
constexpr int16_t kCurrentBrushControl = 134;

// Takes the pointer by reference and clears it, so a second call on the same variable does
// nothing.
void free_block(uint32_t*& block) {
  if (block) tbx_free_block(block);
  block = nullptr;
}

}  // namespace

namespace {
struct LoadedOptionsMenu {
  int16_t id;
  TbxMenuHandle menu;
};
std::vector<LoadedOptionsMenu>& loaded_options_menus() {
  static std::vector<LoadedOptionsMenu> loaded;
  return loaded;
}
}  // namespace

TbxMenuHandle selector_options_menu(int16_t id) {
  std::vector<LoadedOptionsMenu>& loaded = loaded_options_menus();
  for (const LoadedOptionsMenu& l : loaded)
    if (l.id == id) return l.menu;
  TbxMenuHandle menu = tbx_load_menu(id);
  // The result is kept even when it is null, so a menu that failed to load is not tried again
  // until the list is cleared.
  loaded.push_back({id, menu});
  return menu;
}

TbxMenuHandle selector_options_menu_with_commands(int16_t id, int16_t mode_items, std::span<const char* const> commands) {
  TbxMenuHandle menu = selector_options_menu(id);
  // The first entry that is not a separator stands for the whole list: if the command bars can
  // describe it, the commands are ready to be appended.
  const auto first = std::find_if(commands.begin(), commands.end(),
                                  [](const char* c) { return std::string(c) != kCommandItemSeparator; });
  // The menu is shared between calls, so its item count tells whether the commands are already in.
  // With 3 mode items, a count of 3 lets them be added; after that the count is higher and later
  // calls leave the menu alone.
  if (menu && tbx_count_menu_items(menu) == mode_items && first != commands.end() && find_item_data_by_name(*first))
    append_command_items(menu, commands);
  return menu;
}

void free_selector_options_menus() {
  for (const LoadedOptionsMenu& l : loaded_options_menus())
    if (l.menu) tbx_free_menu(l.menu);
  // Emptying the list drops the freed handles, so a later request loads the menu afresh.
  loaded_options_menus().clear();
}

uint8_t category_change_from_tabs = 0;

CBrushCategorySelector*& brush_category_selector_slot() {
  static CBrushCategorySelector* selector = nullptr;
  return selector;
}

void CBrushCategorySelector::SetUpAsPaletteSelector() {
  settings_id = kCategorySelectorSettings;
  popup_menu = selector_options_menu(kCategorySelectorMenu);
  selector_kind = kCategorySelectorKind;
}

CBrushCategorySelector::CBrushCategorySelector(const std::string* library) : CDropDownListControl(kCategorySelectorRows) {
  SetUpAsPaletteSelector();
  if (library) {
    PStr255 name = {};
    tbx_cstr_to_pstr(library->c_str(), name);
    CBrushCategorySelector::FillForLibrary(name);
  } else {
    FillForLibrary(nullptr);
  }
}

CBrushCategorySelector::CBrushCategorySelector(const ShortRect& area, TbxCGrafPort* port, TbxMenuHandle menu)
    : CDropDownListControl(area, port, menu, kCategorySelectorRows) {
  settings_id = kCategorySelectorSettings;
  FillForLibrary(nullptr);
}

void CBrushCategorySelector::LoadCells() { FillForLibrary(nullptr); }

void CBrushCategorySelector::FillForLibrary(const unsigned char* library) {
  DeleteCells();
  SelectorCellCache* cache = get_selector_cell_cache();
  const std::string key = library ? pstr_bytes(library) : std::string();
  if (!cache->CopyInto(key, cells)) {
    cell_count = 0;
    BrushCategoryLookup* lookup = get_brush_category_lookup();
    // The user copy is scanned first, so its categories come before those of the application copy.
    scan_category_icons(kUserBase, cells, library ? library : current_brush_library_name, lookup);
    ScanLibraryFolder(kApplicationBase, library);
    cache->Store(key, cells);
  }
  cell_count = static_cast<int32_t>(cells.size());
  // An index that still fits is kept, even if another category now stands there. With 5 cells,
  // index 3 stays, while 7 or -1 becomes 0. An empty list leaves the index as it was.
  if (cell_count > 0 && (selected_index == -1 || selected_index >= cell_count)) selected_index = 0;
}

void CBrushCategorySelector::ScanLibraryFolder(int16_t base, const unsigned char* library) {
  scan_category_icons(base, cells, library ? library : current_brush_library_name, get_brush_category_lookup());
}

// A file that cannot be used is skipped and the scan goes on, so one bad icon costs its own
// category and no other. Cells are appended, which lets two folders fill the same list.
void scan_category_icons(int16_t base, std::vector<CDropDownListControl::CellInfo*>& cells,
                         const unsigned char* library, BrushCategoryLookup* lookup) {
  TQZStringUTF8 folder;
  brush_library_folder_path(library, folder, base);
  // Display names are loaded from the application copy of the folder alone.
  if (base == kApplicationBase && lookup) lookup->Load(folder.Bytes());
  TQZFileIterator* entries = TQZFileIterator::Create(folder, nullptr, false);
  if (!entries) return;
  TQZFile* file = TQZFile::Create(TQZStringUTF8());
  for (bool more = entries->First(file); more; more = entries->Next(file)) {
    if (file->IsFolder()) continue;
    if (file->GetExtension().Bytes() != "jpg") continue;
    if (!brush_library_faults().memory_prep(kBrushPictureMemory)) {
      error_alert(kOutOfMemoryAlert);
      continue;
    }
    int16_t height = 0, width = 0;
    uint32_t* pixels = nullptr;
    if (read_jpeg_file_pixels32(file->GetFullPath().StrGet(), &height, &width, &pixels, 1) != 0) continue;
    prep_desired_memory();
    // The size must be checked before the copy below, which takes a fixed number of bytes: 30 x 30
    // pixels of 4 bytes are 3600.
    if (height != kVariantIconSide || width != kVariantIconSide) {
      show_alert(kWrongIconSizeAlert);
      free_block(pixels);
      continue;
    }
    TbxHandle icon = new_small_pixmap(kVariantIconSide, kVariantIconSide);
    // A null cell means that either the pixmap or the cell could not be made; whatever does exist
    // is freed before going on.
    auto* cell = icon ? new (std::nothrow) CBrushCellInfo() : nullptr;
    if (!cell) {
      if (icon) tbx_free_handle(icon);
      free_block(pixels);
      continue;
    }
    cell->icon = icon;
    std::memcpy(small_pixmap_pixels(icon), pixels, size_t{kVariantIconSide} * kVariantIconSide * 4);
    // The same picture for the interface layouts (the drawer's category tabs).
    if (std::unique_ptr<Gdiplus::Bitmap> bitmap(bitmap_from_raw_pixels(kVariantIconSide, kVariantIconSide, pixels));
        bitmap)
      cell->native_picture = new NativePicture(bitmap.get());
    free_block(pixels);
    const std::string file_name = file->GetName().Bytes();
    PStr255 name = {};
    // The extension test above guarantees a four-character ending, so "Inks.jpg" gives the
    // category name "Inks".
    pstr_from_bytes(file_name.substr(0, file_name.size() - 4), name);
    PStr255 label = {};
    // The label is made from the name as the file system gave it, so this has to come before the
    // name is converted in place.
    if (lookup) lookup->DisplayName(name, label);
    else system_name_from_bytes(pstr_bytes(name), label);
    // The cell holds its name in the system character set, as every current name is held.
    convert_pstring_text(name, 1);
    pstring_copy(cell->label, label);
    pstring_copy(cell->name, name);
    cells.push_back(cell);
  }
  file->Dispose();
  entries->Dispose();
}

void CBrushCategorySelector::ApplySelection() {
  CBrushCategorySelector* palette = brush_category_selector_slot();
  if (!palette) return;
  PStr255 name = {};
  pstring_copy(name, palette->GetCellName(palette->selected_index));
  if (name[0] == 0) return;
  // The category opens on its remembered variant through several steps that each make a variant
  // current; the artist chose one brush, which is recorded once.
  VariantChoiceRecording one_choice;
  ensure_brush_category_selector();
  palette = brush_category_selector_slot();
  // The category is found again by its name, not by its index, in the selector that the slot now
  // holds.
  palette->SelectCellByName(name);
  PStr255 kept_name = {}, kept_label = {};
  // While browsing, the picked category is current just for the length of the change below; the
  // old name and label are then put back. shown_category_name is not restored, so it keeps the
  // picked category.
  if (category_browsing) {
    pstring_copy(kept_name, current_category_name);
    pstring_copy(kept_label, current_category_label);
  }
  pstring_copy(current_category_name, name);
  pstring_copy(current_category_label, palette->GetCellLabel(palette->selected_index));
  pstring_copy(shown_category_name, name);
  on_brush_category_changed();
  if (category_browsing) {
    pstring_copy(current_category_name, kept_name);
    pstring_copy(current_category_label, kept_label);
  }
  // This comes after the restore, so while browsing the first line shows the category that was
  // current before the pick.
  BrushNameLabel::Instance().SetFirstLine(current_category_label);
  BrushNameLabel::Instance().SetSecondLine(current_variant_label);
  redraw_bound_controls(kCurrentVariantControl, false);
  redraw_bound_controls(kCurrentVariantLabelControl, false);
  redraw_bound_controls(kCurrentBrushControl, false);
}

Vantyr::Brisal::Commands::CCommand* CBrushCategorySelector::CreateCommand(int32_t index) {
  using Vantyr::Brisal::Commands::CCmdSetBrush;
  // Picking the selected category again gives a command for the variant selected now, not the
  // remembered one. The test for 0 and above keeps -1 from matching a list without a selection.
  if (index == selected_index && index >= 0) {
    CVariantSelector* variants = get_variant_selector();
    const unsigned char* label = variants ? variants->GetCellLabel(variants->selected_index) : nullptr;
    static const unsigned char kEmpty[1] = {0};
    return new CCmdSetBrush(current_brush_library_name, GetCellName(index), label ? label : kEmpty,
                            variants ? variants->GetCellName(variants->selected_index) : kEmpty);
  }
  if (index < 0 || index >= cell_count) return nullptr;
  PStr255 name = {}, remembered = {};
  pstring_copy(name, GetCellName(index));
  static const unsigned char kEmpty[1] = {0};
  // Another category opens on its remembered variant; when none can be read, the command carries
  // empty variant fields.
  if (read_category_current_variant(name, remembered))
    return new CCmdSetBrush(current_brush_library_name, name, GetCellLabel(index), remembered);
  return new CCmdSetBrush(current_brush_library_name, name, kEmpty, kEmpty);
}

const std::string& CBrushCategorySelector::GetWorkspaceKey() {
  static const std::string kind = "brushlibrary";
  return kind;
}

void CBrushCategorySelector::GetWorkspaceName(std::string& out) { out = pstr_bytes(current_brush_library_name); }

bool ensure_brush_category_selector() {
  if (brush_category_selector_slot()) return true;
  CBrushCategorySelector* made = nullptr;
  try {
    made = new CBrushCategorySelector(nullptr);
  } catch (const std::bad_alloc&) {
    delete made;
    return false;
  }
  // The slot must be filled before the remembered category is selected: that step calls this
  // function again, which returns at once when it finds the slot set and would otherwise make
  // selectors without end.
  brush_category_selector_slot() = made;
  made->CDropDownListControl::ApplyWorkspaceOrder();
  select_remembered_category();
  return brush_category_selector_slot() != nullptr;
}

// Gives null when the selector could not be allocated.
CBrushCategorySelector* get_brush_category_selector() {
  ensure_brush_category_selector();
  return brush_category_selector_slot();
}

void select_remembered_category() {
  PStr255 name = {};
  // Once a remembered name has been read, the default variant is not selected, even if the
  // selector could not be made.
  if (read_remembered_category(name)) {
    ensure_brush_category_selector();
    if (CBrushCategorySelector* s = brush_category_selector_slot()) s->SelectCellByName(name);
    return;
  }
  select_default_brush_variant();
}
