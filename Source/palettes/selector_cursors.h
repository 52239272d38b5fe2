// The cursor after a long operation or a selector pop-up: the plain pointer, or the current
// tool's own cursor. Nothing changes while the cursors are locked.
#pragma once

void set_pointer_cursor();
void restore_tool_cursor();
