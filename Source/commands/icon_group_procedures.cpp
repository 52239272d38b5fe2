#include "commands/icon_group_procedures.h"

#include <iterator>

#include "color/mixer/mixer_pad.h"
#include "tools/tool_double_click.h"

namespace {

constexpr const char* kIconGroupNames[] = {"Tool", "Mixer Tool"};
constexpr int16_t kToolboxGroup = 0;
constexpr int16_t kMixerToolGroup = 1;

}  // namespace

int16_t tool_group_from_name(const std::string& name) {
  for (int16_t i = 0; i < static_cast<int16_t>(std::size(kIconGroupNames)); ++i)
    if (name == kIconGroupNames[i]) return i;
  return -1;
}

IconGroupDoubleClickProc icon_group_double_click_proc(const std::string& name) {
  switch (tool_group_from_name(name)) {
    case kToolboxGroup: return run_tool_double_click;
    case kMixerToolGroup: return mixer_tool_control_callback;
    default: return nullptr;
  }
}
