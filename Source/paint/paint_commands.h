// The painting engine host as the commands and menus reach it: the dab, the stroke recording and playback state, and the clone settings' switches.
#pragma once

#include <cstdint>
#include <string>
#include "ShortRect.h"

class layer;

struct PaintCommandsState {
  uint8_t last_change_was_stroke = 0;
};
PaintCommandsState& paint_commands_state();

// "Record Stroke" is armed: the next stroke is the one kept. Read from the stroke loop's own
// switches, so the menus follow what painting does.
uint8_t& stroke_recording_active();
// The points of the kept stroke (0 before any stroke was kept).
int16_t recorded_stroke_point_count();
uint8_t use_stroke_data();
// Set at the end of every brush stroke; the dispatcher clears it.
uint8_t& last_change_was_stroke();
// False for the dab types from 5 on and the image hose; else whether the dab's shape changed
// since it was last built.
bool brush_dab_needs_build();
// Builds the current brush's dab at once.
void build_brush_now();
void set_4_point_tiling(bool on);
