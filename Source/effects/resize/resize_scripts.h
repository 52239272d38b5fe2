// The resize_image session record: the scale factor of a resize of the current canvas.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

// Appends the record to every recording session.
void record_resize_image(double scale);
bool resize_image_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
