// The program-wide switch between freehand strokes and straight-line strokes (polylines) of the
// brush tools. The toolbox commands and the command dispatcher set it; the brush tools, the
// document window's activation and the brush creator read it.
#pragma once

#include <cstdint>

// The controls that follow the switch.
constexpr int16_t kAlignToPathControl = 396;  // "Toggle Align to Path"
constexpr int16_t kBrushDrawStyleControl = 42;  // "Brush Draw Style": 0 straight lines, 1 freehand

bool get_straight_line_strokes();
// Turning straight lines on drops the polyline's start marker and its start point, and disables
// align to path; off enables it again.
void set_straight_line_strokes(bool on);
