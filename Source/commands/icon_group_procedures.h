// What a double-click on an icon button of a palette radio group does: the group's
// double-click name chooses the procedure, which is called with the icon's value.
#pragma once

#include <cstdint>
#include <string>

#include "commands/control_names.h"  // tool_group_from_name

using IconGroupDoubleClickProc = void (*)(int16_t value);

// The procedure of the name; null for a name without one.
IconGroupDoubleClickProc icon_group_double_click_proc(const std::string& name);
