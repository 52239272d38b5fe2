// The script selector of the scripts palette: the drop-down list of the stored scripts of the open
// script library, one cell per script with its 30 x 30 thumbnail and its name. Picking a cell
// makes that script the one the play controls play; dragging one onto a custom palette makes a
// button that plays it.
#pragma once

#include <cstdint>

#include "palettes/CDropDownListControl.h"

constexpr int16_t kScriptSelectorLayout = 10;
constexpr int16_t kScriptSelectorMenu = 165;
constexpr int16_t kScriptCellSide = 30;

class CScriptSelector : public CDropDownListControl {
 public:
  // The one selector, made on first use with its cells loaded.
  static CScriptSelector* Instance();
  static void Destroy();

  // Rebuilds the cells from the library and makes the selected cell's script current; an empty
  // library keeps the selected place for the next fill but leaves no current script.
  void LoadCells() override;
  void ApplySelection() override;
  // CreateCommand: a button that plays the cell's script (null for -1 or past the cells).
  Vantyr::Brisal::Commands::CCommand* CreateCommand(int32_t index) override;

 private:
  CScriptSelector();
  // Whether the last fill made its cells whole: a picture that could not be had stops it.
  bool filled_ = false;
};
