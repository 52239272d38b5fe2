// A document defined as a pattern tiles seamlessly. Rolling its content round (a Shift-drag with
// the hand tool or with the space bar held, or the shift_pattern script command) brings its
// seams into view so that they can be painted over; what leaves one edge comes back at the
// opposite one, the tiling's brick offset kept, and the impasto depth moves with the colour.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class canvas;
struct ScriptRecordHeader;
struct ScriptSession;

// The session command of a pattern shift: the horizontal and vertical shift, 16-bit each.
constexpr int16_t kPatternShiftOpcode = 144;

// The canvas tiles seamlessly.
bool canvas_is_pattern(const canvas* c);
// Follows the pointer from the press until the button comes up, rolling the content by the
// document distance moved; one undo step covers the drag, and one shift_pattern record holds the
// drag's total, kept within one tile either way (0, 0 for a click that did not move).
void pattern_offset_drag(const Vantyr::Brisal::Tools::DocMousePoint& point);
// "shift_pattern dx N dy N": played back on the current canvas with the shift brought into the
// canvas (0 <= dx < width, 0 <= dy < height) as one undo step, and recorded again so.
bool shift_pattern_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
