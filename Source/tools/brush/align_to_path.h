// Align to path: with alignment on, every sample of a brush stroke is moved to the nearest point
// of a nearby shape's outline, as long as that point lies within the shape preferences' reach.
// The shape is found at the stroke's first point, preferring the one the user selected or
// aligned to during the last five seconds. Points are 16.16 document points, moved in place.
#pragma once

#include <cstdint>

class shape;

// The remembered shape is forgotten after this many ticks without use.
constexpr uint32_t kRememberedShapeTicks = 300;

// Each returns true when the point was moved onto the path or alignment is off; false tells the
// brush tool to drop the point (when no segment is near, first_point_pending is also set).
bool align_stroke_start(int32_t point[2], bool on);
bool align_stroke_move(int32_t point[2], bool on);
bool align_stroke_end(int32_t point[2], bool on);
// The brush tool's mouse-down: a current shape layer becomes the remembered shape.
void note_selected_shape();

// The point of segment `segment` of the shape's path nearest to the 16.16 point.
void nearest_point_on_segment(const shape& path, int32_t segment, const int32_t point[2], int32_t out[2]);

// The state, for the tests: the shape followed, the segment snapped to last (-1 none), the time
// of last use and the remembered shape.
struct AlignToPathState {
  shape* current_path = nullptr;
  int32_t current_segment = -1;
  uint32_t last_use = 0;
  shape* remembered = nullptr;
};
AlignToPathState& align_to_path_state();
