// Canvas edits: the crop tool's frame.
#pragma once

#include <cstdint>
#include <string>

class BrslEditArea;

// The crop frame of the edit area runs its next phase (no document has a crop frame yet).
void step_crop_frame(BrslEditArea* area);
// A shown crop frame of the edit area goes (no document has one yet).
void erase_crop_frame(BrslEditArea* area);
bool crop_frame_shown(BrslEditArea* area);
