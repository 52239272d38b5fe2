// Tool modes and groups that the document windows ask about, and the restore of the tool the
// brush creator set aside.
#pragma once

#include <cstdint>

// True for the path tools: pen, quick curve, scissors, add, remove and corner point and direct
// selection (11, 12, 16, 17, 18, 19, 20 and 34).
bool is_shape_tool(int16_t tool_id);
// A tool saved by index (the tool's identifier less one) becomes current again, with its page of
// the property bar, when the current tool agrees to leave; nothing for an index outside the
// toolbox.
void select_tool_by_index(int16_t index);
// The crop tool's rectangle and handles go when another document comes in front.
void reset_canvas_geometry_tool();
