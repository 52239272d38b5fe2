// The magic wand's tool: a press runs the wand with the style of the modifier keys (or of the
// selection mode), Ctrl goes to the selection and layer handling, Shift+Alt drags a rectangle
// that limits the last colour set to it.
#pragma once

#include "tools/tool.h"

namespace Vantyr::Brisal::Tools {

constexpr int16_t kWandCursor = 139;
constexpr int16_t kWandAddCursor = 158;
constexpr int16_t kWandSubtractCursor = 159;

class CMagicWandTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void MouseMove(DocMousePoint& point) override;
  void MouseUp(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;

 private:
  // The band of a rectangle drag drawn (or erased) inverted.
  void FrameBand(DocMousePoint& point);
};

}  // namespace Vantyr::Brisal::Tools
