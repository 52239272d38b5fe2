/*
 * Finds a double-click procedure by way of the name's group number; numbers other than 0 and 1
 * give null, so test the result before calling it.
 */
#include "commands/icon_group_procedures.h"

#include "color/mixer/mixer_pad.h"
#include "tools/tool_double_click.h"

namespace {

constexpr int16_t kToolboxGroup = 0;
constexpr int16_t kMixerToolGroup = 1;

}  // namespace

IconGroupDoubleClickProc icon_group_double_click_proc(const std::string& name) {
  switch (tool_group_from_name(name.c_str())) {
    case kToolboxGroup: return run_tool_double_click;
    case kMixerToolGroup: return mixer_tool_control_callback;
    default: return nullptr;
  }
}
