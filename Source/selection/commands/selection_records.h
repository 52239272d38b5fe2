// The session commands of rectangle selections ("rectangle_selection") and of ending a selection
// of layers or of pixels ("deselect", "sel_none").
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

// Scripts older than this remove the pixel selection on "deselect" as well.
constexpr int16_t kSelNoneScriptVersion = 6;

bool rectangle_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool deselect_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool register_selection_record_commands();
