// Canvas edits: feathering, masks from the selection and the crop tool's frame.
#pragma once

#include <cstdint>
#include <string>

class BrslEditArea;

void new_mask_from(int16_t flag);
void feather_selection(int16_t flag, int16_t from_select_menu);
void run_auto_select(int16_t playback);
// The crop frame of the edit area runs its next phase (no document has a crop frame yet).
void step_crop_frame(BrslEditArea* area);
// A shown crop frame of the edit area goes (no document has one yet).
void erase_crop_frame(BrslEditArea* area);
bool crop_frame_shown(BrslEditArea* area);
