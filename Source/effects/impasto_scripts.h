// The session-script commands of impasto lighting: "impasto_lighting" (opcode 297) carries the
// whole lighting of a document's surface map, "impasto_toggle" (298) shows or hides it and
// "clear_impasto" (299) flattens the current layer's depth.
#pragma once

#include <cstdint>

class CEmap;
struct ScriptRecordHeader;
struct ScriptSession;

// The map's settings and lights, to every recording in progress.
void record_impasto_lighting(const CEmap& map);

bool impasto_lighting_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool impasto_toggle_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool clear_impasto_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
