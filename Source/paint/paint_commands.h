// The painting engine host as the commands and menus reach it: the watercolour layer commands,
// the dab, the stroke recording and playback state, and the clone settings' switches.
#pragma once

#include <cstdint>
#include <string>
#include "ShortRect.h"

class layer;

// What the stroke code leaves with a watercolour layer for its diffusion: the layer is dry, and
// its last dab was laid with deferred diffusion at that tick.
struct WatercolourDiffusion {
  uint8_t dry = 1;
  uint8_t deferred = 0;
  uint32_t last_dab_tick = 0;
};

struct PaintCommandsState {
  uint8_t stroke_recording_active = 0;
  int16_t recorded_stroke_point_count = 0;
  uint8_t last_change_was_stroke = 0;
  WatercolourDiffusion diffusion;
};
PaintCommandsState& paint_commands_state();

uint8_t& stroke_recording_active();
int16_t recorded_stroke_point_count();
uint8_t use_stroke_data();
// Set at the end of every brush stroke; the dispatcher clears it.
uint8_t& last_change_was_stroke();
// False for the dab types from 5 on and the image hose; else whether the dab's shape changed
// since it was last built.
bool brush_dab_needs_build();
// Builds the current brush's dab at once.
void build_brush_now();
void capture_dab();
void dry_watercolor_layer();
void wet_entire_watercolor_layer();
void lift_canvas_to_watercolor_layer(int16_t flag);
void new_watercolor_layer(int16_t a, int16_t b);
void set_4_point_tiling(bool on);
void stroke_selection();
WatercolourDiffusion& watercolour_diffusion();
// One diffusion step of the layer's wet paint; false, with nothing changed, while it holds none.
// No watercolour layer keeps wet paint of its own yet.
bool diffuse_watercolour_layer(layer* watercolour, ShortRect* changed);
// Wet and dry paint of the rectangle into the layer's pixels (no wet paint to composite yet).
void composite_watercolour_rect(layer* watercolour, const ShortRect& rect);
