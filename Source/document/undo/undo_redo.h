// Undo and redo of whole operations of the current document: a group of records with one
// non-zero group number, or a single record. The records move between the canvas's undo and redo
// lists; applying each is apply_undo_record's work.
#pragma once

#include <cstdint>

#include "document/undo/undo_record.h"

class canvas;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kToolSuspendForUndo = 859;
constexpr int16_t kUndoOpcode = 35;
constexpr int16_t kRedoOpcode = 154;
constexpr uint16_t kUndoOpcodeFlags = 0x42;
constexpr uint16_t kRedoOpcodeFlags = 0x2;

// With discard the records are freed instead of going to the redo list.
void undo_last_operation(bool discard);
void redo_last_operation();
// Undoes and frees every record of the canvas newer than a marker from
// newest_undo_record_or_canvas of that canvas; true when something was undone (each freed record
// brings the undo menu items up to date). An operation that may run on a document other than the
// front one (a script, a movie frame, a background task) names its own canvas.
bool undo_to_record(canvas* c, void* marker);
// The same on the front document, for the plug-ins, which always run there.
bool undo_to_record(void* marker);
// Whether a step is being undone or redone (or rolled back to a marker) at this moment.
bool undo_or_redo_being_applied();
// The canvas's newest undo record, begun for a step that cannot be done after all, leaves no
// trace.
void drop_newest_undo_record(canvas* c);
bool is_newest_undo_operation(int16_t kind, int16_t operation);

// The session commands "undo" and "redo" (modes 0 register, 1 parse, 2 print, 3 play).
bool undo_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool redo_script_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
