// The brush category selector: the drop-down list of the brush palette with one cell per
// category of the current brush library, its 30 x 30 icon and its display label. A library's
// categories are its icon files: every "<category>.jpg" in the library folder (user copy first,
// then application copy) is one category. Picking a cell makes the category current.
#pragma once

#include <span>

#include <cstdint>
#include <string>
#include <vector>

#include "palettes/CDropDownListControl.h"

class BrushCategoryLookup;

constexpr int16_t kCategorySelectorRows = 26;
constexpr int16_t kCategorySelectorSettings = 2;
constexpr int32_t kCategorySelectorKind = 1;
constexpr int16_t kCategorySelectorMenu = 24;
constexpr int16_t kWrongIconSizeAlert = 630;

// A category's cell.
class CBrushCellInfo : public CDropDownListControl::CellInfo {};

class CBrushCategorySelector : public CDropDownListControl {
 public:
  // For a named library (null: the current one); filled, not arranged by the workspace.
  explicit CBrushCategorySelector(const std::string* library);
  // Inside a view of the brush creator; the selector kind stays 0.
  CBrushCategorySelector(const ShortRect& bounds, TbxCGrafPort* port, TbxMenuHandle menu);

  void ApplySelection() override;
  void LoadCells() override;
  Vantyr::Brisal::Commands::CCommand* CreateCommand(int32_t index) override;
  const std::string& GetWorkspaceKey() override;
  void GetWorkspaceName(std::string& out) override;
  // Rebuilds the cells for the library (null: the current library), from the cache when it
  // holds them.
  virtual void FillForLibrary(const unsigned char* library);
  void ScanLibraryFolder(int16_t base, const unsigned char* library);

 protected:
  CBrushCategorySelector() : CDropDownListControl(kCategorySelectorRows) {}
  void SetUpAsPaletteSelector();
};

// Raised by the category tabs while the category change they started runs.
extern uint8_t category_change_from_tabs;

// Appends one cell per category icon of one copy of a library folder.
void scan_category_icons(int16_t base, std::vector<CDropDownListControl::CellInfo*>& cells,
                         const unsigned char* library, BrushCategoryLookup* lookup);
// Makes the palette's selector on first use (filled, arranged, with the remembered category
// selected); whether it exists.
bool ensure_brush_category_selector();
CBrushCategorySelector* get_brush_category_selector();
// The singleton without making it.
CBrushCategorySelector*& brush_category_selector_slot();
// Selects the category remembered at the last quit (not applied); without one, selects the
// default brush variant.
void select_remembered_category();
// The selectors' options menus, loaded once and kept for the run; freed when the run is over.
TbxMenuHandle selector_options_menu(int16_t id);
// The options menu with the commands of the selector's library after its display modes (as
// append_command_items takes them). They go in once the command bars describe them: a selector
// may be drawn before the bars are read, so the click that opens its list asks again.
TbxMenuHandle selector_options_menu_with_commands(int16_t id, int16_t mode_items, std::span<const char* const> commands);
void free_selector_options_menus();
