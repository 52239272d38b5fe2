// The gradient selector: the drop-down list of the open gradient library, one cell per gradient
// with its 30 x 30 icon and its name; choosing a cell makes its gradient current with its type,
// angle and spirality, shows it on every gradient control and records the choice. One instance
// shows in the palettes, a second lists the library for the workspace. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "palettes/CDropDownListControl.h"
#include "tbx_basics.h"

constexpr int16_t kGradientSelectorSettings = 7;
constexpr int16_t kGradientSelectorKind = 6;
constexpr int16_t kGradientSelectorMenu = 29;
constexpr int16_t kGradientSelectorFixedItems = 2;

class quickdraw_rect_object;
struct TbxEventRecord;

class CGradSelector : public CDropDownListControl {
 public:
  CGradSelector();
  ~CGradSelector() override = default;

  // The palettes' selector, made and filled on first use; null without memory.
  static CGradSelector* Instance();
  // The library list of the workspace, made and filled on first use.
  static CGradSelector* LibraryListInstance();

  // Makes the selected cell's gradient current; "Current Grad" (and "Fill Selector" while it
  // shows the gradient) drawn again.
  void ApplySelection() override;
  // The cell's gradient rendered as its 64 x 64 picture; the current gradient and its options
  // stay as they are.
  void MakeCellPicture(CellInfo* cell);
  // The cells again from the library's icons, in their order; the selection is applied.
  void LoadCells() override;
  // The same cells, the selection kept in range but not applied.
  void ReadCells() override;
  // A "Set Grad" command of the cell, or null for an index that names none.
  Vantyr::Brisal::Commands::CCommand* MakeCellCommand(int32_t index);
  // "gradients", the key of the workspace's arrangement.
  const std::string& ContentKey();

  void MakeCellPicture(CellInfo* cell, int16_t, int16_t) override { MakeCellPicture(cell); }
  Vantyr::Brisal::Commands::CCommand* CreateCommand(int32_t index) override { return MakeCellCommand(index); }
  const std::string& GetWorkspaceKey() override { return ContentKey(); }

  // The library list fills its cells without making a gradient current.
  bool lists_only = false;
};

// The record (a whole gradient, given over) becomes the current gradient under the name, with its
// type, angle and spirality, and the palettes' gradient controls show it; library_entry is the
// library's stamp of it, 0 for one from no library. Nothing is recorded.
void make_gradient_record_current(TbxHandle record, const unsigned char* name, uint64_t library_entry);
// The gradient of cell i of the palettes' selector becomes current (controls set, the choice
// recorded); 0 when no gradient was made current.
int16_t select_gradient_at_index(int16_t index);
// "Set Grad" with a palette control's value: the cell of that index is selected and its gradient
// made current.
void set_grad(int16_t index);
// The palettes' selector goes (the end of the run), the library list with it.
void delete_gradient_selector();
// The procedures of the "Current Grad" palette control.
int32_t current_grad_click(quickdraw_rect_object* area, const TbxEventRecord* event);
int32_t current_grad_draw(quickdraw_rect_object* area);
