/*
 * Two crop frame calls do nothing; the query answers false.
 */
#include "effects/canvas_edit_commands.h"

#include "app/dialogs/feature_availability.h"

void step_crop_frame(BrslEditArea*) {}

void erase_crop_frame(BrslEditArea*) {}

bool crop_frame_shown(BrslEditArea*) { return false; }
