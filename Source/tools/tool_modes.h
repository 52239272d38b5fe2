// Tool modes and groups that the document windows ask about, and the restore of the tool the
// brush creator set aside.
#pragma once

#include <cstdint>

// The brush tool's straight-line stroke mode (strokes between clicked points).
uint8_t& straight_line_strokes();
bool get_straight_line_strokes();
// True for the path tools: pen, quick curve, scissors, add, remove and corner point and direct
// selection (11, 12, 16, 17, 18, 19, 20 and 34).
bool is_shape_tool(int16_t tool_id);
// A tool saved by index (the tool's identifier less one) becomes current again when the current
// tool agrees to leave; nothing for an index outside the toolbox.
void select_tool_by_index(int16_t index);
// The paint bucket's work buffers: the fill of one document must not run on in another.
struct FillWorkBuffers {
  int16_t seed_h = -1;
  int16_t seed_v = -1;
  uint32_t generation = 0;  // raised by every reset
};
FillWorkBuffers& fill_work_buffers();
void reset_fill_work_buffers();
// The crop tool's rectangle and handles go when another document comes in front.
void reset_canvas_geometry_tool();
