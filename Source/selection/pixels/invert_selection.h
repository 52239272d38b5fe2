// Inverting the selection: every mask byte m of the current canvas becomes 255 - m, colours
// untouched; the result is a pure mask selection (no rectangle, no friskets).
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kInvertSelectionOpcode = 279;
constexpr int16_t kInvertProgressTitle = 393;  // an item of string list 1

// With undo_and_record: one mask undo record, an abort undoes the partial work, and the command is
// recorded. The first argument is not used.
void invert_selection(bool unused, bool undo_and_record);

// The session command "invert_selection".
bool invert_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
