// Where an item sits in its list: one step up or down past the next overlapping sibling, to the
// top or the bottom of its list, or directly above another item; each a step of undo (kind 5)
// and a record of the recording sessions, and each with its session-script command.
#pragma once

#include <cstdint>
#include <string>

#include "scripts/script_registry.h"

class cruiser;

constexpr int16_t kOpOrderOne = 95;       // sub-code 1 forward, 0 backward
constexpr int16_t kOpBringToFront = 94;   // sub-code 1 front, 0 back
constexpr int16_t kOpFloaterMove = 150;
constexpr int32_t kFloaterMovePathLimit = 100000000;
constexpr int32_t kPathPieceCharacters = 64;

// The current layer of the current canvas one step forward (past the first sibling above that
// overlaps it, else to the top of its list) or backward. The undo record and the script record
// are written even when nothing moves; a current layer inside a closed group does nothing.
void move_current_layer_one(bool forward);
// The current layer to the top (front) or the bottom of its own list.
void move_current_layer_to_end(bool front);
void bring_current_layer_to_front();

// Moves item directly above destination in destination's list; a canvas as destination means
// the bottom of its own list. One undo step; the old and new top-level groups' bounds and the
// area they cover are brought up to date.
void move_layer_to(cruiser* item, cruiser* destination);
// The move alone, for a drag that makes its own undo step: the item goes directly above the
// destination (the canvas: the bottom of its list), the groups it leaves and enters get their
// bounds again and the canvas is redrawn where it changed.
void place_layer_above(cruiser* item, cruiser* destination);
// The undo step of a drag in the Layers list (order, labelled with the list move), noting where
// the item lies before the first move.
void begin_layer_drag_undo(cruiser* item);

// Records opcode 150 for the move of item above destination, by their paths.
void record_layer_move(const cruiser* item, const cruiser* destination);

// The record of opcode 150: the two paths, and a zero pad byte when their lengths together are
// odd, so that the record's length stays even.
int32_t floater_move_record_length(int32_t item_size, int32_t to_size);

// The path lines of a multi-line record ("  string_data  " and at most 64 characters each):
// collects size characters from the continuation lines, blanks skipped before every character;
// a character below space is refused (error 22).
struct ScriptTextCursor;
bool parse_path_lines(ScriptTextCursor* cursor, int32_t size, std::string& path);
void print_path_lines(const std::string& path);
// Makes room for a path block; alert 11 and false without memory.
bool room_for_path(int32_t bytes);

// A command of two keywords whose variant travels in the sub-code (bit 0: the first keyword; the
// palette's row bits above are ignored); replay hands the variant to perform.
bool script_variant_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument,
                            int16_t opcode, const char* first, const char* second, void (*perform)(bool));

bool floating_order_one_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool floating_order_end_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool floater_move_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
