// The session-script command "transform": where a committed transformation put the four
// corners of its area, and its centre when the user placed it. Played back, it moves the
// handles of the current transform tool there and commits.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

class CHandles;

constexpr int16_t kTransformOpcode = 346;
constexpr int16_t kTransformRecordLength = 130;

bool transform_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Into every recording session, as the handles stand at the commit; copy when the area lifted
// kept its pixels (Transform Duplicate, or the tool taken up with Alt).
void record_transform_command(const CHandles& handles, bool copy);
