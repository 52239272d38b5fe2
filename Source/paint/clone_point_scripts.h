// The session-script commands of the clone reference points: the point placements
// (clone_src_add, clone_dest_add and the older clone_click) and the end of a point drag
// (clone_move); the clone type and flags play as settings of the brush. A recording that starts
// with cloning already set up also writes the clone source and its points, so that its strokes
// play back from what they painted from.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

struct BrushVariantRecord;

constexpr int16_t kOpcodeCloneClick = 254;

bool clone_src_add_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool clone_dest_add_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool clone_click_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool clone_move_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Written into a new recording after the pattern (whose playback makes the pattern the clone
// source): when another open document is the clone source, a set_clone_source naming it; then,
// for that document or the pattern, one clone_move for each reference point in use, taking it
// from the corner where the played reset leaves it to where it is now. Under the rubber stamp, or
// when the document painted on is its own clone source, the points are placed again instead, as
// clicks place them, so that the counts of points placed and still to place come back too.
void session_put_clone_state(ScriptSession* session);

// A recording that starts under a tool with its own variant: that variant's clone type and
// switches as settings, which, played while the tool is current, go to its variant again.
void session_put_clone_settings(ScriptSession* session, const BrushVariantRecord& variant);
