// Trimming a layer to its content: the planes are cut down to exactly the layer's bounds, and the
// Trim command with its undo step and session record.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

class layer;

constexpr int16_t kOpTrim = 134;
constexpr int16_t kAlertNoUndoMemory = 249;

// Recomputes the layer's bounds from its content and cuts the colour, depth and both wet-paint
// planes down to them: the content moves to the planes' origin, the vacated rows and columns take
// each plane's constant value and surplus tiles go. Afterwards the planes are the bounds' size,
// the origin is the bounds' top-left and the plane margins are 0. The extra plane is left alone.
void trim_layer_planes(layer* target);

// The Trim command: the front canvas's current layer (each member of a group) is trimmed to its
// content inside an undo record of kind 21; nothing for a shape or without a current layer.
// Records opcode 134.
void trim_current_layer();

// "trim" (opcode 134).
bool trim_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
