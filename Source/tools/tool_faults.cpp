/*
 * Makes tool objects from their identifiers through a replaceable table. The table starts as a
 * copy of a constant one that holds allocate_tool, and callers get either the changeable copy or
 * the constant. Changing the copy leaves the constant intact, so the defaults remain available to
 * restore from.
 */
#include "tools/tool_faults.h"

#include <new>

#include "tools/brush/brush_tool.h"
#include "tools/brush/cloner_tool.h"
#include "tools/brush/substituted_brush_tool.h"
#include "tools/editing/editing_tools.h"
#include "tools/selecting/adjuster_tools.h"
#include "tools/selecting/lasso_tool.h"
#include "tools/selecting/selection_tools.h"
#include "tools/view/grid_tools.h"
#include "tools/view/view_tools.h"
#include "tools/wand/magic_wand_tool.h"
#include "transform/tool/transform_tool.h"

namespace Vantyr::Brisal::Tools {

namespace {

// Each identifier makes one class. The rectangle and oval selection
// tools are made in zeroed storage (their classes value-initialise every field they add).
CTool* allocate_tool(int16_t id) {
  // Every identifier from 1 to 34 has a case; others, such as 0 or 35, give null. The nothrow form
  // also gives null when memory runs out, so a caller must check the result and can't tell the two
  // causes apart. The object comes from plain new and belongs to whoever receives it; CTool's
  // virtual destructor allows deleting it through the base pointer.
  switch (id) {
    case kBrushTool: return new (std::nothrow) CBrushTool(id);
    case kLayerAdjusterTool: return new (std::nothrow) CFloaterAdjusterTool(id);
    case kTransformTool: return new (std::nothrow) CTransformTool(id);
    case kRectSelectionTool: return new (std::nothrow) CSelRectTool(id);
    case kOvalSelectionTool: return new (std::nothrow) CSelOvalTool(id);
    case kLassoTool: return new (std::nothrow) CLassoTool(id);
    case kPolygonSelectionTool: return new (std::nothrow) CPolygonSelectionTool(id);
    case kMagicWandTool: return new (std::nothrow) CMagicWandTool(id);
    case kCropTool: return new (std::nothrow) CCropTool(id);
    case kSelectionAdjusterTool: return new (std::nothrow) CPathAdjusterTool(id);
    case kPenTool: return new (std::nothrow) CShapesPenTool(id);
    case kQuickCurveTool: return new (std::nothrow) CShapesQuickCurveTool(id);
    case kRectShapeTool: return new (std::nothrow) CShapeRectTool(id);
    case kOvalShapeTool: return new (std::nothrow) CShapeOvalTool(id);
    case kTextTool: return new (std::nothrow) CTextTool(id);
    // Two identifiers share this class, so the constructor argument is what distinguishes them.
    case kShapeSelectionTool:
    case kShapeSelectionWholeTool: return new (std::nothrow) CDirectSelectionTool(id);
    case kScissorsTool: return new (std::nothrow) CScissorsTool(id);
    case kAddPointTool: return new (std::nothrow) CAddPointTool(id);
    case kRemovePointTool: return new (std::nothrow) CRemovePointTool(id);
    case kCornerPointTool: return new (std::nothrow) CCornerPointTool(id);
    case kDodgeTool: return new (std::nothrow) CDodgeTool(id);
    case kBurnTool: return new (std::nothrow) CBurnTool(id);
    case kGoldenTool: return new (std::nothrow) CGoldenTool(id);
    case kProportionalGridTool: return new (std::nothrow) CProportionalGridTool(id);
    case kPerspectiveGridTool: return new (std::nothrow) CPerspectiveGridTool(id);
    case kClonerTool: return new (std::nothrow) CClonerTool(id);
    case kRubberStampTool: return new (std::nothrow) CRubberStampTool(id);
    case kEraserTool: return new (std::nothrow) CEraserTool(id);
    case kDropperTool: return new (std::nothrow) CDropperTool(id);
    case kFillTool: return new (std::nothrow) CFillTool(id);
    case kMagnifierTool: return new (std::nothrow) CMagnifierTool(id);
    case kHandTool: return new (std::nothrow) CHandTool(id);
    case kRotateTool: return new (std::nothrow) CRotateTool(id);
    default: return nullptr;
  }
}

// Being constexpr, this is ready before any run-time initialisation, so the table below can be
// copied from it at any moment.
constexpr ToolFaults kDefaults{allocate_tool};

}  // namespace

// Returns the same object on every call, so a change made through the reference is seen by all
// later callers until it is changed back. The copy from the defaults happens once, on the first
// call.
ToolFaults& tool_faults() {
  static ToolFaults faults = kDefaults;
  return faults;
}

const ToolFaults& default_tool_faults() { return kDefaults; }

}  // namespace Vantyr::Brisal::Tools
