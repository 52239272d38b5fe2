// "full_selection_path": the layer selection with the state of every control point, recorded
// after the point tools changed it and made again on playback. The text names items by their
// positions in the layer tree; a shape's points follow in braces, one digit each (1 selected,
// 2 segment selected, 3 both) or "all+", its subpaths in brackets: "(1{101})~~".
#pragma once

#include <cstdint>
#include <string>

#include "tbx_basics.h"

struct ScriptRecordHeader;
struct ScriptSession;
struct ScriptTextCursor;

constexpr int16_t kFullSelectionPathOpcode = 217;

// The text of the current canvas, or null when it cannot be had.
TbxHandle build_full_selection_path();
void record_full_selection_path();
// Clears every layer and point selection of the current canvas, then selects what the text
// names; false after alert 551 or 552 (what was selected before the fault stays selected).
bool apply_full_selection_path(const char* text, int32_t size);
bool full_selection_path_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The record both selection paths share: the header, the text's size and its bytes, written to
// the session (or, without one, to every recording session) and read back; the printed form
// "<first line>" then "  string_data  " lines of 64 bytes.
void put_selection_path_record(ScriptSession* session, int16_t opcode, int16_t sub_code, const char* text, int32_t size);
// The size and the text after the header; false on a read failure or without memory (alert 11).
bool read_selection_path_text(ScriptSession* session, std::string& text);
// Mode 1 of both: "size", then the continuation lines; the record into the session.
bool parse_selection_path_record(ScriptTextCursor* cursor, ScriptSession* session, int16_t opcode, int16_t sub_code);
