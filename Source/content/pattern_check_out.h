// Checking the current pattern out as a document of its own (at the pattern scale), which then
// is the clone source as a pattern; the check_out_pattern session command (opcode 302).
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kCheckOutPatternOpcode = 302;

// Opens the current pattern in a window; nothing without one, the menus updated in any case.
void check_out_pattern();
bool check_out_pattern_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
