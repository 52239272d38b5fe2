// Duplicating the selected layers where they lie: each copy goes right after its layer, takes
// its place in the layer selection and, for the current layer, becomes current. One layer-list
// undo step; Escape or Control+period undoes what was done so far.
#pragma once

#include <cstdint>

class cruiser;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kDuplicateLayersOpcode = 96;

// Set when a copy fails or the user stops the run: the remaining layers are skipped.
extern uint8_t duplicate_stopped;

// The step for one selected layer.
void duplicate_layer_in_place(cruiser* item);
// "Duplicate Layer" and the playback of "floating_duplicate_selection": every selected layer of
// the current canvas, when it has a current layer; recorded unless stopped.
void duplicate_selected_layers();
// "floating_duplicate_selection" (opcode 96).
bool floating_duplicate_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                          void* argument);
