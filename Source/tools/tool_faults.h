// Where a tool can fail to be had: the tool factory's allocation. Tests put a tool of their own
// there (one that refuses to be suspended, or that records what it is told) and the tool stack
// and the suspension guard run on it unchanged. Production never changes the table.
#pragma once

#include <cstdint>

namespace Vantyr::Brisal::Tools {

class CTool;

struct ToolFaults {
  // A new tool object of the identifier's class, null when memory runs out.
  CTool* (*new_tool)(int16_t id);
};

ToolFaults& tool_faults();
const ToolFaults& default_tool_faults();

}  // namespace Vantyr::Brisal::Tools
