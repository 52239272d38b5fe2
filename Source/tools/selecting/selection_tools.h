// The rectangle and oval selection tools: a press makes a new selection, adds to or subtracts
// from the current one, moves it, picks up a colour or goes to the Ctrl-click handling, by the
// selection tools' combine mode and the modifier keys; the rectangle or oval itself is a modal
// drag of the selection code.
#pragma once

#include <cstdint>

#include "tools/tool.h"

namespace Vantyr::Brisal::Tools {

// What a press or the cursor means: 0 new, 1 add, 2 subtract, 4 Ctrl-click, 5 colour pick-up.
enum SelectionChoice : int16_t {
  kChoiceNew = 0,
  kChoiceAdd = 1,
  kChoiceSubtract = 2,
  kChoiceCommandClick = 4,
  kChoicePickup = 5,
};

class CSelectionTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
  // The drag of the tool's shape with the combine value; non-zero: keep tracking.
  virtual int16_t DragSelection(DocMousePoint& point, int16_t combine) = 0;

  int16_t Choice(const DocMousePoint& point) const;
};

class CSelRectTool : public CSelectionTool {
 public:
  using CSelectionTool::CSelectionTool;
  int16_t DragSelection(DocMousePoint& point, int16_t combine) override;
};

class CSelOvalTool : public CSelectionTool {
 public:
  using CSelectionTool::CSelectionTool;
  int16_t DragSelection(DocMousePoint& point, int16_t combine) override;
};

}  // namespace Vantyr::Brisal::Tools
