#include "commands/icon_group_procedures.h"

#include <iterator>

#include "tools/tool_double_click.h"

namespace {

constexpr const char* kIconGroupNames[] = {"Tool", "Mixer Tool"};
constexpr int16_t kToolboxGroup = 0;

}  // namespace

int16_t tool_group_from_name(const std::string& name) {
  for (int16_t i = 0; i < static_cast<int16_t>(std::size(kIconGroupNames)); ++i)
    if (name == kIconGroupNames[i]) return i;
  return -1;
}

IconGroupDoubleClickProc icon_group_double_click_proc(const std::string& name) {
  // The colour mixer's tools have no double-click action in this program.
  if (tool_group_from_name(name) == kToolboxGroup) return run_tool_double_click;
  return nullptr;
}
