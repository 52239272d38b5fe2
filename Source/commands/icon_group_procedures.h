// What a double-click on an icon button of a palette radio group does: the group's
// double-click name chooses the procedure, which is called with the icon's value.
#pragma once

#include <cstdint>
#include <string>

using IconGroupDoubleClickProc = void (*)(int16_t value);

// The number of an icon group's double-click name: 0 "Tool" (the toolbox), 1 "Mixer Tool";
// -1 for any other name. Names compare exactly.
int16_t tool_group_from_name(const std::string& name);
// The procedure of the name; null for a name without one.
IconGroupDoubleClickProc icon_group_double_click_proc(const std::string& name);
