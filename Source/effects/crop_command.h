// Cropping to the crop rectangle: the Canvas Size operation with the margins that leave exactly
// the rectangle, from the crop tool's context menu (or a click inside the rectangle), and the
// "crop" script command that replays it. Cancelling empties the rectangle.
#pragma once

#include <cstdint>

class BrslEditArea;
class canvas;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kFrameStackCropMessage = 586;

void apply_crop_rect(canvas* c, BrslEditArea* area);
void cancel_crop_rect(canvas* c, BrslEditArea* area);
bool crop_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
