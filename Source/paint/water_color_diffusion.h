// The moving paint of a watercolour layer: the shared state of its diffusion and drying step and
// the pieces the step is made of. The step itself is water_color_layer::diffuse_step.
#pragma once

#include <cstdint>

class water_color_layer;
struct ShortRect;

// The wind's share of each of the 16 flow directions (0 east, counter-clockwise), with the
// brush values it was made for.
struct WindTable {
  float weights[16] = {};
  uint8_t valid = 0;
  float angle = 0;
  float strength = 0;
  uint8_t accurate = 0;
};
WindTable& wind_table();
// Brings the wind weights up to date with the current brush.
void update_wind_table();

// The flow potential towards direction i for a water difference dw and a paper difference dp;
// each call takes the next prepared random value.
float flow_potential(float dw, int16_t dp, uint16_t i);
// Moves water, and the share of the centre's suspended pigment it carries, from a centre pixel
// to a neighbour: the snapshot values are those before the step, the current ones are changed.
// `senders` is the number of centres of the step that chose the same neighbour; each moves that
// part of what it would move alone.
void transfer_water_and_pigment(uint32_t centre_snapshot_pigment, float centre_snapshot_water,
                                uint32_t& centre_pigment, float& centre_water, float neighbour_snapshot_water,
                                uint32_t& neighbour_pigment, float& neighbour_water, int32_t senders = 1);

// The diffusion window takes rows of at least n values; alert 11 and false when memory is short.
bool ensure_diffusion_window_buffers(int16_t n);

// The cell of direction i on the ring at distance 2, as (row, column) offsets with rows growing
// downwards; the 8-neighbour diffusion halves the even ones.
struct RingCell {
  int8_t row;
  int8_t column;
};
extern const RingCell kDiffusionRing[16];
