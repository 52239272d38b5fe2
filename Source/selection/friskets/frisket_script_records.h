// The session commands that carry vector selections and their movement.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

constexpr int16_t kTranslateSelectionOpcode = 291;
constexpr int32_t kTranslateSelectionLength = 12;
// The mask undo kind of a selection moved by a record.
constexpr int16_t kMaskMoveUndoKind = 249;

// "translate_selection dx N dy N": moves the pixel mask by whole canvas pixels.
bool translate_selection_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Moves the current canvas's mask by (dx, dy) with undo and records it; nothing happens (and
// nothing is recorded) when the moved mask bounds leave the canvas.
void translate_selection(int16_t dx, int16_t dy);
