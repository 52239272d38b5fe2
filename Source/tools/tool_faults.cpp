#include "tools/tool_faults.h"

#include <new>

#include "tools/toolbox_tools.h"

namespace Vantyr::Brisal::Tools {

namespace {

CTool* allocate_tool(int16_t id) {
  switch (id) {
    case kBrushToolId:
    case kClonerToolId:
      return new (std::nothrow) CBrushTool(id);
    case kTransformToolId:
      return new (std::nothrow) CTransformTool(id);
    case kDodgeToolId:
    case kBurnToolId:
      return new (std::nothrow) CSubstitutedBrushTool(id);
    case kRubberStampToolId:
      return new (std::nothrow) CRubberStampTool(id);
    case kEraserToolId:
      return new (std::nothrow) CEraserTool(id);
    default:
      return new (std::nothrow) CTool(id);
  }
}

constexpr ToolFaults kDefaults{allocate_tool};

}  // namespace

ToolFaults& tool_faults() {
  static ToolFaults faults = kDefaults;
  return faults;
}

const ToolFaults& default_tool_faults() { return kDefaults; }

}  // namespace Vantyr::Brisal::Tools
