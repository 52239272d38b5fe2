#include "effects/canvas_edit_commands.h"

#include "app/dialogs/feature_availability.h"

CanvasEditCommandsState& canvas_edit_commands_state() {
  static CanvasEditCommandsState state;
  return state;
}

void capture_gradient() {
  report_feature_unavailable("Capture Gradient");
}

void express_gradient_in_image(int16_t) {
  report_feature_unavailable("Express in Image");
}

void run_gradient_editor() {
  report_feature_unavailable("Edit Gradient");
}

void save_gradient() {
  report_feature_unavailable("Save Gradient");
}

void open_gradient_library() {
  report_feature_unavailable("Gradient Library");
}

void open_default_gradient_library() {
  report_feature_unavailable("Default Gradient Library");
}

void reload_gradient_library() {
  report_feature_unavailable("Gradient Library");
}

void set_grad(int16_t value) { canvas_edit_commands_state().grad = value; }

void step_crop_frame(BrslEditArea*) {}

void erase_crop_frame(BrslEditArea*) {}

bool crop_frame_shown(BrslEditArea*) { return false; }
