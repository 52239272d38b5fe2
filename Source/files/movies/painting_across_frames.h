// Painting across frames: a session script played once on every frame of the current movie, the
// recorded brush stroke spread over the frames a stretch each, and where the paper grain lies
// on each frame meanwhile.
#pragma once

#include <cstdint>

constexpr int16_t kGrainPositionDialog = 172;
constexpr int16_t kApplyingScriptProgressItem = 309;

struct GrainPositionState {
  int16_t mode = 0;  // 0 the grain stays, 1 it moves randomly, 2 it moves by the steps
  int16_t horizontal_step = 0;
  int16_t vertical_step = 3;
  int16_t horizontal_offset = 0;
  int16_t vertical_offset = 0;
};
GrainPositionState& grain_position_state();

// The offsets back to 0, and the paper with them.
void reset_grain_offsets();
// After a frame is stored: the offsets move as the mode says and the paper follows.
void grain_step();

// The stretch of the stroke's points each frame replays: n points over f frames.
struct StrokeSpread {
  double step = 0;
  double span = 0;
};
StrokeSpread stroke_spread(double points, double frames);
// Frame i's stretch [first, end) at running position p.
void stroke_stretch(double p, double span, int32_t points, int32_t* first, int32_t* end);

// The stored script of that first chunk played on each frame; the caller keeps the menus
// disabled around it.
void apply_script_to_movie(int16_t script);
// The recorded stroke spread over the frames with the current brush.
void apply_stroke_to_movie();
// Dialog 172: the grain's mode and its steps per frame.
void run_grain_position_dialog();
