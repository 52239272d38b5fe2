// The session-script command that carries a text layer's whole baseline curve: text_curve_change
// (315) holds the curve's origin beside its curve record (segment count, angle, centering and
// every segment), one text line for the curve and one continuation line per segment. Undo keeps
// the same record with the origin in a block of its own and trades it with the layer's.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;
class cruiser;

constexpr int16_t kTextCurveChangeOpcode = 315;

// Appends the layer's current curve and origin to every recording session.
void record_text_curve_change(cruiser* text_layer);
bool text_curve_change_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// A block holding the layer's curve record; origin receives the curve's origin. Null without a
// text record or memory.
void* save_text_curve_undo(cruiser* text_layer, float origin[2]);
// The layer takes the curve of the block and the origin; the block and the origin then hold what
// the layer had. Nothing when the block is missing or no new block can be had.
void swap_text_curve_undo(cruiser* text_layer, void** block, float origin[2]);
