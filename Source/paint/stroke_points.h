// The stroke loop as the brush tools drive it: the first sample of a stroke, each later one and
// the stroke's end, all in 16.16 document coordinates; the replay of the stored stroke at a
// clicked point; and the questions the brush tools ask before they paint.
#pragma once

#include <cstdint>

#include "brush_save_pnt.h"

class picture;

// Sets up the paint target and starts the brush engine's stroke with its first sample.
void begin_stroke_points(BrushSavePnt sample);
// Passes one further sample to the stroke being painted.
void add_stroke_point(BrushSavePnt sample);
// Ends the stroke when a paint target is set (nothing otherwise): the engine's drawing ends, the
// stroke's area is redrawn, its undo checkpoint ends and it is recorded.
void end_brush_stroke();
// Paints the stored stroke again at the 16.16 document point: its first point there or, with
// centred, centred on it. The further values: check the abort keys, the smallest step between
// replayed points, the time the replay should take (0: at once).
bool play_back_stroke(int32_t h, int32_t v, bool centred, int16_t check_keys, int16_t min_step, int16_t duration);
// While set, a brush click plays the stored stroke back instead of starting a stroke.
bool stroke_playback_mode();
// The picture painting goes to by default (null without a current canvas).
picture* get_paint_picture();
// True when no canvas is current, or the canvas's selected entry is not a mask and its current
// layer is edit-locked.
bool painting_blocked();
// False only while a brush-creator handler is attached to the front document's view (with
// check_view; without it, always true).
bool may_swap_brush(bool check_view);
