// The "apply_lighting" script command: the exposure, the ambient light and every light of one
// run, printed as a header line, a line per light and a closing line.
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

bool apply_lighting_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
