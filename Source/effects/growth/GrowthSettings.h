#pragma once

#include <cstdint>

// The shape of the growth figures for the program's run: the dialog's sliders and boxes change
// it at once and nothing puts it back on Cancel. Lengths, widths, ratios and angles are 16.16.
struct GrowthSettings {
  int32_t length_ratio = 0xC000;    // each level's segment length against the previous one
  int32_t width_ratio = 0xC000;     // a segment's end half-width against its start
  int32_t angle_jitter = 0x8000;
  int32_t width_fraction = 0x1000;  // the half-width at the centre as a share of the radius
  int32_t branch_value = 0x30000;   // the sliders' values of the counts
  int32_t level_value = 0x80000;
  int32_t fork_spread = 0x10000;    // radians between the two children of a level-1 node
  int32_t spread_ratio = 0x10000;
  uint8_t solid_stroke = 1;
  uint8_t forking = 1;
  int16_t level_counts[14] = {3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};  // children per node, by level
  int16_t level_count = 8;
  int32_t figure_radius = 200 << 16;
  int32_t base_length = 48 << 16;
  int32_t base_half_width = 8 << 16;
};
