// The session commands of moving the selected layers; the drag itself is the layer adjuster's
// press (selection/floating/layer_adjuster.h).
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

// The session commands "float_move_delta" (the offset) and "float_move" (older scripts: where the
// rectangle ended): the selected layers move with one undo step.
// "float_move_delta": the horizontal then the vertical offset of a move.
void record_float_move_delta(int16_t dh, int16_t dv);
// "floating_duplicate_selection": the selected layers were duplicated in place.
void record_duplicate_opcode();
bool float_move_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
