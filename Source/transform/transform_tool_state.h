// The transform tool's own state as the commands and the menus follow it: its mode, whether a
// transformation waits to be committed and whether the reference point was moved away from its
// place. The tool class is the toolbox's; what it does with these belongs to the transform code.
#pragma once

#include <cstdint>

struct TransformToolState {
  // 0 perspective distortion, 1 distortion, 2 skew, 3 rotation, 4 scaling, 5 moving.
  int16_t mode = 5;
  uint8_t transformation_pending = 0;
  uint8_t reference_moved = 0;
};
TransformToolState& transform_tool_state();

// The palette control that shows the mode.
constexpr int16_t kTransformStateControl = 488;

// Modes outside 0 to 5 are ignored.
void set_transform_tool_mode(int16_t mode);
// The mode of the transform tool that has just become current (a new tool starts moving) is the
// one its page shows.
void show_transform_tool_mode();
// The reference point goes back to its place.
void reset_transform_reference();
// The pending transformation is committed or dropped: nothing waits any more.
void end_pending_transformation();
