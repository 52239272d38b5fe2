// The weave selector: the drop-down list of the current weaving library's weaves, one cell per
// weave with its 30 x 30 icon and its name; choosing a cell makes its weave current. One
// instance shows in the palettes, a second lists the library for the workspace. Interface
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "palettes/CDropDownListControl.h"
#include "tbx_basics.h"

constexpr int16_t kWeaveSelectorSettings = 8;
constexpr int16_t kWeaveSelectorOptions = 5;
constexpr int16_t kWeaveSelectorMenuItems = 2;
constexpr int16_t kWeaveSelectorMenu = 29;

class quickdraw_rect_object;
struct TbxEventRecord;

class CWeaveSelector : public CDropDownListControl {
 public:
  CWeaveSelector();
  ~CWeaveSelector() override = default;

  static CWeaveSelector* Instance();
  static CWeaveSelector* WorkspaceInstance();

  // Makes the selected cell's weave current and redraws what shows it.
  void ApplySelection() override;
  // The cell's weave rendered as its 64 x 64 picture.
  void MakeCellPicture(CellInfo* cell);
  // The cells again from the library's icons; the selection is applied.
  void FillCells();
  // The same cells, the selection kept in range but not applied.
  void ReadCells() override;
  // A "Set Weave" command of the cell, or null for an index that names none.
  Vantyr::Brisal::Commands::CCommand* MakeSetCommand(int32_t index);
  // The key under which the workspace keeps the selector's arrangement: "weaves".
  const std::string& GetWorkspaceKey() override;

  void MakeCellPicture(CellInfo* cell, int16_t, int16_t) override { MakeCellPicture(cell); }
  void LoadCells() override { FillCells(); }
  Vantyr::Brisal::Commands::CCommand* CreateCommand(int32_t index) override { return MakeSetCommand(index); }

  // The workspace instance fills its cells without making a weave current.
  bool lists_only = false;
};

// The palettes' selector (CWeaveSelector::Instance).
CWeaveSelector* weave_selector();
// The selector that tells the workspace what the library holds (never shown).
CWeaveSelector* weave_mover_selector();
// The list again from the library, the selection kept by name.
void refresh_weave_selector();
// The selector's control redrawn (with the current cell shown again when asked).
void update_weave_selector(bool reselect);
// When a cell has the name: selects it and applies the selection.
void select_weave_by_name(const unsigned char* name);
// The procedures of the "Current Weave" palette control.
int32_t popup_weave_list(quickdraw_rect_object* area, const TbxEventRecord* event);
int32_t draw_weave_selector_control(quickdraw_rect_object* area);
void destroy_weave_selectors();

// The "Current Weave" control's procedures under the names its hosts (the fill selector) use.
inline int32_t current_weave_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  return popup_weave_list(area, event);
}
inline int32_t current_weave_draw(quickdraw_rect_object* area) { return draw_weave_selector_control(area); }
