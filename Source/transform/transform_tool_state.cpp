#include "transform/transform_tool_state.h"

TransformToolState& transform_tool_state() {
  static TransformToolState state;
  return state;
}

void set_transform_tool_mode(int16_t mode) {
  if (mode >= 0 && mode <= 5) transform_tool_state().mode = mode;
}

void reset_transform_reference() { transform_tool_state().reference_moved = 0; }

void end_pending_transformation() { transform_tool_state().transformation_pending = 0; }
