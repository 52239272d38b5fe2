#include "tools/tool_faults.h"

#include <new>

#include "tools/brush_tool.h"

namespace Vantyr::Brisal::Tools {

namespace {

CTool* allocate_tool(int16_t id) {
  switch (id) {
    case 1:   // brush
    case 26:  // cloner
      return new (std::nothrow) CBrushTool(id);
    case 21:  // dodge
    case 22:  // burn
    case 27:  // rubber stamp
    case 28:  // eraser
      return new (std::nothrow) CSubstitutedBrushTool(id);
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
