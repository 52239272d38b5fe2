// Tools whose work belongs to the subsystem that owns what they edit: the crop rectangle, the
// colour pick-up, shapes and their path points, text layers. Each routes its press and its
// cursor by the modifier keys.
#pragma once

#include <cstdint>

#include "tools/tool.h"

namespace Vantyr::Brisal::Tools {

// Cursors of these tools.
constexpr int16_t kCropInsideCursors[2] = {145, 146};
constexpr int16_t kAddPointCursor = 161;
constexpr int16_t kRemovePointCursor = 162;
// While the pointer rests inside the crop rectangle, its cursor alternates after this many
// ticks.
constexpr uint32_t kCropCursorTicks = 30;

class CCropTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
};

class CDropperTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
};

// The add-point, remove-point, convert-to-corner and scissors tools, and the text tool: a press
// with Alt alone picks up a colour; otherwise the tool's operation. Each derives from CTool
// directly and shares the two routines below.
void path_point_tool_mouse_down(CTool& tool, DocMousePoint& point);
void path_point_tool_cursor(CTool& tool, DocMousePoint& point);

#define BRISAL_PATH_POINT_TOOL(Name)                                                            \
  class Name : public CTool {                                                                   \
   public:                                                                                      \
    using CTool::CTool;                                                                         \
    void MouseDown(DocMousePoint& point) override { path_point_tool_mouse_down(*this, point); } \
    void AdjustCursor(DocMousePoint& point) override { path_point_tool_cursor(*this, point); }  \
  };
BRISAL_PATH_POINT_TOOL(CAddPointTool)
BRISAL_PATH_POINT_TOOL(CRemovePointTool)
BRISAL_PATH_POINT_TOOL(CCornerPointTool)
BRISAL_PATH_POINT_TOOL(CScissorsTool)
BRISAL_PATH_POINT_TOOL(CTextTool)
#undef BRISAL_PATH_POINT_TOOL

// The rectangle and oval shape tools.
void shape_tool_mouse_down(CTool& tool, DocMousePoint& point);
void shape_tool_adjust_cursor(CTool& tool, DocMousePoint& point);

class CShapeRectTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override { shape_tool_mouse_down(*this, point); }
  void AdjustCursor(DocMousePoint& point) override { shape_tool_adjust_cursor(*this, point); }
};
class CShapeOvalTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override { shape_tool_mouse_down(*this, point); }
  void AdjustCursor(DocMousePoint& point) override { shape_tool_adjust_cursor(*this, point); }
};

// The pen and the quick-curve tools.
class CShapesPenTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
};
class CShapesQuickCurveTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
};

// The paint bucket: the seed fills, or with Alt the colour pick-up.
class CFillTool : public CTool {
 public:
  using CTool::CTool;
  void MouseDown(DocMousePoint& point) override;
  void MouseMove(DocMousePoint& point) override;
  void MouseUp(DocMousePoint& point) override;
  void AdjustCursor(DocMousePoint& point) override;
};

}  // namespace Vantyr::Brisal::Tools
