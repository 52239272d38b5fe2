// Double-clicking a tool's toolbox button: the tool's shortcut, found by its zero-based toolbox
// index or, for buttons that carry the tool's display name, through the tool name table.
#pragma once

#include <cstdint>
#include <string>

// The toolbox index of a display name ("Zoom Tool" is 30), or -1.
int16_t tool_index_from_name(const std::wstring& name);
// The double-click action of the toolbox index; indexes without one do nothing.
void run_tool_double_click(int16_t index);
// The action of the tool named by the length-prefixed text (system code page); a name that is
// not in the table does nothing.
void run_tool_double_click_by_name(const unsigned char* name);
