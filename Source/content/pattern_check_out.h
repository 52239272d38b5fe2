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

constexpr int16_t kPatternNameDialog = 1126;
// "Add Image to Library": the current document, when it is a pattern, stored in the user's
// pattern library under a name the person gives, then chosen in the selector.
void add_image_to_pattern_library();
