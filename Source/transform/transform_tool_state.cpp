/*
 * Keeps one program-wide record of the transform mode and flags in step with the current tool:
 * setting a mode pushes it into the tool, showing it pulls it back.
 */
#include "transform/transform_tool_state.h"

#include "commands/control_binding.h"
#include "transform/tool/transform_tool.h"

using Vantyr::Brisal::Tools::current_transform_tool;

TransformToolState& transform_tool_state() {
  static TransformToolState state;
  return state;
}

void set_transform_tool_mode(int16_t mode) {
  if (mode < 0 || mode > 5) return;
  transform_tool_state().mode = mode;
  if (auto* tool = current_transform_tool()) tool->SetMode(mode);
}

void show_transform_tool_mode() {
  // The tool's mode replaces the recorded one before the control is set; with no tool, the last
  // recorded mode is shown.
  if (auto* tool = current_transform_tool()) transform_tool_state().mode = static_cast<int16_t>(tool->mode);
  set_bound_controls_short(kTransformStateControl, transform_tool_state().mode, false);
}

void reset_transform_reference() {
  transform_tool_state().reference_moved = 0;
  if (auto* tool = current_transform_tool()) tool->ResetCentre();
}

void end_pending_transformation() {
  if (auto* tool = current_transform_tool()) transform_tool_state().transformation_pending = tool->started ? 1 : 0;
  else transform_tool_state().transformation_pending = 0;
}
