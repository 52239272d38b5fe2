// The session-script command of grid paper, "grid_paper" (its text spans two lines: the grid,
// then "grid_paper2" with the colours): text to record, record to text, playback of the effect
// with the recorded settings, and the description of its parameters.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

bool grid_paper_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
