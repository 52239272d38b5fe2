// The colour table every use of the current gradient goes through (8192 colours: entries 0 to
// 4096 cover the positions 0 to 1, the rest repeat the end colour), the per-fill geometry of the
// four gradient types and the runs of gradient colours that fills ask for row by row. A fill sets
// its area and centre in the fill state, runs one geometry setup, then asks for its spans.
// Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

constexpr int32_t kGradientRampSize = 8192;
constexpr int32_t kGradientRampLast = 4096;  // the entry of position 1.0
constexpr int32_t kFullTurn = 411776;        // 2 pi in 16.16 radians

enum : int16_t { kGradientLinear = 0, kGradientRadial = 1, kGradientCircular = 2, kGradientSpiral = 3 };

// Written by the setups, read by gradient_fill_span.
struct FillGeometry {
  int16_t centre_h = 0, centre_v = 0;
  int32_t rotation = 0;        // 16.16 fraction of a turn
  int32_t maximum_radius = 0;  // 16.16 pixels
  int32_t direction_cos = 0, direction_sin = 0;  // 2.30: cos(angle) and -sin(angle)
  int32_t extent_low = 0, extent_high = 0;      // 16.16 projections
  uint8_t extent_started = 0;
  int32_t step_h = 0, step_v = 0, start = 0;  // 2.30 position per column, per row, at the top left
};
FillGeometry& fill_geometry();

// The ramp's bookkeeping: stale whenever the gradient or its options change, built after every
// build, and the two colours and order a two-point ramp was last built from.
struct GradientRampState {
  uint8_t stale = 1;
  uint8_t built = 0;
  uint8_t cache_valid = 0;
  uint32_t cache_current = 0, cache_background = 0;
  int16_t cache_order = 0;
};
GradientRampState& gradient_ramp_state();
void mark_gradient_ramp_stale();

// The ramp, null before its first build or when its block could not be had.
const uint32_t* gradient_ramp();
void build_gradient_ramp();
// The position the order makes of the raw position n (0 to 65536); may be -1 or 65536.
int32_t gradient_order_position(int16_t order, int32_t n);

// Geometry from the fill area's four corners.
void setup_gradient_geometry();
// Geometry from the selected pixels of the canvas inside the fill area; false when its row
// buffer cannot be had. With nothing selected the previous extent stays.
bool measure_gradient_extent_in_selection();
// Geometry from the pixels the seed fill marked inside the fill area.
void measure_gradient_extent_in_seed_mask();
// The fill state's centre becomes the middle of its area.
void centre_fill_on_area();
// count ramp colours for the pixels (x .. x + count - 1, y) of the fill's target.
void gradient_fill_span(uint32_t* destination, int16_t x, int16_t y, int16_t count);
// Angle of (dx, dy) in 1/65536 turn: 0 along +x, 0x4000 along +y.
uint16_t atan2_turn16(int16_t dy, int16_t dx);

// Only mode 2 draws. The gradient as a square picture into a small pixmap 64 columns wide and
// 64 or 32 rows high (other sizes are left alone); returns the mode.
constexpr int16_t kGradientDrawMode = 2;
int16_t render_gradient_preview(TbxHandle small_pixmap, void* unused, int16_t mode);
// The ramp as a horizontal strip across the pixmap.
int16_t draw_gradient_strip(TbxHandle small_pixmap, void* unused, int16_t mode);

// The geometry over the selected pixels of the fill area only, for effects whose area is a
// selection mask rather than a plain rectangle.
inline bool setup_gradient_geometry_from_mask() { return measure_gradient_extent_in_selection(); }
