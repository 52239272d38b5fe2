#include "effects/canvas_edit_commands.h"

#include "app/dialogs/feature_availability.h"

void new_mask_from(int16_t) {
  report_feature_unavailable("New Mask From");
}

void feather_selection(int16_t, int16_t) {
  report_feature_unavailable("Feather");
}

void run_auto_select(int16_t) {
  report_feature_unavailable("Auto Select");
}

void step_crop_frame(BrslEditArea*) {}

void erase_crop_frame(BrslEditArea*) {}

bool crop_frame_shown(BrslEditArea*) { return false; }
