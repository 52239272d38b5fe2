// Tools that move and reshape what exists: the selection adjuster (id 10) edits the selection as
// a path, the layer adjuster (id 2) moves and resizes layers, and the shape selection tool
// (ids 16 and 34) selects shape points, or whole shapes with Ctrl held, switching itself between
// its two identities.
#pragma once

#include "tools/tool.h"

namespace Vantyr::Brisal::Tools {

class CPathAdjusterTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
  void Activate(int16_t previous) override;
};

class CFloaterAdjusterTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
};

class CDirectSelectionTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
};

}  // namespace Vantyr::Brisal::Tools
