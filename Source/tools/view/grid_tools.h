// The tools that move the composition grids drawn over a document: the golden tool drags the
// divine-proportion grid, the proportional-grid tool the layout grid, the perspective-grid tool
// the vanishing points and lines of the perspective grid.
#pragma once

#include <cstdint>

#include "tools/tool.h"

namespace Vantyr::Brisal::Tools {

// A perspective grid element within this many document pixels (both limits included) is hit.
constexpr int32_t kPerspectiveReach = 10;
constexpr int16_t kGridDragCursor = 205;
constexpr int16_t kPerspectivePointCursor = 216;
constexpr int16_t kPerspectiveVerticalLineCursor = 119;
constexpr int16_t kPerspectiveHorizontalLineCursor = 118;
constexpr int16_t kPerspectiveNoneCursor = 160;

// The golden and the proportional-grid tools: a drag moves the grid's offset with the pointer.
class CCompositionGridTool : public CTool {
 public:
  using CTool::CTool;
  void AdjustCursor(DocMousePoint& point) override;
  void MouseDown(DocMousePoint& point) override;
  void MouseMove(DocMousePoint& point) override;
  void MouseUp(DocMousePoint& point) override;
  void ResetTool() override;

  int32_t previous[2] = {0, 0};  // the previous drag point, document h and v

 private:
  bool GridShown(const DocMousePoint& point) const;
};
class CGoldenTool : public CCompositionGridTool {
 public:
  using CCompositionGridTool::CCompositionGridTool;
};
class CProportionalGridTool : public CCompositionGridTool {
 public:
  using CCompositionGridTool::CCompositionGridTool;
};

// What a perspective-grid press grabs.
enum PerspectiveHit : int16_t {
  kPerspectiveNone = 0,
  kPerspectivePointB,
  kPerspectivePointA,
  kPerspectiveBVertical,
  kPerspectiveBHorizontal,
  kPerspectiveAVertical,
};
PerspectiveHit perspective_hit(int32_t doc_h, int32_t doc_v);

class CPerspectiveGridTool : public CTool {
 public:
  using CTool::CTool;
  void AdjustCursor(DocMousePoint& point) override;
  void MouseDown(DocMousePoint& point) override;
};

}  // namespace Vantyr::Brisal::Tools
